#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CKernel.h"
#include "PackedBundle.h"
#include "SceneHarness.h"
#include "SealedBundle.h"
#include "command/BattleDiplomacyCommands.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "input/knTouchTracker.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "systems/CTextSystem.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

// The demo conquest battle in the kernel's game controller (headless
// displays, no AI) on the player's turn, with the harness hearing the
// commands pushed; each test sets up one relation of the player with the
// computer faction.
class DiplomacyDialogTest : public ::testing::Test {
protected:
    class CPushLog : public IObserver {
    public:
        std::vector<int> types;
        void OnNotify(int eventId, void* data) override {
            if (eventId == BattleEvent::kCommandPushed && data != nullptr)
                types.push_back(static_cast<const IBattleCommand*>(data)->GetType());
        }
    };

    CPushLog m_pushed;
    std::unique_ptr<CSceneHarness> harness;
    CKernel* kernel = nullptr;
    CBattleGameController* controller = nullptr;
    CBattleInfo* battle = nullptr;
    CBattleFactionInfo* player = nullptr;
    CBattleFactionInfo* computer = nullptr;

    void SetUp() override {
        CKernel::SetBattleControllerCreator(&MakeHeadlessGameController);
        harness = std::make_unique<CSceneHarness>(std::function<void(CEntityFactory&)>{}, WithDevice());
        kernel = harness->GetKernel();
        controller = dynamic_cast<CBattleGameController*>(kernel->GetBattleGameController());
        ASSERT_NE(controller, nullptr);
        BeforeBattle();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(controller->StartBattle("battle/battle2.btlx", 0, 0));
        controller->BeginPlay();
        battle = controller->GetBattle();
        ASSERT_NE(battle, nullptr);
        ASSERT_EQ(battle->GetGameMode(), 1);
        player = battle->GetPlayerFaction();
        computer = battle->GetFirstAIFaction();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(computer, nullptr);
        ASSERT_EQ(battle->GetCurrentFaction(), player);
        ASSERT_TRUE(harness->WatchBattle());
        controller->AddObserver(&m_pushed);
    }

    // With a device the frames are drawn and can be read back.
    virtual bool WithDevice() const { return false; }
    // Tables a test replaces go in before the battle reads them.
    virtual void BeforeBattle() {}
    // Replaces the named tables of the demo by the texts.
    void ReplaceTables(const std::vector<std::pair<std::string, std::string>>& tables) {
        CDataSystem& data = *kernel->GetDataSystem();
        {
            CSealedBundle bundle("mf_diplomacy");
            for (const auto& [table, json] : tables) bundle.WriteTable(table, json);
            for (const auto& [table, json] : tables) ASSERT_TRUE(ReloadTable(data, table)) << table;
            data.LinkTables();
        }
        CPackedBundle::Use(CPackedBundle::GetRoot());
    }

    void TearDown() override {
        if (controller != nullptr && harness != nullptr) controller->RemoveObserver(&m_pushed);
        harness.reset();
        CKernel::SetBattleControllerCreator(nullptr);
    }

    void SetString(const std::string& key, const std::string& text) {
        kernel->GetTextSystem()->GetStringTable().SetString(key, text);
    }
    // The text the string tables hold for the key.
    std::string Local(const std::string& key) const {
        return kernel->GetTextSystem()->GetStringTable().GetString(key.c_str());
    }
    SBattleRelation& Relation() { return *battle->GetRelation(player->GetId(), computer->GetId()); }
    // The computer becomes the vassal of the faction (its group).
    void MakeVassal(CBattleFactionInfo& vassal, CBattleFactionInfo& master) {
        SetFactionGroup(vassal, master.GetId());
    }

    // The types of the commands pushed so far (event 11), noted as they come:
    // a command is gone once it has run.
    std::vector<int> Pushed() const { return m_pushed.types; }
    // Runs the pushed commands to their end.
    void RunCommands() {
        for (int step = 0;
             step < 200 && (controller->GetCurrentCommand() != nullptr || controller->GetPendingCount() > 0);
             ++step) {
            if (!controller->DriveCurrentCommand(0.1f)) controller->PopNextCommand();
        }
        harness->Step();
    }

    CSceneBase* OpenWith(const std::string& scene, void* pointer) {
        CVarSet arguments;
        CVarSet::AddPointer(arguments, pointer);
        return harness->Open(scene, arguments);
    }

    // The named child of a repeater's item (items are not kept in child order).
    CElement* ItemChild(const std::string& repeater, int index, const char* name) const {
        auto* list = dynamic_cast<CRepeater*>(harness->Find(repeater));
        CElement* item = list != nullptr ? list->GetItem(index) : nullptr;
        return item != nullptr ? item->FindElement(name) : nullptr;
    }
    // A touch at the element's screen centre, through the touch tracker and the kernel.
    bool ClickElement(const CElement* element) {
        if (element == nullptr) return false;
        const SGuiRect& bounds = element->GetScreenBounds();
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        kernel->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
        kernel->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        harness->Step();
        return true;
    }

    std::string Text(const std::string& path) const {
        const auto* label = dynamic_cast<const CLabel*>(harness->Find(path));
        if (label == nullptr) return "<none>";
        // A label shows a literal text, or the text of the key it was given.
        return label->GetStringValue().empty() ? label->GetText() : label->GetStringValue();
    }
    uint32_t Colour(const std::string& path) const {
        const CElement* element = harness->Find(path);
        return element != nullptr ? element->GetColor() : 0;
    }
    std::string Image(const std::string& path) const {
        const auto* image = dynamic_cast<const CImage*>(harness->Find(path));
        return image != nullptr ? image->GetSourceName() : std::string("<none>");
    }
    bool Shown(const std::string& path) const {
        const CElement* element = harness->Find(path);
        return element != nullptr && element->IsVisible();
    }
};
