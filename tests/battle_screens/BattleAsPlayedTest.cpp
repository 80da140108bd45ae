#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CMapGameTool.h"
#include "battle/CSceneBattlePause.h"
#include "battle/hud/CBattleHudAreaMarks.h"
#include "battle_screens/AllScreensFixture.h"
#include "controller/CBattleRules.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "displays/CBattleAreaDisplay.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "support/SkipOrFail.h"
#include "widgets/CLabel.h"

namespace {

// The areas the map marks as reachable, in id order; with `marchOnly` not
// those it marks as attack targets.
std::vector<CBattleAreaInfo*> MarkedReach(CBattleInfo& battle, bool marchOnly) {
    std::vector<CBattleAreaInfo*> marked;
    for (CBattleAreaInfo* area : battle.GetAreaList()) {
        const auto* display =
            area != nullptr ? dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
        if (display != nullptr && display->IsReachable() && !(marchOnly && display->IsAttackable()))
            marked.push_back(area);
    }
    std::sort(marked.begin(), marked.end(),
              [](const CBattleAreaInfo* a, const CBattleAreaInfo* b) { return a->GetId() < b->GetId(); });
    return marked;
}

// The first of the areas next to `from`, or null.
CBattleAreaInfo* FirstNeighbour(const CBattleAreaInfo& from, const std::vector<CBattleAreaInfo*>& areas) {
    for (CBattleAreaInfo* area : areas) {
        if (AreAreasAdjacent(from, *area)) return area;
    }
    return nullptr;
}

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
// marked neighbour marches it there.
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
        EXPECT_EQ(MarkedReach(*Battle(), false), free);
        CBattleAreaInfo* target = FirstNeighbour(*from, free);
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

namespace {

// A demo battle at the player's first turn, on the game's own battle screen.
class DemoBattleMarchTest : public AllScreensFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        CVarSet arguments;
        CVarSet::AddString(arguments, (std::string("battle/") + GetParam() + ".btlx").c_str());
        StartWithAllScreens(arguments);
        if (!m_harness->HasDevice())
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
        // A challenge opens on the placing of its legions: the player starts
        // the fight, and the first turn of marches begins.
        if (Controller()->IsEmbattlePhase()) {
            m_harness->Wait(1.0f);
            ASSERT_TRUE(m_harness->Click("btn_challenge"));
            ASSERT_TRUE(m_harness->StepUntil([this] { return !Controller()->IsEmbattlePhase(); }, 600));
            ASSERT_TRUE(BackToHud(2400));
        }
        // A conquest opens zoomed out on its strategic view: the player zooms
        // in to the map where legions are commanded.
        for (int i = 0; i < 12 && !IsGameTool(); ++i) {
            Kernel()->OnZoomGesture(1.0f);
            m_harness->Step();
        }
        ASSERT_TRUE(IsGameTool());
    }
    bool IsGameTool() const {
        const IMapTool* tool = m_hud->GetMap()->GetCurrentTool();
        return tool != nullptr && tool->GetId() == CMapGameTool::kId;
    }
    // Whether the legion has a neighbour it could stand on: no legion there
    // and no foreign building standing. One with none is boxed in.
    static bool HasOpenNeighbour(CBattleLegionInfo& legion) {
        for (CBattleAreaInfo* near : legion.GetArea()->GetNeighborAreas()) {
            const CBattleBuildingInfo* building = near->GetBuilding();
            const bool open = building == nullptr || building->GetStrength() <= 0 ||
                              near->GetFactionId() == legion.GetFactionId();
            if (near->GetLegion() == nullptr && open) return true;
        }
        return false;
    }
    // A tap on the cell of the area nearest the middle of the view, where
    // no HUD panel lies, the area scrolled there first as a player would.
    void TapNearMiddle(const CBattleAreaInfo& area) {
        ASSERT_FALSE(area.GetCells().empty());
        const SBattlePointF centre = area.GetCells().front()->GetCenter();
        Camera()->LookAt(true, centre.X, centre.Y);
        m_harness->Step();
        const float midX = Camera()->GetViewWidth() * 0.5f;
        const float midY = Camera()->GetViewHeight() * 0.5f;
        float bestX = 0.0f;
        float bestY = 0.0f;
        float best = -1.0f;
        for (const CBattleGridInfo* cell : area.GetCells()) {
            float x = cell->GetCenter().X;
            float y = cell->GetCenter().Y;
            Camera()->WorldToScreen(x, y);
            const float distance = (x - midX) * (x - midX) + (y - midY) * (y - midY);
            if (best < 0.0f || distance < best) {
                best = distance;
                bestX = x;
                bestY = y;
            }
        }
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        Kernel()->OnTouchBegan(tracker.TouchBegan(bestX, bestY), bestX, bestY);
        Kernel()->OnTouchEnded(tracker.TouchEnded(bestX, bestY), bestX, bestY);
        m_harness->Step();
    }
    // Each neighbour with the step's cost and whether a legion stands there, for a failure.
    std::string Neighbours(CBattleLegionInfo& legion) const {
        std::string text;
        for (CBattleAreaInfo* near : legion.GetArea()->GetNeighborAreas()) {
            text += " " + std::to_string(near->GetId()) + "(cost " +
                    std::to_string(legion.GetMoveCost(*legion.GetArea(), *near)) +
                    (near->GetLegion() != nullptr ? ", legion" : "") + ")";
        }
        return text;
    }
};

// Each player legion of the first turn shows exactly the areas the march
// rule lets it stop on in the march colour; one with an open neighbour has
// somewhere to go, and a tap on a marked neighbour marches it there.
TEST_P(DemoBattleMarchTest, EachLegionNotBoxedInShowsItsReachAndMarchesByATap) {
    CBattleFactionInfo* player = Battle()->GetPlayerFaction();
    ASSERT_NE(player, nullptr);
    std::vector<CBattleLegionInfo*> legions;
    player->GetLegions(&legions);
    ASSERT_FALSE(legions.empty());
    int marched = 0;
    for (CBattleLegionInfo* legion : legions) {
        CBattleAreaInfo* from = legion->GetArea();
        if (from == nullptr) continue;
        SCOPED_TRACE("legion " + std::to_string(legion->GetId()) + " in area " +
                     std::to_string(from->GetId()));
        std::vector<CBattleAreaInfo*> free;
        Controller()->GetReachableFreeAreas(from, free);
        m_hud->GetMap()->SetSelectedArea(nullptr);
        m_harness->Wait(0.2f);
        TapNearMiddle(*from);
        m_harness->Wait(0.2f);
        ASSERT_EQ(m_hud->GetMap()->GetSelectedArea(), from);
        EXPECT_EQ(MarkedReach(*Battle(), true), free);
        if (legion->GetMobility() <= 0 || legion->GetProps().MarchDisabled || !HasOpenNeighbour(*legion))
            continue;
        EXPECT_FALSE(free.empty()) << "mobility " << legion->GetMobility()
                                   << ", neighbours:" << Neighbours(*legion);
        CBattleAreaInfo* target = FirstNeighbour(*from, free);
        if (target == nullptr) continue;
        const auto* display = dynamic_cast<const CBattleAreaDisplay*>(target->GetDisplay());
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->GetHighlightColour(), CBattleHudAreaMarks::kReachMark);
        TapNearMiddle(*target);
        ASSERT_TRUE(m_harness->StepUntil([&] { return IsPlayerTurnOpen(); }, 600));
        EXPECT_EQ(legion->GetArea(), target);
        ++marched;
    }
    EXPECT_GT(marched, 0);
}

// The rogue battles (3, 7) place their legions from the shrine and the
// border war (6) after the choice of a side; the faction choice's own test
// marches its legions. In the ford skirmish (5) the archers' one open
// neighbour is the enemy's hill: opening it loses the skirmish its tests win.
INSTANTIATE_TEST_SUITE_P(DemoBattles, DemoBattleMarchTest,
                         ::testing::Values("battle1", "battle2", "battle4", "battle8", "battle401", "battle402",
                                           "battle3001", "battle3002", "battle3003", "famous1"));

}  // namespace
