#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/CSceneBattlePause.h"
#include "battle/hud/CBattleHudAreaMarks.h"
#include "battle_screens/AllScreensFixture.h"
#include "controller/CBattleRules.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "displays/CBattleAreaDisplay.h"
#include "model/legion/CBattleTroopInfo.h"
#include "support/SkipOrFail.h"
#include "widgets/CLabel.h"

namespace {

// The battle as a player meets it: the back key, the pause menu's way out,
// the idle count and what the map shows of the selection.
class BattleAsPlayedTest : public AllScreensFixture {
protected:
    void SetUp() override {
        StartWithAllScreens();
        if (!m_harness->HasDevice())
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    }
    std::string TopName() const { return m_harness->Top() != nullptr ? m_harness->Top()->GetName() : ""; }
    // The back key as the host hands it on, then the close animation.
    void Back() {
        Kernel()->OnBackKey();
        m_harness->Wait(0.3f);
    }
    CBattleAreaInfo* FirstIdleArea() const {
        const std::vector<CBattleLegionInfo*> idle = m_hud->GetIdleLegions();
        return idle.empty() ? nullptr : idle.front()->GetArea();
    }
};

TEST_F(BattleAsPlayedTest, EscClosesEachHudDialogAndOnTheHudOpensThePause) {
    CBattleAreaInfo* area = FirstIdleArea();
    ASSERT_NE(area, nullptr);
    struct SRow {
        const char* how;
        std::function<void()> open;
        const char* opens;
    };
    const SRow rows[] = {
        {"the back key on the HUD", [this] { Kernel()->OnBackKey(); }, CSceneBattlePause::kName},
        {"the pause button", [this] { m_harness->Click("btn_pause"); }, CSceneBattlePause::kName},
        {"end turn with idle legions", [this] { m_harness->Click("btn_end"); }, "SceneConfirm"},
        {"the legion button",
         [this, area] {
             m_hud->GetMap()->SetSelectedArea(area);
             m_harness->Step();
             m_harness->Click("btn_func_12");
         },
         "SceneLegionInfo"},
        {"the goals", [this] { m_harness->Click("btn_mission"); }, "SceneTip"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.how);
        ASSERT_EQ(m_harness->Top(), m_hud);
        row.open();
        m_harness->Wait(0.3f);
        EXPECT_EQ(TopName(), row.opens);
        Back();
        EXPECT_EQ(m_harness->Top(), m_hud) << TopName() << " stayed open";
        ASSERT_TRUE(BackToHud());
    }
}

TEST_F(BattleAsPlayedTest, ThePauseMenuLeavesOnlyWhenTheQuestionIsAnsweredYes) {
    ASSERT_TRUE(m_harness->Click("btn_pause"));
    m_harness->Wait(0.3f);
    ASSERT_EQ(TopName(), CSceneBattlePause::kName);
    // "Leave" asks; "Cancel" keeps the battle and the menu.
    ASSERT_TRUE(m_harness->Click("btn_exit"));
    m_harness->Wait(0.3f);
    ASSERT_FALSE(m_harness->GetBoxes().empty());
    EXPECT_EQ(m_harness->GetBoxes().back().id, CSceneBattlePause::kLeaveBox);
    ASSERT_TRUE(m_harness->Click("btn_cancel"));
    m_harness->Wait(0.3f);
    EXPECT_EQ(TopName(), CSceneBattlePause::kName);
    EXPECT_TRUE(m_harness->GetManager()->GetChangeTarget() != "SceneMain");
    // "Resume" goes back to the battle.
    ASSERT_TRUE(m_harness->Click("btn_resume"));
    m_harness->Wait(0.3f);
    EXPECT_EQ(m_harness->Top(), m_hud);
    // Asked again and answered OK, the battle is left for the main screen.
    ASSERT_TRUE(m_harness->Click("btn_pause"));
    m_harness->Wait(0.3f);
    ASSERT_TRUE(m_harness->Click("btn_exit"));
    m_harness->Wait(0.3f);
    ASSERT_TRUE(m_harness->Click("btn_ok"));
    ASSERT_TRUE(
        m_harness->StepUntil([this] { return FindHud() == nullptr && TopName() == "SceneMain"; }, 600));
    // The main menu: back there asks whether to leave the game.
    m_harness->Wait(0.5f);
    const size_t boxes = m_harness->GetBoxes().size();
    Kernel()->OnBackKey();
    m_harness->Wait(0.3f);
    ASSERT_GT(m_harness->GetBoxes().size(), boxes);
    EXPECT_EQ(m_harness->GetBoxes().back().id, 1);
}

TEST_F(BattleAsPlayedTest, TheFirstTurnCountsTheIdleLegionsTheHudCycles) {
    const auto* count = dynamic_cast<const CLabel*>(m_hud->FindElement("lbl_idle_legion_count"));
    ASSERT_NE(count, nullptr);
    const size_t idle = m_hud->GetIdleLegions().size();
    ASSERT_GT(idle, 0u);
    EXPECT_EQ(count->GetStringValue(), std::to_string(idle));
    ASSERT_TRUE(m_harness->Click("btn_idle_legion"));
    EXPECT_EQ(m_hud->GetMap()->GetSelectedArea(), m_hud->GetIdleLegions().front()->GetArea());
}

// The selected area and the areas its legion can reach are drawn in their
// own colours over the map, and go when the selection does.
TEST_F(BattleAsPlayedTest, TheSelectedAreaAndItsReachAreDrawnOnTheMap) {
    CBattleAreaInfo* selected = FirstIdleArea();
    ASSERT_NE(selected, nullptr);
    // A tap on the legion's area, as a player selects it.
    TapArea(selected->GetId());
    m_harness->Wait(0.3f);
    ASSERT_EQ(m_hud->GetMap()->GetSelectedArea(), selected);
    // An area the legion can march to or attack, in view.
    CBattleAreaInfo* reach = nullptr;
    bool attack = false;
    for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
        const auto* display =
            area != nullptr ? dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
        if (display == nullptr || area == selected || !IsOnScreen(*area)) continue;
        // A march target first; an attack target only when there is none.
        if (display->IsReachable() && !display->IsAttackable()) {
            reach = area;
            attack = false;
        } else if (display->IsAttackable() && (reach == nullptr || attack)) {
            reach = area;
            attack = true;
        }
    }
    ASSERT_NE(reach, nullptr);
    ASSERT_TRUE(IsOnScreen(*selected));
    const auto marked = [](const CBattleAreaInfo* area) {
        const auto* display = dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay());
        return display != nullptr && display->IsHighlighted() ? display->GetHighlightColour() : 0u;
    };
    EXPECT_EQ(marked(selected), CBattleHudAreaMarks::kSelectedMark);
    EXPECT_EQ(marked(reach), attack ? CBattleHudAreaMarks::kAttackMark : CBattleHudAreaMarks::kReachMark);
    // Probe the drawn frame at the cell centres of each, with and without the selection.
    std::vector<CBattleAreaInfo*> targets;
    std::map<CBattleAreaInfo*, uint32_t> marks;
    for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
        if (area == nullptr || area == selected || marked(area) == 0 || !IsOnScreen(*area)) continue;
        targets.push_back(area);
        marks[area] = marked(area);
    }
    const CSceneHarness::SPicture with = Shoot("marks_with");
    m_hud->GetMap()->SetSelectedArea(nullptr);
    m_harness->Wait(0.1f);
    // The marks go with the selection.
    EXPECT_EQ(marked(selected), 0u);
    EXPECT_EQ(marked(reach), 0u);
    const CSceneHarness::SPicture without = m_harness->Screenshot();
    const auto channels = [](uint32_t abgr, int shift) { return static_cast<int>((abgr >> shift) & 0xff); };
    // Camera points to the pixels of the frame.
    const float pixels = static_cast<float>(CSceneHarness::kWidth) / Camera()->GetViewWidth();
    const auto at = [pixels](const CSceneHarness::SPicture& picture, float x, float y) {
        return picture.At(static_cast<int>(x * pixels), static_cast<int>(y * pixels));
    };
    const auto difference = [&](float x, float y) {
        const uint32_t a = at(with, x, y);
        const uint32_t b = at(without, x, y);
        int sum = 0;
        for (int shift : {0, 8, 16}) sum += std::abs(channels(a, shift) - channels(b, shift));
        return sum;
    };
    // The selection changes some cell of its area that nothing covers.
    bool selectionSeen = false;
    for (const CBattleGridInfo* cell : selected->GetCells()) {
        float x = cell->GetCenter().X;
        float y = cell->GetCenter().Y;
        Camera()->WorldToScreen(x, y);
        if (difference(x, y) > 40) selectionSeen = true;
    }
    EXPECT_TRUE(selectionSeen);
    // Some cell of a march or attack target, not covered by a legion or a
    // building, takes its colour: bluer for a march, redder for an attack.
    bool tinted = false;
    for (CBattleAreaInfo* area : targets) {
        const int channel = marks[area] == CBattleHudAreaMarks::kAttackMark ? 0 : 16;
        for (const CBattleGridInfo* cell : area->GetCells()) {
            float x = cell->GetCenter().X;
            float y = cell->GetCenter().Y;
            Camera()->WorldToScreen(x, y);
            if (difference(x, y) > 40 &&
                channels(at(with, x, y), channel) > channels(at(without, x, y), channel))
                tinted = true;
        }
    }
    EXPECT_TRUE(tinted);
}

}  // namespace

namespace {

// Each legion of the player's first turn, ranged or not, shows exactly the
// areas the march rule lets it stop on in the march colour, and a tap on a
// marked neighbour marches it there; a legion the rule holds in place (the
// forest's archers, hemmed in by their own side) marks none and a tap on a
// neighbour selects it.
TEST_F(BattleAsPlayedTest, EveryTroopKindShowsItsReachAndMarchesByATap) {
    std::set<int> kinds;
    int marched = 0;
    const std::vector<CBattleLegionInfo*> legions = m_hud->GetIdleLegions();
    ASSERT_FALSE(legions.empty());
    for (CBattleLegionInfo* legion : legions) {
        const CBattleTroopInfo* troop = legion->GetActiveTroop();
        ASSERT_NE(troop, nullptr);
        SCOPED_TRACE("troop " + std::to_string(troop->GetId()));
        kinds.insert(troop->GetId());
        CBattleAreaInfo* from = legion->GetArea();
        ASSERT_NE(from, nullptr);
        std::vector<CBattleAreaInfo*> free;
        Controller()->GetReachableFreeAreas(from, free);
        TapArea(from->GetId());
        m_harness->Wait(0.2f);
        ASSERT_EQ(m_hud->GetMap()->GetSelectedArea(), from);
        std::vector<CBattleAreaInfo*> marked;
        for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
            const auto* display =
                area != nullptr ? dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
            if (display != nullptr && display->IsReachable()) marked.push_back(area);
        }
        std::sort(marked.begin(), marked.end(),
                  [](const CBattleAreaInfo* a, const CBattleAreaInfo* b) { return a->GetId() < b->GetId(); });
        EXPECT_EQ(marked, free);
        CBattleAreaInfo* target = nullptr;
        for (CBattleAreaInfo* area : free) {
            if (target == nullptr && AreAreasAdjacent(*from, *area)) target = area;
        }
        if (target == nullptr) continue;
        const auto* display = dynamic_cast<const CBattleAreaDisplay*>(target->GetDisplay());
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->IsHighlighted());
        EXPECT_EQ(display->GetHighlightColour(), CBattleHudAreaMarks::kReachMark);
        TapArea(target->GetId());
        ASSERT_TRUE(m_harness->StepUntil([&] { return IsPlayerTurnOpen(); }, 600));
        EXPECT_EQ(legion->GetArea(), target) << "from " << from->GetId();
        ++marched;
    }
    EXPECT_GE(kinds.size(), 2u);
    EXPECT_GT(marched, 0);
    // Every land troop that moves at all can take a step onto open ground:
    // a step costs three and the terrain's extra.
    const CDataSystem* data = Kernel()->GetDataSystem();
    const auto plain = data->GetTerrainTypeTable().Map.find(10000);
    ASSERT_NE(plain, data->GetTerrainTypeTable().Map.end());
    for (const auto& [id, troop] : data->GetTroopTable().Map) {
        if (troop->Category != 1 || troop->Mobility <= 0) continue;
        EXPECT_GE(troop->Mobility, 3 + plain->second->ExtraCostMobility) << "troop " << id;
    }
}

}  // namespace
