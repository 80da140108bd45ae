#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CElement.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "SceneEvent.h"
#include "SceneHarness.h"
#include "builders/BuilderTools.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleBuildingInfo.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattleLegionInfo.h"
#include "ports/IController.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

// Stands in for the battle screen, which tells the dialogs of every finished
// command through the scene event "FinishCommand".
class CFinishCommandRelay : public IObserver {
public:
    static constexpr int kCommandFinished = 14;
    void OnNotify(int eventId, void* data) override {
        if (eventId == kCommandFinished) RaiseSceneEvent("FinishCommand", data);
    }
};

// The screen harness with the demo battle in the kernel's battle game
// controller (headless displays, no AI), the player on turn; dialogs are
// opened by name with the arguments the battle screen gives them.
class BattleDialogTest : public ::testing::Test {
protected:
    static inline CHeadlessBattleDisplays s_displays;
    std::unique_ptr<CSceneHarness> harness;
    CKernel* kernel = nullptr;
    CBattleGameController* controller = nullptr;
    CBattleInfo* battle = nullptr;
    CBattleFactionInfo* player = nullptr;
    CFinishCommandRelay relay;

    static std::unique_ptr<IController> MakeController(CKernel* kernel, bool game) {
        if (!game) return nullptr;
        auto made = std::make_unique<CBattleGameController>(kernel->GetDataSystem(), &s_displays);
        made->SetKernel(kernel);
        return made;
    }

    // The battle file and stage the test plays.
    virtual const char* BattlePath() const { return "battle/battle1.btlx"; }
    virtual int StageId() const { return 1; }
    // Entities a test puts in the kernel beside the harness's own.
    virtual void RegisterEntities(CEntityFactory& /*factory*/) {}

    void SetUp() override {
        CKernel::SetBattleControllerCreator(&MakeController);
        harness =
            std::make_unique<CSceneHarness>([this](CEntityFactory& factory) { RegisterEntities(factory); });
        kernel = harness->GetKernel();
        controller = dynamic_cast<CBattleGameController*>(kernel->GetBattleGameController());
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(controller->StartBattle(BattlePath(), StageId(), 0));
        controller->BeginPlay();
        battle = controller->GetBattle();
        ASSERT_NE(battle, nullptr);
        player = battle->GetPlayerFaction();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->IsOnTurn());
        controller->AddObserver(&relay);
    }

    void TearDown() override {
        if (controller != nullptr) controller->RemoveObserver(&relay);
        harness.reset();
        CKernel::SetBattleControllerCreator(nullptr);
    }

    CBattleAreaInfo* Area(int id) const { return battle->GetArea(id); }
    CBattleBuildingInfo* Building(int areaId) const {
        CBattleAreaInfo* area = Area(areaId);
        return area != nullptr ? area->GetBuilding() : nullptr;
    }

    // Opens the dialog with one pointer argument, as the area bar does.
    CSceneBase* OpenWith(const std::string& name, void* pointer) {
        CVarSet arguments;
        if (pointer != nullptr) CVarSet::AddPointer(arguments, pointer);
        return harness->Open(name, arguments);
    }

    // Frames until the controller has run every command it holds.
    bool RunCommands(int frames = 600) {
        return harness->StepUntil(
            [&] {
                controller->UpdateState(CSceneHarness::kFrame);
                return controller->GetCurrentCommand() == nullptr && controller->GetPendingCount() == 0;
            },
            frames);
    }

    CElement* Find(const std::string& path) const { return harness->Find(path); }
    // The dialog is on the stack or queued for it.
    bool IsOpen(const std::string& name) const {
        for (const std::string& entry : harness->Stack()) {
            if (entry == name || entry == name + "+") return true;
        }
        return false;
    }
    // Frames until the dialog has gone.
    bool WaitClosed(const std::string& name) {
        return harness->StepUntil([&] { return !IsOpen(name); }, 120);
    }
    // The texts of one child label of every child of a list element.
    std::vector<std::string> ListTexts(const std::string& path, const char* label) const {
        std::vector<std::string> texts;
        if (const CElement* list = Find(path)) {
            for (const auto& child : list->GetChildren()) texts.push_back(TextOf(child->FindElement(label)));
        }
        return texts;
    }
    CRepeater* Repeater(const std::string& path) const { return dynamic_cast<CRepeater*>(Find(path)); }
    bool Visible(const std::string& path) const {
        const CElement* element = Find(path);
        return element != nullptr && element->IsVisible();
    }
    // The text an element shows ("" without it).
    static std::string TextOf(const CElement* element) {
        return element != nullptr ? element->GetText() : "";
    }
    std::string TextAt(const std::string& path) const { return TextOf(Find(path)); }
    // The localised text of a key.
    std::string Local(const std::string& key) const { return PublicMethod::Localise(kernel, key); }
};
