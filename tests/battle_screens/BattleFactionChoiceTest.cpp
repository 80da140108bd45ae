#include <gtest/gtest.h>

#include <string>

#include "CMapModeTools.h"
#include "RegisterEntityCreators.h"
#include "ScreenCheck.h"
#include "battle/hud/CBattleHudFactionChoice.h"
#include "battle_screens/BattleStrategyFixture.h"
#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "dialogs/CSceneTip.h"
#include "displays/CBattleAreaDisplay.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "profile/CEntityStage.h"
#include "support/SkipOrFail.h"
#include "systems/CTextSystem.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace {

// The border war opens without a side of the player's: the map offers the
// choice, the side panel shows the tapped side with its reward box, "Enter"
// starts the war, and the side's role badges then name what they mean.
class BattleFactionChoice : public BattleStrategyFixture {
protected:
    static constexpr const char* kBorderWar = "battle/battle6.btlx";
    static constexpr int kBorderWarStage = 7;

    int m_entered = 0;
    int m_left = 0;
    struct SToolEvents final : IObserver {
        BattleFactionChoice* owner = nullptr;
        void OnNotify(int eventId, void* /*data*/) override {
            if (eventId == BattleEvent::kFactionChoiceEntered) ++owner->m_entered;
            if (eventId == BattleEvent::kFactionChoiceLeft) ++owner->m_left;
        }
    } m_toolEvents;

    void StartChoice(bool withDevice = false) {
        ASSERT_TRUE(SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        }));
        // The game's own screens, and the profile that pays for and records the choice.
        UseTableScreens(BattleScreenNames());
        knTouchTracker::GetInstance().Clear();
        m_harness = std::make_unique<CSceneHarness>(
            [](CEntityFactory& factory) {
                RegisterEntityCreators(factory);
                RegisterMapCreators(factory);
            },
            withDevice);
        CVarSet arguments;
        CVarSet::AddString(arguments, kBorderWar);
        CVarSet::AddInt(arguments, kBorderWarStage);
        m_harness->Change(CSceneBattleGame::kName, arguments);
        ASSERT_TRUE(m_harness->StepUntil([this] { return FindHud() != nullptr; }, 600));
        m_hud = FindHud();
        ASSERT_NE(Controller(), nullptr);
        m_toolEvents.owner = this;
        Controller()->AddObserver(&m_toolEvents);
        ASSERT_TRUE(m_harness->StepUntil([this] { return Controller()->IsStarted(); }, 600));
        ASSERT_TRUE(m_harness->StepUntil([this] { return m_entered > 0; }, 600));
        Wait(500);
    }
    void TearDown() override {
        if (Controller() != nullptr) Controller()->RemoveObserver(&m_toolEvents);
        BattleStrategyFixture::TearDown();
        ForgetTableScreens(BattleScreenNames());
    }
    int ToolId() const { return m_hud->GetMap()->GetCurrentTool()->GetId(); }
    // The text of the name tip on top; "" without one.
    std::string TipText() const {
        const auto* tip = dynamic_cast<const CSceneTip*>(m_harness->Top());
        const auto* label =
            tip != nullptr ? dynamic_cast<const CLabel*>(tip->FindElement("lbl_name")) : nullptr;
        return label != nullptr ? label->GetText() : std::string();
    }
};

TEST_F(BattleFactionChoice, TheSideIsChosenOnTheMapAndItsRoleReadsOnTheHud) {
    StartChoice();
    ASSERT_EQ(Battle()->GetDomain(), 1);
    ASSERT_EQ(Battle()->GetPlayerFaction(), nullptr);
    // The start waits on the choice: the map's choice tool and the title.
    EXPECT_EQ(ToolId(), CMapChooseFactionTool::kId);
    EXPECT_EQ(m_entered, 1);
    EXPECT_TRUE(Visible("gbox_select_faction"));
    EXPECT_FALSE(Visible("gbox_base_info"));
    EXPECT_EQ(Battle()->GetStatus(), 0);

    // A tap on the land of the west: its panel with its reward box.
    TapArea(101);
    Wait(500);
    CBattleFactionInfo* west = Battle()->GetFaction(1);
    ASSERT_EQ(m_hud->GetFactionChoice().GetChosenFaction(), west);
    ASSERT_TRUE(Visible("gbox_select_faction_info"));
    ASSERT_TRUE(Visible("btn_conquest_reward_box"));
    // The box lists every goal row the side's country has still to earn:
    // the stage's four rows (25 medals, 250 gold, an item 1102) at first;
    // once the country earned the first two, the other two, with the gold of
    // a stage won before (the first row's 200 at the repeat rate 0.5).
    auto* stage = dynamic_cast<CEntityStage*>(Kernel()->GetEntity(CEntityStage::kName));
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(west->GetRoleSetting(), nullptr);
    const int country = west->GetRoleSetting()->CountryId;
    struct SBox {
        int earned;
        int medals, gold, items;
    };
    for (const SBox& box : {SBox{0, 25, 250, 1}, SBox{0x3, 5, 100, 1}}) {
        SCOPED_TRACE(box.earned);
        if (box.earned != 0) stage->RecordStage(kBorderWarStage, country, box.earned);
        ASSERT_TRUE(Click("btn_conquest_reward_box"));
        ASSERT_NE(m_harness->Top(), nullptr);
        EXPECT_EQ(m_harness->Top()->GetName(), "SceneRewardInfo");
        const SBag& bag = m_hud->GetFactionChoice().GetRewardBag();
        EXPECT_EQ(bag.GetCounter(1), box.medals);
        EXPECT_EQ(bag.GetCounter(2), box.gold);
        ASSERT_EQ(bag.Items.size(), 1u);
        EXPECT_EQ(bag.Items[0].Id, 1102);
        EXPECT_EQ(bag.Items[0].Count, box.items);
        m_harness->GetManager()->CloseScene("SceneRewardInfo");
        Wait(300);
        ASSERT_EQ(m_harness->Top(), m_hud);
    }

    // "Enter": the west is the player's, the map leaves the choice and the
    // side panels and the title go.
    ASSERT_TRUE(Click("btn_select_faction_ok"));
    ASSERT_TRUE(m_harness->StepUntil([this] { return m_left > 0; }, 600));
    EXPECT_EQ(Battle()->GetPlayerFaction(), west);
    EXPECT_NE(ToolId(), CMapChooseFactionTool::kId);
    EXPECT_EQ(m_left, 1);
    Wait(500);
    EXPECT_FALSE(Visible("gbox_select_faction"));
    EXPECT_FALSE(Visible("gbox_select_faction_info"));
    EXPECT_EQ(m_hud->GetFactionChoice().GetChosenFaction(), nullptr);

    // Its role's two badges sit beside the resource bar; each names itself.
    // The round notice on the way closes on the back key.
    ASSERT_TRUE(m_harness->StepUntil(
        [this] {
            if (IsPlayerTurnOpen()) return true;
            if (m_harness->Top() != m_hud && m_harness->Top() != nullptr) Kernel()->OnBackKey();
            return false;
        },
        2400));
    Wait(300);
    // Every side's legions came through the choice; the player's may act.
    EXPECT_EQ(Battle()->GetLegionMap().size(), 4u);
    for (const int id : {1, 3}) {
        const CBattleLegionInfo* legion = Battle()->GetLegion(id);
        ASSERT_NE(legion, nullptr) << id;
        EXPECT_EQ(legion->GetFaction(), west) << id;
        EXPECT_GT(legion->GetStrength(), 0) << id;
        EXPECT_GT(legion->GetMobility(), 0) << id;
    }
    const SConquestCountrySetting* role = west->GetRoleSetting();
    ASSERT_NE(role, nullptr);
    ASSERT_EQ(role->Role, 3);
    auto* badges = dynamic_cast<CRepeater*>(m_hud->FindElement("rpt_role_icon"));
    ASSERT_NE(badges, nullptr);
    ASSERT_EQ(badges->GetItemCount(), 2);
    for (int tag = 0; tag < 2; ++tag) {
        CElement* button = badges->GetItem(tag)->FindElement("btn_role_desc");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetTag(), tag);
        const SGuiRect& bounds = button->GetScreenBounds();
        Tap(bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f);
        Wait(300);
        ASSERT_NE(m_harness->Top(), nullptr) << tag;
        ASSERT_EQ(m_harness->Top()->GetName(), CSceneTip::kName) << tag;
        const std::string key = "faction_role_desc_3_" + std::to_string(tag);
        const std::string text = Kernel()->GetTextSystem()->GetString(key.c_str());
        EXPECT_NE(text, key);
        EXPECT_EQ(TipText(), text);
        m_harness->GetManager()->CloseScene(CSceneTip::kName);
        Wait(300);
    }
}

// A side the stage gives no role cannot be picked; the back button leaves.
TEST_F(BattleFactionChoice, ASideWithoutARoleIsNotChosen) {
    StartChoice();
    // The stage of the first demo gives no side a role.
    Battle()->SetRefStageId(1);
    TapArea(101);
    Wait(500);
    EXPECT_EQ(m_hud->GetFactionChoice().GetChosenFaction(), nullptr);
    EXPECT_FALSE(Visible("gbox_select_faction_info"));
    EXPECT_FALSE(m_harness->Click("btn_conquest_reward_box") && m_harness->Top() != m_hud);
}

// Drawn as the player meets them, the choice with its side panel out and
// the HUD with the chosen side's badges are whole: every button handled,
// no key on screen, text in its panels, pictures found, buttons apart.
TEST_F(BattleFactionChoice, TheChoiceAndTheRoleBadgesPassTheScreenCheck) {
    StartChoice(true);
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    TapArea(101);
    Wait(500);
    ASSERT_TRUE(Visible("gbox_select_faction_info"));
    std::vector<std::string> faults;
    Shoot("faction_choice");
    for (const std::string& fault : CheckScreen(*m_harness, *m_hud)) faults.push_back("choice: " + fault);
    ASSERT_TRUE(Click("btn_select_faction_ok"));
    ASSERT_TRUE(m_harness->StepUntil(
        [this] {
            if (IsPlayerTurnOpen()) return true;
            if (m_harness->Top() != m_hud && m_harness->Top() != nullptr) Kernel()->OnBackKey();
            return false;
        },
        2400));
    Wait(500);
    m_harness->Screenshot();
    for (const std::string& fault : CheckScreen(*m_harness, *m_hud)) faults.push_back("hud: " + fault);
    std::string lines;
    for (const std::string& fault : faults) lines += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << lines;
}

// Whichever side the player takes, on the first round the legion on its
// second city can march (its capital's legion follows through the space it
// leaves), through the path the map's selection marks.
TEST_F(BattleFactionChoice, EverySidesLegionsCanMarchOnTheFirstRound) {
    const struct {
        int land;
        int faction;
    } sides[] = {{101, 1}, {202, 2}, {201, 3}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.faction);
        if (m_harness != nullptr) {
            // A new game for the next side.
            Controller()->RemoveObserver(&m_toolEvents);
            m_hud = nullptr;
            m_harness.reset();
        }
        m_entered = m_left = 0;
        StartChoice();
        TapArea(side.land);
        Wait(500);
        ASSERT_NE(m_hud->GetFactionChoice().GetChosenFaction(), nullptr);
        ASSERT_TRUE(Click("btn_select_faction_ok"));
        ASSERT_TRUE(m_harness->StepUntil(
            [this] {
                if (IsPlayerTurnOpen()) return true;
                if (m_harness->Top() != m_hud && m_harness->Top() != nullptr) Kernel()->OnBackKey();
                return false;
            },
            2400));
        CBattleFactionInfo* player = Battle()->GetPlayerFaction();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetId(), side.faction);
        std::vector<CBattleLegionInfo*> legions;
        player->GetLegions(&legions);
        ASSERT_FALSE(legions.empty());
        int marching = 0;
        std::string stuck;
        Wait(300);
        for (CBattleLegionInfo* legion : legions) {
            // A tap on the legion selects it and marks where it may go.
            TapArea(legion->GetArea()->GetId());
            Wait(300);
            EXPECT_EQ(m_hud->GetMap()->GetSelectedArea(), legion->GetArea()) << legion->GetId();
            bool reaches = false;
            for (const CBattleAreaInfo* area : Battle()->GetAreaList()) {
                const auto* display = dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay());
                reaches =
                    reaches || (display != nullptr && display->IsReachable() && !display->IsAttackable());
            }
            if (reaches) {
                ++marching;
            } else {
                stuck += " " + std::to_string(legion->GetId());
            }
            // Let go, as a tap on empty ground does, so the next tap selects.
            m_hud->GetMap()->SetSelectedArea(nullptr);
            Wait(300);
        }
        EXPECT_GT(marching, 0) << "no legion can march; stuck:" << stuck;
    }
}

}  // namespace
