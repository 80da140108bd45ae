#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CElement.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "app/AppTestSupport.h"
#include "battle/CMapBattleScreen.h"
#include "controller/CBattleGameController.h"
#include "data/SBag.h"
#include "model/CBattleInfo.h"
#include "runtime/CEntityScheduler.h"
#include "spine/SkeletonCache.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CSkeletonAnimation.h"

// The battle screens over the game's own battle screen on the demo battle:
// the real game controller, its session opening the screens by name, the
// scheduler, and the harness's touches and frames.
class BattleScreenTest : public ::testing::Test {
protected:
    struct SSkeletonCacheAgain {
        SSkeletonCacheAgain() { spine::SkeletonCache::AllowRecreateForTests(); }
    };
    SSkeletonCacheAgain m_cache;
    // The battle's saves and the profile go here, not into the user's folder.
    CTempWritableFolder m_folder;
    std::unique_ptr<CSceneHarness> m_harness;
    CBattleGameController* m_controller = nullptr;

    void SetUp() override {
        ASSERT_TRUE(SetScreenCreator("SceneBattleGame", [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CMapBattleScreen>>());
        }));
        UseTableScreens(BattleScreenNames());
        m_harness = std::make_unique<CSceneHarness>([](CEntityFactory& factory) {
            RegisterMapCreators(factory);
            factory.Register<CEntityScheduler>("Scheduler");
        });
        ASSERT_NE(m_harness->Open("SceneBattleGame"), nullptr);
        m_controller = dynamic_cast<CBattleGameController*>(GetKernel()->GetBattleGameController());
        ASSERT_NE(m_controller, nullptr);
        ASSERT_TRUE(m_harness->StepUntil([this] { return !m_controller->IsInputBlocked(); }, 1200));
        ASSERT_NE(Battle(), nullptr);
        // The demo battle played as stage 1 of the campaign.
        Battle()->SetRefStageId(1);
    }
    // The screens are process-wide: later suites of this binary get placeholders again.
    void TearDown() override {
        m_harness.reset();
        ForgetTableScreens(BattleScreenNames());
        ForgetScreenCreator("SceneBattleGame");
    }
    // A fresh game for the next row of a table.
    void Restart() {
        m_harness.reset();
        SetUp();
    }

    CKernel* GetKernel() const { return m_harness->GetKernel(); }
    CSceneManager* Manager() const { return m_harness->GetManager(); }
    CBattleInfo* Battle() const { return m_controller->GetBattle(); }
    CElement* Find(const std::string& path) const { return m_harness->Find(path); }
    bool IsOpen(const std::string& name) const { return Manager()->FindScene(name) != nullptr; }
    bool Visible(const std::string& path) const {
        const CElement* element = Find(path);
        return element != nullptr && element->IsVisible();
    }
    std::string Text(const std::string& path) const {
        const auto* label = dynamic_cast<const CLabel*>(Find(path));
        return label != nullptr ? label->GetStringValue() : std::string("<none>");
    }
    std::string Image(const std::string& path) const {
        const auto* image = dynamic_cast<const CImage*>(Find(path));
        return image != nullptr ? image->GetSourceName() : std::string("<none>");
    }
    int Items(const std::string& path) const {
        const auto* repeater = dynamic_cast<const CRepeater*>(Find(path));
        return repeater != nullptr ? repeater->GetItemCount() : -1;
    }
    std::string SkeletonOf(const std::string& path) const {
        const auto* skeleton = dynamic_cast<const CSkeletonAnimation*>(Find(path));
        return skeleton != nullptr ? skeleton->GetSkeletonFile() : std::string("<none>");
    }
    // Opens a result screen as the controller does: the bag first, then the kind.
    CSceneBase* OpenResult(const std::string& name, const SBag& bag, int kind = -1) {
        CVarSet arguments;
        CVarSet::AddPointer(arguments, const_cast<SBag*>(&bag));
        if (kind >= 0) CVarSet::AddInt(arguments, kind);
        return m_harness->Open(name, arguments);
    }
    void Tap(float x, float y) {
        m_harness->Touch(1, kTouchBegan, x, y);
        m_harness->Touch(1, kTouchEnded, x, y);
        m_harness->Step();
    }
};
