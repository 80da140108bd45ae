#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "CElement.h"
#include "Game.pb.h"
#include "IMapTool.h"
#include "Protocol.pb.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "battle/hud/CBattleHudDrops.h"
#include "battle/hud/CBattleHudFunctionBar.h"
#include "battle/hud/CBattleHudReplayBar.h"
#include "battle/hud/CBattleHudTurnBar.h"
#include "battle_screens/BattleHudFixture.h"
#include "builders/SaveInfoBuilders.h"
#include "controller/EBattleEvent.h"
#include "data/ItemTables.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneMessageBox.h"
#include "file/knFileUtils.h"
#include "profile/CEntityStage.h"
#include "systems/CTextSystem.h"
#include "widgets/CLabel.h"

namespace {

class BattleHud : public BattleHudFixture {
protected:
    void SetUp() override { Start(); }

    // Some player legion that can still act this turn.
    CBattleLegionInfo* IdleLegion() const {
        const std::vector<CBattleLegionInfo*> idle = m_hud->GetIdleLegions();
        for (CBattleLegionInfo* legion : idle) {
            if (IsOnScreen(*legion->GetArea())) return legion;
        }
        return idle.empty() ? nullptr : idle.front();
    }
    // An idle player legion with a free stop in its reach, and that stop; one
    // on the screen first. Stops held by any legion are out of reach.
    CBattleLegionInfo* MarchingLegion(CBattleAreaInfo*& target) const {
        CBattleLegionInfo* found = nullptr;
        target = nullptr;
        for (CBattleLegionInfo* legion : m_hud->GetIdleLegions()) {
            std::vector<CBattleAreaInfo*> free;
            if (Controller()->GetReachableFreeAreas(legion->GetArea(), free) == 0) continue;
            const bool shown = IsOnScreen(*legion->GetArea());
            if (found == nullptr || shown) {
                found = legion;
                target = free.front();
            }
            if (shown) break;
        }
        return found;
    }
    // Spends every player legion's mobility, so none is idle.
    void SpendMobility() {
        for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
            CBattleLegionInfo* legion = area->GetLegion();
            if (legion != nullptr && legion->GetFaction() == Battle()->GetPlayerFaction())
                legion->SetMobility(0);
        }
    }
};

TEST_F(BattleHud, TheGameChangesToTheHudWhichLoadsItsFormAndTagsTheFunctionBar) {
    EXPECT_EQ(m_harness->Top(), m_hud);
    ASSERT_NE(m_hud->GetForm(), nullptr);
    ASSERT_NE(m_hud->GetMap(), nullptr);
    EXPECT_EQ(m_hud->GetMap()->GetCurrentTool()->GetId(), 1000);
    EXPECT_TRUE(Controller()->IsStarted());
    const CElement* bar = m_hud->FindElement("gbox_area_func");
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < CBattleHudFunctionBar::kButtons; ++i) {
        const CElement* button = m_hud->GetFunctionBar().GetButton(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->GetTag(), i);
        EXPECT_EQ(button->GetParent(), bar);
    }
    for (const char* name : {"gbox_select_area_info", "gbox_skill_tips", "gbox_drop_item", "btn_battle_pack"})
        EXPECT_NE(m_hud->FindElement(name), nullptr) << name;
    // The demo's player starts with its stocks on the labels.
    const auto* coin = dynamic_cast<const CLabel*>(m_hud->FindElement("lbl_coin"));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->GetStringValue(), std::to_string(Battle()->GetPlayerFaction()->GetCoin()));
}

TEST_F(BattleHud, TapsOnTheDrawnMapSelectAnAreaAndMarchALegion) {
    CBattleAreaInfo* target = nullptr;
    CBattleLegionInfo* legion = MarchingLegion(target);
    ASSERT_NE(legion, nullptr);
    TapArea(legion->GetArea()->GetId());
    ASSERT_EQ(m_hud->GetMap()->GetSelectedArea(), legion->GetArea());
    TapArea(target->GetId());
    const std::vector<int> log = CommandLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), 30);
}

// "btn_end": a confirmation while a legion can still act; else the turn ends at once.
TEST_F(BattleHud, EndTurnAsksWhileLegionsAreIdleAndEndsTheTurnWhenNoneIs) {
    ASSERT_NE(IdleLegion(), nullptr);
    ASSERT_TRUE(m_harness->Click("btn_end"));
    m_harness->Step();
    auto* confirm = dynamic_cast<CSceneConfirm*>(m_harness->Top());
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->GetInfoLabel(), nullptr);
    // The key's text of the string table.
    EXPECT_EQ(confirm->GetInfoLabel()->GetText(), "Some legions can still act. End the turn?");
    EXPECT_FALSE(Controller()->IsAutoFinish());
    m_harness->Raise(SGuiEventRecord::kEventClick, "btn_apply");
    m_harness->Step();
    EXPECT_TRUE(Controller()->IsAutoFinish() ||
                Battle()->GetCurrentFaction() != Battle()->GetPlayerFaction());
    EXPECT_GE(m_commands.Count(10), 1);
}

// "btn_skip": shown while a computer side plays; a tap plays the computer
// turns without their movies, and the player's next turn clears it.
TEST_F(BattleHud, SkipPlaysTheComputerTurnsFastUntilThePlayersNextTurn) {
    // Whether each finished command ran fast, and whether a computer side acted.
    struct SFinished : IObserver {
        std::vector<std::pair<bool, bool>> commands;
        void OnNotify(int eventId, void* data) override {
            if (eventId != BattleEvent::kCommandFinished || data == nullptr) return;
            const auto* command = static_cast<const IBattleCommand*>(data);
            const CBattleFactionInfo* faction = command->GetActingFaction();
            commands.emplace_back(faction != nullptr && !faction->IsPlayer(), command->IsFast());
        }
    } finished;
    CElement* skip = m_hud->Find("btn_skip");
    ASSERT_NE(skip, nullptr);
    const auto shown = [skip] { return skip->IsVisible() && skip->IsParentVisible(); };
    EXPECT_FALSE(shown());
    ASSERT_TRUE(m_harness->Click("btn_end"));
    m_harness->Step();
    m_harness->Raise(SGuiEventRecord::kEventClick, "btn_apply");
    ASSERT_TRUE(m_harness->StepUntil(shown, 3000));
    EXPECT_FALSE(Battle()->GetCurrentFaction()->IsPlayer());

    Controller()->AddObserver(&finished);
    ASSERT_TRUE(m_harness->Click("btn_skip"));
    EXPECT_TRUE(Controller()->IsFastForward());
    EXPECT_FALSE(shown());
    ASSERT_TRUE(WaitPlayerTurn(3000));
    Controller()->RemoveObserver(&finished);
    EXPECT_FALSE(Controller()->IsFastForward());

    int computer = 0;
    for (const auto& [byComputer, fast] : finished.commands) {
        if (!byComputer) continue;
        ++computer;
        EXPECT_TRUE(fast);
    }
    EXPECT_GT(computer, 0);
}

TEST_F(BattleHud, EndTurnWithoutIdleLegionsEndsAtOnce) {
    SpendMobility();
    ASSERT_TRUE(m_hud->GetIdleLegions().empty());
    ASSERT_TRUE(m_harness->Click("btn_end"));
    EXPECT_EQ(m_harness->Top()->GetSceneName(), CSceneBattleGame::kName);
    EXPECT_GE(m_commands.Count(10), 1);
}

TEST_F(BattleHud, ReplaySpeedStopsAt32AndAtOneThirtySecond) {
    const struct {
        const char* button;
        float limit;
    } rows[] = {{"btn_replay_inc", CBattleHudReplayBar::kMaxSpeed},
                {"btn_replay_dec", CBattleHudReplayBar::kMinSpeed}};
    for (const auto& row : rows) {
        for (int i = 0; i < 40; ++i) m_harness->Raise(SGuiEventRecord::kEventClick, row.button);
        EXPECT_FLOAT_EQ(m_hud->GetReplayBar().GetSpeed(), row.limit) << row.button;
    }
}

// The remove-building box pushes its command only for an area selected at the OK.
TEST_F(BattleHud, RemoveBuildingOkWithoutASelectedAreaPushesNothing) {
    m_hud->GetMap()->SetSelectedArea(nullptr);
    Kernel()->SetIntProperty("MsgBoxId", CSceneBattleGame::kMsgBoxRemoveBuilding);
    const size_t before = CommandLog().size();
    m_hud->DispatchGuiEvent(CSceneMessageBox::kAnswerKind, nullptr, CSceneMessageBox::kAnswerOk);
    m_harness->Step();
    EXPECT_EQ(CommandLog().size(), before);
    EXPECT_EQ(Controller()->GetPendingCount(), 0u);
}

// The bar works in play: function 19 asks its question while the controller is free,
// and nothing happens while a command blocks the input.
TEST_F(BattleHud, FunctionButtonsActUnderTheNormalInputGate) {
    // A march under way blocks the input: the bar does nothing.
    Controller()->SetPaused(true);
    CBattleAreaInfo* target = nullptr;
    CBattleLegionInfo* legion = MarchingLegion(target);
    ASSERT_NE(legion, nullptr);
    TapArea(legion->GetArea()->GetId());
    TapArea(target->GetId());
    ASSERT_TRUE(Controller()->IsInputBlocked());
    m_hud->DispatchGuiEvent(SGuiEventRecord::kEventClick, m_hud->GetFunctionBar().GetButton(19), 0);
    m_harness->Step();
    EXPECT_TRUE(m_harness->GetBoxes().empty());

    // In play, with the controller free, the bar acts.
    Controller()->SetPaused(false);
    ASSERT_TRUE(m_harness->StepUntil([this] { return !Controller()->IsInputBlocked(); }, 1200));
    m_hud->DispatchGuiEvent(SGuiEventRecord::kEventClick, m_hud->GetFunctionBar().GetButton(19), 0);
    m_harness->Step();
    ASSERT_EQ(m_harness->GetBoxes().size(), 1u);
    EXPECT_EQ(m_harness->GetBoxes().back().id, CSceneBattleGame::kMsgBoxRemoveBuilding);
    EXPECT_EQ(m_harness->GetBoxes().back().text, "Pull down the building of this area?");
}

TEST_F(BattleHud, ADiplomacyRequestFromAFactionTheBattleLacksOpensNothing) {
    SBattleRequirement request;
    request.SrcFactionId = 987654;
    request.AimFactionId = Battle()->GetPlayerFaction()->GetId();
    const std::vector<std::string> before = m_harness->Stack();
    Controller()->NotifyObservers(BattleEvent::kDiplomacyRequest, &request);
    m_harness->Step();
    EXPECT_EQ(m_harness->Stack(), before);
}

// A dialog holding battle pointers goes with the screen, before the controller does.
TEST_F(BattleHud, LeavingTheBattleClosesItsDialogsBeforeTheControllerIsDeleted) {
    ASSERT_NE(IdleLegion(), nullptr);
    ASSERT_TRUE(m_harness->Click("btn_end"));
    m_harness->Step();
    ASSERT_NE(dynamic_cast<CSceneConfirm*>(m_harness->Top()), nullptr);
    m_harness->GetManager()->CloseScene(CSceneBattleGame::kName);
    for (int i = 0; i < 5; ++i) m_harness->Step();
    EXPECT_EQ(m_harness->GetManager()->FindScene("SceneConfirm"), nullptr);
    EXPECT_EQ(FindHud(), nullptr);
    EXPECT_EQ(Kernel()->PeekBattleGameController(), nullptr);
    EXPECT_FALSE(Kernel()->IsInputLocked());
}

// "btn_load" belongs to conquests: in the demo's campaign battle it opens nothing.
TEST_F(BattleHud, LoadOutsideAConquestOpensNothing) {
    ASSERT_NE(Battle()->GetGameMode(), 1);
    const std::vector<std::string> before = m_harness->Stack();
    m_harness->Raise(SGuiEventRecord::kEventClick, "btn_load");
    m_harness->Step();
    EXPECT_EQ(m_harness->Stack(), before);
    EXPECT_TRUE(m_harness->GetBoxes().empty());
}

TEST(BattleHudRules, GainsShowTheirSignAndColour) {
    const struct {
        int value;
        const char* text;
        uint32_t colour;
    } rows[] = {{0, "+0", 0xff13d004u}, {7, "+7", 0xff13d004u}, {-3, "-3", 0xff193dd5u}};
    for (const auto& row : rows) {
        uint32_t colour = 0;
        EXPECT_EQ(CBattleHudTurnBar::FormatGain(row.value, &colour), row.text);
        EXPECT_EQ(colour, row.colour) << row.value;
    }
}

TEST_F(BattleHud, TheAutoButtonFollowsTheStageAndAutoVisible) {
    const struct {
        int stage;
        bool autoVisible;
        bool allowed;
    } rows[] = {{1, true, false}, {10, true, false}, {6000001, true, false},
                {0, true, true},  {0, false, false}, {11, true, true}};
    for (const auto& row : rows) {
        Battle()->SetRefStageId(row.stage);
        Battle()->SetAutoVisible(row.autoVisible);
        EXPECT_EQ(Controller()->IsAutoButtonAllowed(), row.allowed) << row.stage;
    }
}

TEST_F(BattleHud, APinchWhileACommandRunsIsIgnoredUnlessTheToolAllowsIt) {
    CEntityCamera* camera = Camera();
    camera->SetMapBounds(0.0f, 0.0f, 6000.0f, 4000.0f, 0.0f);
    camera->SetMinZoom(0.5f);
    camera->SetMaxZoom(2.0f);
    camera->SetPinchLimit(2.0f);
    camera->SetZoom(1.0f, false);
    Controller()->SetPaused(true);
    CBattleAreaInfo* target = nullptr;
    CBattleLegionInfo* legion = MarchingLegion(target);
    ASSERT_NE(legion, nullptr);
    TapArea(legion->GetArea()->GetId());
    TapArea(target->GetId());
    ASSERT_TRUE(Controller()->IsInputBlocked());
    const float before = camera->GetZoom();
    Kernel()->OnZoomGesture(1.0f);
    EXPECT_FLOAT_EQ(camera->GetZoom(), before);
    Controller()->SetPaused(false);
    ASSERT_TRUE(m_harness->StepUntil([this] { return !Controller()->IsInputBlocked(); }, 1200));
    Kernel()->OnZoomGesture(1.0f);
    EXPECT_GT(camera->GetZoom(), before);
}

}  // namespace

namespace {

// Several items at once fly one after another, at least 0.3 s apart; the
// touches are locked from the first flight until the last has landed.
TEST_F(BattleHud, ReceivedItemsDropOneAfterAnotherUnderTheTouchLock) {
    static SItemSetting items[3];
    for (int i = 0; i < 3; ++i) items[i].Id = 100 + i;
    CBattleLegionInfo* legion = IdleLegion();
    ASSERT_NE(legion, nullptr);
    CBattleAreaInfo* area = legion->GetArea();
    for (const SItemSetting& item : items) area->AddTreasureItem(&item);
    Controller()->NotifyObservers(BattleEvent::kTreasureTaken, area);
    area->ClearTreasureItems();
    EXPECT_EQ(m_hud->GetDrops().GetQueueSize(), 3u);

    std::vector<float> starts;
    float time = 0.0f;
    size_t queued = m_hud->GetDrops().GetQueueSize();
    for (int frame = 0; frame < 600 && (queued > 0 || m_hud->GetDrops().GetInFlight() > 0); ++frame) {
        m_harness->Step();
        time += CSceneHarness::kFrame;
        if (m_hud->GetDrops().GetQueueSize() < queued) {
            starts.push_back(time);
            EXPECT_TRUE(Kernel()->IsInputLocked());
        }
        queued = m_hud->GetDrops().GetQueueSize();
    }
    ASSERT_EQ(starts.size(), 3u);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 0.3f - 1e-3f);
    EXPECT_EQ(m_hud->GetDrops().GetInFlight(), 0u);
    EXPECT_FALSE(Kernel()->IsInputLocked());
    EXPECT_EQ(m_hud->FindElement("gbox_drop_item")->GetChildren().size(), 0u);
}

// A new turn of the player's: the round notice in most modes, the round tips in expeditions.
TEST_F(BattleHud, APlayerTurnOpensTheRoundNoticeOrShowsTheExpeditionTips) {
    const struct {
        int mode;
        bool notice;
    } rows[] = {{0, true}, {5, false}};
    for (const auto& row : rows) {
        Battle()->SetGameMode(row.mode);
        m_hud->FindElement("img_round_tips")->SetVisible(false);
        Controller()->NotifyObservers(BattleEvent::kTurnBegan, Battle()->GetCurrentFaction());
        m_harness->Step();
        EXPECT_EQ(m_harness->GetManager()->FindScene("SceneBattleRound") != nullptr, row.notice) << row.mode;
        EXPECT_EQ(m_hud->FindElement("img_round_tips")->IsVisible(), !row.notice) << row.mode;
        while (CloseTopPlaceholder()) m_harness->Step();
    }
}

TEST_F(BattleHud, ACoinChangeOfThePlayerShowsOnItsLabel) {
    CBattleFactionInfo* player = Battle()->GetPlayerFaction();
    player->SetCoin(player->GetCoin() + 123);
    Controller()->NotifyObservers(BattleEvent::kCoinChanged, player);
    // The label rolls to the new stock in 0.4 s.
    m_harness->Wait(0.5f);
    const auto* coin = dynamic_cast<const CLabel*>(m_hud->FindElement("lbl_coin"));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->GetStringValue(), std::to_string(player->GetCoin()));
}

// The server's answer to a gift (command 50): only Code 1 hides "btn_accuse"
// and says so in a notice; other codes and damaged bytes change nothing.
TEST_F(BattleHud, TheComplaintButtonAsksFirstAndAnOkGiftReplyHidesItWithANotice) {
    const auto answer = [this](const std::string& body) {
        ASSERT_TRUE(Kernel()->SendRequest(CSceneBattleGame::kCommandSendGift, nullptr, m_hud, true));
        ASSERT_TRUE(m_harness->GetNetwork().ReplyBytes(body));
        m_harness->Step();
    };
    const auto reply = [](int code) {
        Game::ProtoBuf::StringRtArgs args;
        args.set_code(code);
        return args.SerializeAsString();
    };
    const CElement* accuse = m_hud->FindElement("btn_accuse");
    ASSERT_NE(accuse, nullptr);
    ASSERT_TRUE(accuse->IsVisible());
    // Named as a complaint, not as the battle report the conquest's side panel holds.
    EXPECT_EQ(std::string(Kernel()->GetTextSystem()->GetString(accuse->GetText().c_str())), "Complain");
    // The button asks first; the answer changes nothing on the screen.
    ASSERT_TRUE(m_harness->Click("btn_accuse"));
    auto* confirm = dynamic_cast<CSceneConfirm*>(m_harness->Top());
    ASSERT_NE(confirm, nullptr);
    auto* info = dynamic_cast<CLabel*>(confirm->GetInfoLabel());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetText(), "Complain about this battle?");
    ASSERT_TRUE(m_harness->Click("btn_apply"));
    m_harness->Wait(0.5f);
    EXPECT_EQ(m_harness->Top(), m_hud);
    EXPECT_TRUE(accuse->IsVisible());
    for (const std::string& body : {reply(0), reply(99), std::string("\xff\xff\xff")}) {
        answer(body);
        EXPECT_TRUE(accuse->IsVisible());
        EXPECT_TRUE(m_harness->GetBoxes().empty());
        EXPECT_EQ(m_harness->Top(), m_hud);
    }
    answer(reply(1));
    EXPECT_FALSE(accuse->IsVisible());
    ASSERT_EQ(m_harness->GetBoxes().size(), 1u);
    // The title "remind" and the text "accuse_ok" of the string table.
    EXPECT_EQ(m_harness->GetBoxes()[0].titleKey, "Notice");
    EXPECT_EQ(m_harness->GetBoxes()[0].text, "Your complaint has been sent.");
}

}  // namespace

namespace {

// The stage store as far as "btn_load" uses it: the saves it was asked to resume.
class CFakeStage : public CEntityStage {
public:
    std::vector<std::pair<int, int>> resumed;
    bool LoadBattleSave(int gameMode, int stageId) override {
        resumed.emplace_back(gameMode, stageId);
        return true;
    }
};

// "btn_load" in a conquest: a usable save is resumed and kept; only one that
// cannot be used is removed, and box 68 says so.
TEST_F(BattleHud, LoadResumesAUsableConquestSaveAndRemovesOnlyAnUnusableOne) {
    constexpr int kStage = 50;
    auto* stage =
        dynamic_cast<CFakeStage*>(Kernel()->AddEntity(CEntityStage::kName, std::make_unique<CFakeStage>()));
    ASSERT_NE(stage, nullptr);
    Battle()->SetGameMode(1);
    Battle()->SetRefStageId(kStage);
    const std::string path =
        knFileUtils::GetInstance()->GetWritablePath(PublicMethod::GetBattleSaveName(1, kStage));
    Game::ProtoBuf::BattleArgs usable;
    usable.add_factions();
    usable.add_areas();
    usable.add_goals();
    usable.set_currentround(3);
    const struct {
        const char* name;
        std::string bytes;
        bool resumed;
    } rows[] = {{"usable", usable.SerializeAsString(), true}, {"damaged", "not a battle", false}};
    for (const auto& row : rows) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << row.bytes;
        }
        stage->resumed.clear();
        const size_t boxes = m_harness->GetBoxes().size();
        m_harness->Raise(SGuiEventRecord::kEventClick, "btn_load");
        m_harness->Step();
        EXPECT_EQ(stage->resumed.size(), row.resumed ? 1u : 0u) << row.name;
        EXPECT_EQ(std::ifstream(path).good(), row.resumed) << row.name;
        if (row.resumed) {
            EXPECT_EQ(m_harness->GetBoxes().size(), boxes) << row.name;
        } else {
            ASSERT_EQ(m_harness->GetBoxes().size(), boxes + 1) << row.name;
            EXPECT_EQ(m_harness->GetBoxes().back().id, CSceneBattleGame::kMsgBoxSaveError);
        }
        while (m_harness->Top() != m_hud) {
            m_harness->GetManager()->CloseScene(m_harness->Top()->GetSceneName());
            m_harness->Step();
        }
    }
    std::remove(path.c_str());
}

}  // namespace

namespace {

// "btn_auto" switches the computer onto the player's side; a conquest asks
// its options first, which the scene event "SceneEvent_StartAuto" skips.
TEST_F(BattleHud, AutoBattleStartsFromTheButtonOrTheOptionsEvent) {
    ASSERT_FALSE(Controller()->IsAutoMode());
    Battle()->SetGameMode(1);
    m_harness->Raise(SGuiEventRecord::kEventClick, "btn_auto");
    m_harness->Step();
    EXPECT_FALSE(Controller()->IsAutoMode());
    EXPECT_NE(m_harness->GetManager()->FindScene("SceneBattleAutoOption"), nullptr);
    while (CloseTopPlaceholder()) m_harness->Step();
    RaiseSceneEvent("SceneEvent_StartAuto", nullptr);
    EXPECT_TRUE(Controller()->IsAutoMode());
    EXPECT_GE(m_commands.Count(9), 1);

    Battle()->SetGameMode(0);
    m_harness->Raise(SGuiEventRecord::kEventClick, "btn_auto");
    EXPECT_FALSE(Controller()->IsAutoMode());
}

}  // namespace

namespace {

// A capture that reaches the HUD on the player's turn selects the area only
// when the player's legion took it: a computer side's capture, handled after
// its turn passed on, leaves the player's map unselected.
TEST_F(BattleHud, OnlyThePlayersOwnCaptureSelectsTheArea) {
    CBattleInfo* battle = Battle();
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    ASSERT_NE(player, nullptr);
    CBattleAreaInfo* own = nullptr;
    CBattleAreaInfo* foreign = nullptr;
    for (CBattleAreaInfo* area : battle->GetAreaList()) {
        const CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
        if (legion == nullptr) continue;
        if (legion->GetFaction() == player && own == nullptr) own = area;
        if (legion->GetFaction() != player && foreign == nullptr) foreign = area;
    }
    ASSERT_NE(own, nullptr);
    ASSERT_NE(foreign, nullptr);
    const struct {
        const char* name;
        CBattleAreaInfo* area;
        CBattleAreaInfo* selected;
    } rows[] = {
        {"a computer side's capture", foreign, nullptr},
        {"the player's capture", own, own},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_hud->GetMap()->SetSelectedArea(nullptr);
        Controller()->NotifyObservers(BattleEvent::kAreaOwnerChanged, row.area);
        m_harness->Step();
        EXPECT_EQ(m_hud->GetMap()->GetSelectedArea(), row.selected);
    }
}

}  // namespace
