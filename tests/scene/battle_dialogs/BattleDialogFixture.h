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
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "ports/IController.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

// Stands in for the battle screen, which tells the dialogs of every finished
// command through the scene event "FinishCommand".
class CFinishCommandRelay : public IObserver {
public:
    void OnNotify(int eventId, void* data) override {
        if (eventId == BattleEvent::kCommandFinished) RaiseSceneEvent("FinishCommand", data);
    }
};

// The screen harness with the demo battle in the kernel's battle game
// controller (headless displays, no AI), the player on turn; dialogs are
// opened by name with the arguments the battle screen gives them.
class BattleDialogTest : public ::testing::Test {
protected:
    std::unique_ptr<CSceneHarness> harness;
    CKernel* kernel = nullptr;
    CBattleGameController* controller = nullptr;
    CBattleInfo* battle = nullptr;
    CBattleFactionInfo* player = nullptr;
    CFinishCommandRelay relay;

    // The battle file and stage the test plays.
    virtual const char* BattlePath() const { return "battle/battle1.btlx"; }
    virtual int StageId() const { return 1; }
    // Entities a test puts in the kernel beside the harness's own.
    virtual void RegisterEntities(CEntityFactory& /*factory*/) {}

    void SetUp() override {
        CKernel::SetBattleControllerCreator(&MakeHeadlessGameController);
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

// The second demo battle made a conquest of the trade domain in which the
// player's country plays the test's role.
class ConquestDialogTest : public BattleDialogTest {
protected:
    static constexpr int kConquest = 900;
    SStageSetting* m_stage = nullptr;
    int m_stageConquest = 0;

    const char* BattlePath() const override { return "battle/battle2.btlx"; }
    int StageId() const override { return 2; }
    virtual int Role() const = 0;

    void SetUp() override {
        BattleDialogTest::SetUp();
        if (HasFatalFailure()) return;
        CDataSystem& data = *kernel->GetDataSystem();
        m_stage = FindRow(data.GetStageTable().Map, 2);
        ASSERT_NE(m_stage, nullptr);
        m_stageConquest = m_stage->ConquestId;
        m_stage->ConquestId = kConquest;
        auto row = std::make_unique<SConquestCountrySetting>();
        row->Id = 9001;
        row->ConquestId = kConquest;
        row->CountryId = player->GetCountryId();
        row->Role = Role();
        Countries().Owned.push_back(std::move(row));
        battle->SetDomain(1);
    }
    void TearDown() override {
        if (m_stage != nullptr) {
            m_stage->ConquestId = m_stageConquest;
            Countries().Owned.pop_back();
        }
        BattleDialogTest::TearDown();
    }
    SConquestCountryTable& Countries() const {
        return const_cast<SConquestCountryTable&>(kernel->GetDataSystem()->GetConquestCountryTable());
    }
    // The item of a repeater whose tag is the id; null without one.
    static CRepeaterItem* ItemTagged(const CRepeater* rows, int id) {
        for (int i = 0; rows != nullptr && i < rows->GetItemCount(); ++i) {
            if (rows->GetItem(i)->GetTag() == id) return rows->GetItem(i);
        }
        return nullptr;
    }
    static std::vector<int> Tags(const CRepeater* rows) {
        std::vector<int> tags;
        for (int i = 0; rows != nullptr && i < rows->GetItemCount(); ++i)
            tags.push_back(rows->GetItem(i)->GetTag());
        return tags;
    }
    // A click on the first element of the name under the root, as the GUI gives it.
    void Click(CElement* root, const char* name) {
        CElement* element = root != nullptr ? root->FindElement(name) : nullptr;
        ASSERT_NE(element, nullptr) << name;
        harness->Top()->DispatchGuiEvent(2, element, 0);
    }
};
