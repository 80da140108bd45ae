/*
 * Checks what the building and legion layers draw by recording their quads and comparing texture,
 * size, colour and order with the model's state. The fixtures load their own table rows, build a
 * small battle, set the camera's zoom and add the layers to a map whose visible lists the tests
 * fill by hand. A layer is driven directly: OnUpdate moves time on, Render draws, and the recorder
 * returns the quads of that one call. Model changes reach a display through its refresh, so tests
 * that alter an area or legion refresh the display before they draw where the picture depends on
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/MapTables.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "displays/CBattleSpineDisplay.h"
#include "layers/CMapBuildingLayer.h"
#include "layers/CMapLegionLayer.h"
#include "layers/MapDisplaySettings.h"
#include "map/StandingLayersFixture.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

namespace pb = Game::ProtoBuf;
using layertest::SQuad;

// The standard table of the name with the rows added at its end.
std::string Extended(const std::string& table, const std::string& rows) {
    // Cuts the table at its last closing bracket and joins the rows on: [{a}] with {b} becomes
    // [{a}, {b}]. A comma is put in front of the rows, so the standard table must already hold
    // one. A name with no standard table yields the rows alone.
    for (const auto& [name, json] : battletest::StandardBattleTables()) {
        if (name == table) return json.substr(0, json.rfind(']')) + ", " + rows + "]";
    }
    return "[" + rows + "]";
}

// ---- Buildings ----

class BuildingLayers : public layertest::StandingLayers {
protected:
    void LoadTables() override {
        // Area 1: a market (level 1) and an outranking tower (level 3); area 2:
        // the bare-ground row and a hut; area 3: a hut alone.
        m_bundle.Load("Terrain", Extended("Terrain", R"(
            {"Id": 2000001, "TypeId": 20001, "Layers": [2], "Icon": "bt15_factory_back.png",
             "AnchorX": 0.5, "AnchorY": 0.5},
            {"Id": 2000002, "TypeId": 20002, "Layers": [2], "Icon": "bt15_goal_tip.png"},
            {"Id": 2000100, "TypeId": 20003, "Layers": [2], "Icon": "bt15_factory_back.png"},
            {"Id": 2000003, "TypeId": 20004, "Layers": [2], "Icon": "flag_s_0.png", "Scale": 1.5})"));
        m_bundle.Load("TerrainType", Extended("TerrainType", R"(
            {"Id": 20001, "Func": 2, "Level": 1, "Compatible": true},
            {"Id": 20002, "Func": 0, "Level": 3, "Compatible": true},
            {"Id": 20003, "Func": 2, "Level": 5, "Compatible": true},
            {"Id": 20004, "Func": 0, "Level": 0, "Compatible": true})"));
    }
    void SetUp() override {
        StandingLayers::SetUp();
        if (HasFatalFailure()) return;
        pb::BattleArgs args = Field();
        // Pairs of cell and Terrain row. Cells 0 and 1 lie in area 1, cells 2 and 3 in area 2 and
        // cell 4 in area 3, so the first two areas each hold a pair of which only one can be the
        // area's building.
        const std::pair<int, int> buildings[] = {
            {0, 2000001}, {1, 2000002}, {2, 2000100}, {3, 2000003}, {4, 2000003}};
        for (const auto& [cell, terrain] : buildings) {
            pb::BattleBuildingArgs* building = args.add_buildings();
            building->set_gridid(cell);
            building->set_terrainid(terrain);
        }
        Build(args);
        // As the battle is made ready for play: each area takes its building.
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->RefreshTerrainTypes();
        // Build has already refreshed once, but before the areas took their buildings, so the
        // displays are refreshed and the queue drained a second time.
        m_battle->Refresh();
        m_queue.Drain();
        // Above zoom 1, where the full pictures are drawn and not the mini ones.
        Look(1.5f);
        m_models = m_map->AddLayer(std::make_unique<CMapBuildingModelLayer>(m_map.get()));
        m_texts = m_map->AddLayer(std::make_unique<CMapBuildingTextLayer>(m_map.get()));
    }

    CMapBuildingModelLayer* m_models = nullptr;
    CMapBuildingTextLayer* m_texts = nullptr;

    CBattleBuildingInfo* At(int cell) const { return m_battle->GetBuilding(cell); }
    // What the layer draws with only this building in view.
    std::vector<SQuad> DrawAlone(ILayer* layer, CBattleBuildingInfo* building) {
        // The list stays as set after the call, so a later update or draw sees this building until
        // another list is given.
        m_map->Buildings() = {building};
        return Record([&] { layer->Render(m_kernel); });
    }
};

TEST_F(BuildingLayers, TheEditorShowsLockedAreasAndOutrankedBuildingsAtHalfAlpha) {
    knImage* market = Res()->GetImage("bt15_factory_back.png");
    knImage* tower = Res()->GetImage("bt15_goal_tip.png");
    knImage* hut = Res()->GetImage("flag_s_0.png");
    ASSERT_NE(market, nullptr);
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(hut, nullptr);
    ASSERT_NE(At(0), nullptr);
    ASSERT_NE(At(1), nullptr);
    // The premise of the cases: the market is area 1's building although the tower's row has the
    // higher Level number, and the bare-ground row is area 2's. The tower and the hut on cell 3
    // are therefore the ones passed over.
    ASSERT_EQ(m_battle->GetArea(1)->GetBuilding(), At(0));
    ASSERT_EQ(m_battle->GetArea(2)->GetBuilding(), At(2));
    auto* marks = dynamic_cast<CBattleAreaDisplay*>(m_battle->GetArea(1)->GetDisplay());
    ASSERT_NE(marks, nullptr);

    // Editor mode and the status shown for area 1, then which pictures must appear. Outside the
    // editor only the area's own building shows, and only at status 0; in the editor everything
    // shows at status 1 and 2 alike.
    struct SCase {
        int editor;
        int status;
        bool market;
        bool tower;
        bool bareGround;
    } cases[] = {
        {0, 0, true, false, false},
        {0, 1, false, false, false},
        {1, 1, true, true, true},
        {1, 2, true, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "editor " << c.editor << ", status " << c.status);
        m_host.editorMode = c.editor;
        // Sets the status of area 1 only. Area 2 is never locked here, so the bareGround column
        // follows the editor flag alone.
        marks->SetShownStatus(c.status);
        const std::vector<SQuad> first = DrawAlone(m_models, At(0));
        EXPECT_EQ(CountShowing(first, market), c.market ? 1 : 0);
        const std::vector<SQuad> second = DrawAlone(m_models, At(1));
        ASSERT_EQ(CountShowing(second, tower), c.tower ? 1 : 0);
        if (c.tower) {
            // Half of 255 is 127.5, so an alpha of 127 or 128 passes. Reading second[0] relies on
            // the assertion above having found the tower's quad.
            EXPECT_NEAR(static_cast<double>(second[0].colour >> 24), 127.5, 1.0);
        }
        // The picture is shared through the resource, so a layer that tints it has to put the
        // colour back, or the next user would draw it half transparent too.
        EXPECT_EQ(tower->GetColor() >> 24, 0xffu) << "the half alpha stays on the picture";
        // Under the bare-ground row neither the area's building nor its neighbour stands.
        EXPECT_EQ(CountShowing(DrawAlone(m_models, At(2)), market), c.bareGround ? 1 : 0);
        // The bare-ground row uses the market's picture as its icon, so the check before this one
        // counts the market image for cell 2, while this one counts the hut on cell 3.
        EXPECT_EQ(CountShowing(DrawAlone(m_models, At(3)), hut), c.bareGround ? 1 : 0);
    }
}

TEST_F(BuildingLayers, AtZoomOneTheMiniPictureShowsAtTwiceTheRowScale) {
    knImage* hut = Res()->GetImage("flag_s_0.png");
    knImage* mini = Res()->GetImage("[mini]flag_s_0.png");
    ASSERT_NE(hut, nullptr);
    ASSERT_NE(mini, nullptr);
    struct SCase {
        float zoom;
        knImage* shown;
        float scale;
    } cases[] = {{1.5f, hut, 1.5f}, {1.0f, mini, 3.0f}, {0.8f, mini, 3.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.zoom);
        Look(c.zoom);
        const std::vector<SQuad> quads = DrawAlone(m_models, At(4));
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_TRUE(Shows(quads[0], c.shown));
        // Vertices are in map units, so the zoom chooses the picture but does not enter the width:
        // a mini picture 20 wide gives 60 at zoom 1 and at 0.8.
        EXPECT_NEAR(quads[0].Width(), c.shown->GetSrcW() * c.scale, 0.01f);
    }
}

TEST_F(BuildingLayers, AFloatingTextWaitsOutItsDelay) {
    auto* display = dynamic_cast<CBattleBuildingDisplay*>(At(0)->GetDisplay());
    ASSERT_NE(display, nullptr);
    display->AddHit("12", static_cast<int32_t>(0xff00ffffu), "", 0.5f, 30.0f);
    // The update below needs the building in view as well as the draw, so the list is filled
    // before either.
    m_map->Buildings() = {At(0)};
    EXPECT_TRUE(DrawAlone(m_texts, At(0)).empty());
    // 0.6 s passes the delay of 0.5 s in a single step; the draw before it, with no time gone,
    // must be empty.
    m_texts->OnUpdate(m_kernel, 0.6f);
    const std::vector<SQuad> shown = DrawAlone(m_texts, At(0));
    ASSERT_FALSE(shown.empty());
    // Only the colour is compared. The alpha is masked out, so a fade of the text does not matter
    // here.
    EXPECT_EQ(shown[0].colour & 0x00ffffffu, 0x0000ffffu);
    EXPECT_EQ(CMapBuildingTextLayer::GetCurrent(), m_texts);
}

// ---- Strategic plates ----

// One building per area, of kinds 1, 3, 4 and 2, each showing one icon.
class StrategicPlates : public layertest::StandingLayers {
protected:
    // The four rows differ in Func but share one BD_Icon, so counting that single picture counts
    // the plates a layer drew, whatever their kind.
    void LoadTables() override {
        m_bundle.Load("Terrain", Extended("Terrain", R"(
            {"Id": 2000011, "TypeId": 20011, "Layers": [2], "Icon": "town", "BD_Icon": "bt15_goal_tip.png"},
            {"Id": 2000013, "TypeId": 20013, "Layers": [2], "Icon": "fort", "BD_Icon": "bt15_goal_tip.png"},
            {"Id": 2000014, "TypeId": 20014, "Layers": [2], "Icon": "camp", "BD_Icon": "bt15_goal_tip.png"},
            {"Id": 2000012, "TypeId": 20012, "Layers": [2], "Icon": "mill", "BD_Icon": "bt15_goal_tip.png"})"));
        m_bundle.Load("TerrainType", Extended("TerrainType", R"(
            {"Id": 20011, "Func": 1, "Level": 0, "Compatible": true},
            {"Id": 20013, "Func": 3, "Level": 0, "Compatible": true},
            {"Id": 20014, "Func": 4, "Level": 0, "Compatible": true},
            {"Id": 20012, "Func": 2, "Level": 0, "Compatible": true})"));
    }
    void SetUp() override {
        StandingLayers::SetUp();
        if (HasFatalFailure()) return;
        pb::BattleArgs args = Field();
        const std::pair<int, int> buildings[] = {{0, 2000011}, {2, 2000013}, {4, 2000014}, {60, 2000012}};
        for (const auto& [cell, terrain] : buildings) {
            pb::BattleBuildingArgs* building = args.add_buildings();
            building->set_gridid(cell);
            building->set_terrainid(terrain);
        }
        Build(args);
        // The same order as for the building layers: the areas take their buildings after Build,
        // and a second refresh carries that to the displays.
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->RefreshTerrainTypes();
        m_battle->Refresh();
        m_queue.Drain();
        Look(0.3f);
        // The order of this list is the order in which the records are expected: kinds 1, 3, 4, 2.
        m_map->Buildings() = {m_battle->GetBuilding(0), m_battle->GetBuilding(2), m_battle->GetBuilding(4),
                              m_battle->GetBuilding(60)};
    }
    static std::vector<int> Kinds(const CMapBuildingStrategicLayer& layer) {
        std::vector<int> kinds;
        // The records are gathered by the layer's Render, so this tells the kinds of its last draw
        // and must be asked after one.
        for (const SBuildingIconRecord& record : layer.GetRecords())
            kinds.push_back(record.building->GetSetting()->Func);
        return kinds;
    }
};

TEST_F(StrategicPlates, EachLayerTakesItsKindsAtTheRawStrategicSizeInItsOwnStyle) {
    knImage* tip = Res()->GetImage("bt15_goal_tip.png");
    ASSERT_NE(tip, nullptr);
    const CEntityCamera* camera = Camera();
    // The raw size depends on the zoom times the cosine of the tilt, and plates are three times
    // that: a raw size of 2 gives a plate scale of 6, an icon at 3 on the common plates and at 2.4
    // on the barracks ones.
    const float k = 3.0f * StrategicSizes(camera->GetZoom() * camera->GetTiltCos()).raw;
    auto* plates = m_map->AddLayer(std::make_unique<CMapBuildingStrategicLayer>(m_map.get()));
    auto* barracks = m_map->AddLayer(std::make_unique<CMapBarracksStrategicLayer>(m_map.get()));
    struct SRow {
        CMapBuildingStrategicLayer* layer;
        std::vector<int> kinds;
        float iconScale;  // of the raw size; a barracks icon is drawn smaller
    };
    // The visible list is the same for both layers, so the split comes from the layers themselves.
    // The building of kind 2 belongs to neither and must appear in no record.
    const SRow rows[] = {{plates, {1, 3}, 0.5f}, {barracks, {4}, 0.4f}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.layer->GetName());
        const std::vector<SQuad> quads = Record([&] { row.layer->Render(m_kernel); });
        EXPECT_EQ(Kinds(*row.layer), row.kinds);
        EXPECT_NEAR(row.layer->GetPlateScale(), k, 1e-4f);
        // The count also guards the loop below, which would otherwise pass without checking
        // anything if no icon had been drawn.
        ASSERT_EQ(CountShowing(quads, tip), static_cast<int>(row.kinds.size()));
        for (const SQuad& quad : quads) {
            if (Shows(quad, tip)) {
                EXPECT_NEAR(quad.Width(), tip->GetSrcW() * row.iconScale * k, 0.01f);
            }
        }
    }
}

TEST_F(StrategicPlates, AKeyCityCarriesTheBigKeyEffectAtItsPlateTheBarracksHaveNone) {
    auto* plates = m_map->AddLayer(std::make_unique<CMapBuildingStrategicLayer>(m_map.get()));
    auto* barracks = m_map->AddLayer(std::make_unique<CMapBarracksStrategicLayer>(m_map.get()));
    EXPECT_EQ(barracks->GetKeyEffect(), nullptr);
    CBattleSpineDisplay* effect = plates->GetKeyEffect();
    ASSERT_NE(effect, nullptr);
    CBattleAreaInfo* area = m_battle->GetArea(1);
    ASSERT_EQ(area->GetBuilding(), m_battle->GetBuilding(0));
    // The arguments are height, map Y and map X. The point lies far from the field, so any placing
    // of the effect by the layer shows as a change.
    effect->SetPoint(0.0f, -500.0f, -500.0f);
    plates->Render(m_kernel);
    EXPECT_FLOAT_EQ(effect->GetMapX(), -500.0f) << "no key area, the effect stays";
    area->SetKey(true);
    // The key flag is set on the area's model; the refresh brings it to the display before the
    // next draw.
    dynamic_cast<CBattleAreaDisplay*>(area->GetDisplay())->OnRefresh();
    plates->Render(m_kernel);
    ASSERT_FALSE(plates->GetRecords().empty());
    // The key area's building is the first in the visible list and so the first record. A record's
    // point has the order of SetPoint: index 1 is map Y, index 2 map X.
    const SBuildingIconRecord& city = plates->GetRecords().front();
    EXPECT_FLOAT_EQ(effect->GetMapX(), city.point[2]);
    EXPECT_FLOAT_EQ(effect->GetMapY(), city.point[1]);
}

// ---- Legions ----

class LegionLayers : public layertest::StandingLayers {
protected:
    CMapLegionModelLayer* m_models = nullptr;

    void SetUp() override {
        StandingLayers::SetUp();
        if (HasFatalFailure()) return;
        Look(1.0f);
        m_models = m_map->AddLayer(std::make_unique<CMapLegionModelLayer>(m_map.get()));
    }

    // A battle of the player's faction 1 and faction 2, with one legion of
    // faction 1 on area 1 (and any the test adds).
    CBattleLegionInfo& OneLegion(pb::BattleArgs args = Field()) {
        // The factions are added here to whatever the test passed in, so a test adds legions to
        // the arguments but not factions 1 and 2. The default legion comes only when there is
        // none: two given legions stay two.
        battletest::AddFaction(args, 1, 1, true);
        battletest::AddFaction(args, 2, 2);
        if (args.legions_size() == 0) battletest::AddLegion(args, 1, 1, 1);
        Build(args);
        for (const pb::BattleLegionArgs& each : args.legions()) Show(*m_battle->GetLegion(each.id()));
        // The first legion of the arguments is returned. The reference lasts until the next Build,
        // which destroys the battle that owns it.
        CBattleLegionInfo* legion = m_battle->GetLegion(args.legions(0).id());
        EXPECT_NE(legion, nullptr);
        return *legion;
    }
    static CBattleLegionDisplay& Display(const CBattleLegionInfo& legion) {
        return *dynamic_cast<CBattleLegionDisplay*>(legion.GetDisplay());
    }
    // Counted as in view, so that the display is shown outside the editor.
    static void Show(CBattleLegionInfo& legion) {
        // Each call adds one more to the count and nothing here takes it back, so a repeated Show
        // leaves the legion in view.
        Display(legion).AddVisibleCount(1);
        Display(legion).OnRefresh();
    }
    std::vector<SQuad> DrawLegions(ILayer* layer, std::vector<CBattleLegionInfo*> legions) {
        // The list is replaced, not extended, and remains for later updates and draws.
        m_map->Legions() = std::move(legions);
        return Record([&] { layer->Render(m_kernel); });
    }
};

TEST_F(LegionLayers, AStillLegionOnALockedAreaIsNeitherUpdatedNorDrawnAWalkingOneIs) {
    CBattleLegionInfo& legion = OneLegion();
    CBattleLegionDisplay& display = Display(legion);
    // Outside the editor a lock of 1 or 2 hides a still legion. Walking overrides the lock, and so
    // does the editor.
    struct SCase {
        int editor;
        int lock;
        bool walking;
        bool seen;
    } cases[] = {
        {0, 0, false, true}, {0, 1, false, false}, {0, 2, false, false},
        {0, 1, true, true},  {1, 2, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "editor " << c.editor << ", lock " << c.lock << ", walking " << c.walking);
        m_host.editorMode = c.editor;
        legion.GetAreaLink()->SetStatus(c.lock);
        // The lock is set on the area's model, so the display has to be refreshed before it is
        // updated and drawn.
        Show(legion);
        // A display moved away from its place, here by 20 across and 12 along, is what counts as
        // walking.
        if (c.walking) display.SetPoint(0.0f, display.GetMapY() + 12.0f, display.GetMapX() + 20.0f);
        // A hit without delay serves as a probe: its offset moves only if the layer passes the
        // update on to this display. Comparing before and after tells an update from none without
        // drawing.
        display.AddHit("1", 0, "", 0.0f, 10.0f);
        const float before = display.GetHits().back().offset;
        m_map->Legions() = {&legion};
        m_models->OnUpdate(m_kernel, 0.25f);
        EXPECT_EQ(display.GetHits().back().offset != before, c.seen) << "updated";
        EXPECT_EQ(DrawLegions(m_models, {&legion}).empty(), !c.seen) << "drawn";
    }
}

TEST_F(LegionLayers, TheStrengthBarRunsWithTheStrengthAndAtLeastAFiftiethOfItsLength) {
    CBattleLegionInfo& legion = OneLegion();
    knImage* bar = Res()->GetImage("bt15_troophp_fore.png");
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(legion.GetMaxStrength(), 0);
    const float s = 1.3f;
    struct SCase {
        float fraction;
        float run;  // 0: no bar
    } cases[] = {{1.0f, 0.8f}, {0.5f, 0.4f}, {0.03f, 0.024f}, {0.01f, 0.02f}, {0.0f, 0.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fraction);
        legion.SetStrength(
            static_cast<int>(std::lround(c.fraction * static_cast<float>(legion.GetMaxStrength()))));
        std::vector<SQuad> bars;
        for (const SQuad& quad : DrawLegions(m_models, {&legion}))
            if (Shows(quad, bar)) bars.push_back(quad);
        if (c.run == 0.0f) {
            EXPECT_TRUE(bars.empty());
            continue;
        }
        ASSERT_EQ(bars.size(), 1u);
        // For a picture 100 wide at full strength this is 100 x 1.3 x 0.8 = 104.
        EXPECT_NEAR(bars[0].Width(), bar->GetSrcW() * s * c.run, 0.01f);
        EXPECT_EQ(bars[0].colour, 0xffeb9025u) << "the player's lighter relation colour";
    }
}

TEST_F(LegionLayers, TroopLevelsFromFiveShowABadgeOfLevelOverFive) {
    CBattleLegionInfo& legion = OneLegion();
    knImage* first = Res()->GetImage("ui_ico_troop_level_1.png");
    knImage* second = Res()->GetImage("ui_ico_troop_level_2.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    struct SCase {
        int level;
        int firstBadges;
        int secondBadges;
    } cases[] = {{4, 0, 0}, {5, 1, 0}, {9, 1, 0}, {10, 0, 1}, {14, 0, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.level);
        legion.GetTroop(0)->SetLevel(c.level);
        // The fixture's TroopLevel table has rows for just these five levels of troop 11101; the
        // assertion stops the test if the level was not taken.
        ASSERT_EQ(legion.GetTroop(0)->GetLevel(), c.level);
        const std::vector<SQuad> quads = DrawLegions(m_models, {&legion});
        EXPECT_EQ(CountShowing(quads, first), c.firstBadges);
        EXPECT_EQ(CountShowing(quads, second), c.secondBadges);
    }
}

TEST_F(LegionLayers, OrderIconsShowForThePlayersLegionsAndTheGotoOnlyForAGroup) {
    CBattleLegionInfo& own = OneLegion();
    // The position in this list is the index that GetOrderIcon returns, so the order must match
    // the layer's own.
    const char* const names[] = {"btl_ico_mobility.png", "ui_ai_defeat.png", "ui_ai_occupy.png",
                                 "ui_ai_defend.png",     "ui_ai_goto.png",   "ui_ai_patrol.png"};
    std::vector<knImage*> icons;
    for (const char* name : names) {
        icons.push_back(Res()->GetImage(name));
        ASSERT_NE(icons.back(), nullptr) << name;
    }
    CBattleAreaInfo* target = m_battle->GetArea(3);
    struct SCase {
        int faction;
        bool group;
        int index;
        bool withTarget;
        int shown;  // -1: none
    } cases[] = {
        {2, false, 1, true, -1}, {1, false, 4, true, -1}, {1, true, 4, true, 4},
        {1, false, 0, true, 0},  {1, false, 5, true, 5},  {1, false, 2, false, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "faction " << c.faction << ", group " << c.group << ", index " << c.index);
        own.SetFactionId(c.faction);
        own.SetGroupMode(c.group);
        // A group order in force takes the place of the legion's own.
        own.SetGroupAIStrategy(c.group ? c.index : 0);
        // The order and its target go to one side only, the group's or the legion's, and the other
        // side is cleared. An icon can then come only from the side the row is about, and nothing
        // remains from the row before.
        own.SetGroupTargetArea(c.group && c.withTarget ? target : nullptr);
        own.SetAIStrategy(c.group ? 0 : c.index, false);
        own.SetTargetArea(!c.group && c.withTarget ? target : nullptr);
        // The choice is checked first and the drawing after it, so a failure tells whether the
        // index or the picture is wrong.
        EXPECT_EQ(CMapLegionLayer::GetOrderIcon(own), c.shown);
        const std::vector<SQuad> quads = DrawLegions(m_models, {&own});
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(CountShowing(quads, icons[static_cast<std::size_t>(i)]), i == c.shown ? 1 : 0) << i;
    }
}

TEST_F(LegionLayers, TwoSpeakersBubblesComeBeforeEitherText) {
    pb::BattleArgs args = Field();
    // The generals must be in the arguments before the battle is built. As legions are present,
    // OneLegion adds none of its own and only supplies the factions and the view.
    battletest::AddLegion(args, 1, 1, 1)->mutable_general()->set_id(101);
    battletest::AddLegion(args, 2, 3, 2)->mutable_general()->set_id(102);
    OneLegion(args);
    auto* speak = m_map->AddLayer(std::make_unique<CMapLegionSpeakLayer>(m_map.get()));
    knImage* bubble = Res()->GetImage("bt15_general_speak.png");
    ASSERT_NE(bubble, nullptr);
    std::vector<CBattleLegionInfo*> legions;
    for (int id : {1, 2}) {
        CBattleLegionInfo* legion = m_battle->GetLegion(id);
        ASSERT_NE(legion, nullptr);
        ASSERT_NE(legion->GetGeneralInfo(), nullptr);
        auto* general = dynamic_cast<CBattleGeneralDisplay*>(legion->GetGeneralInfo()->GetDisplay());
        ASSERT_NE(general, nullptr);
        general->SetSpeech("speak_less_morale");
        legions.push_back(legion);
    }
    const std::vector<SQuad> quads = DrawLegions(speak, legions);
    // Quads are sorted by texture: the bubble's on one side, everything else taken as letters.
    // Both lists hold indices in drawing order.
    std::vector<std::size_t> bubbles;
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < quads.size(); ++i)
        (quads[i].texture == bubble->GetTexture() ? bubbles : letters).push_back(i);
    ASSERT_EQ(bubbles.size(), 2u * 9u) << "two stretched bubbles of nine cells";
    ASSERT_FALSE(letters.empty());
    // The last bubble quad before the first letter means all 18 bubble quads come first. Drawn
    // speaker by speaker, the second bubble could cover the first one's words.
    EXPECT_LT(bubbles.back(), letters.front());
    // The words are dark on the white bubble.
    for (std::size_t i : letters) {
        for (int shift : {0, 8, 16})
            EXPECT_LT((quads[i].colour >> shift) & 0xffu, 0x60u) << "letter quad " << i;
    }

    // A silent general draws nothing, a speaking one on a locked area neither.
    m_battle->GetArea(3)->SetStatus(1);
    dynamic_cast<CBattleGeneralDisplay*>(legions[0]->GetGeneralInfo()->GetDisplay())->ClearSpeech();
    EXPECT_TRUE(DrawLegions(speak, legions).empty());
}

// While the display carries a trail mark its walk leaves a footprint of the
// mark's ground every stride; the prints fade and go, and an unmarked walk
// leaves none.
TEST_F(LegionLayers, AMarkedWalkLeavesFootprintsOfItsGroundThatFadeAway) {
    using CBottom = CMapLegionBottomLayer;
    CBattleLegionInfo& legion = OneLegion();
    CBattleLegionDisplay& display = Display(legion);
    auto* bottom = m_map->AddLayer(std::make_unique<CBottom>(m_map.get()));
    m_map->Legions() = {&legion};
    struct SCase {
        int mark;
        const char* image;
    };
    for (const SCase& c : {SCase{1, "btl_footprint_1.png"}, SCase{2, "btl_footprint_2.png"}}) {
        SCOPED_TRACE(c.image);
        const float x0 = display.GetMapX();
        const float y0 = display.GetMapY();
        display.SetTrailMark(c.mark);
        // An update with no time passed lets the layer take the starting point of the walk, so
        // that strides are measured from x0.
        bottom->OnUpdate(m_kernel, 0.0f);
        // Ten frames of five map units to the right.
        for (int frame = 1; frame <= 10; ++frame) {
            // After 50 of the 100 units the target is not reached, so the move must keep returning
            // false.
            ASSERT_FALSE(display.MoveTowards(x0 + 100.0f, y0, true, 5.0f, false));
            bottom->OnUpdate(m_kernel, 0.01f);
        }
        const auto& prints = bottom->GetFootprints();
        // Strides of 15 over 50 units give 3 whole prints, at 15, 30 and 45 from the start; the
        // last 5 units leave none.
        ASSERT_EQ(prints.size(), static_cast<std::size_t>(50.0f / 15.0f)) << "one every stride";
        for (std::size_t i = 0; i < prints.size(); ++i) {
            EXPECT_EQ(prints[i].mark, c.mark);
            EXPECT_NEAR(prints[i].angle, 0.0f, 1e-4f) << "along the walk";
            EXPECT_FLOAT_EQ(prints[i].x, x0 + 15.0f * static_cast<float>(i + 1));
        }
        knImage* image = Res()->GetImage(c.image);
        ASSERT_NE(image, nullptr);
        std::vector<SQuad> quads = DrawLegions(bottom, {&legion});
        ASSERT_EQ(quads.size(), prints.size());
        for (const SQuad& quad : quads) EXPECT_EQ(quad.texture, image->GetTexture());
        // The first print was laid on the third frame and has aged for the seven after it, about
        // 0.07 s, which is enough to lower its alpha.
        EXPECT_LT(quads.front().colour >> 24, 0xffu) << "the oldest has begun to fade";

        // Unmarked, the walk goes on without prints.
        display.SetTrailMark(0);
        for (int frame = 0; frame < 10; ++frame) {
            display.MoveTowards(x0 + 100.0f, y0, true, 5.0f, false);
            bottom->OnUpdate(m_kernel, 0.01f);
        }
        // Another 50 units unmarked add nothing, and the further 0.1 s is too short for the old
        // prints to go, so there are still 3.
        EXPECT_EQ(bottom->GetFootprints().size(), static_cast<std::size_t>(50.0f / 15.0f));
        // A single step of the whole lifetime takes every print past its end, whatever age it had.
        bottom->OnUpdate(m_kernel, CBottom::kLifetime);
        EXPECT_TRUE(bottom->GetFootprints().empty());
        EXPECT_TRUE(DrawLegions(bottom, {&legion}).empty());
        // Puts the display back at its start, so the second mark is walked over the same stretch.
        display.SetPoint(display.GetHeight(), y0, x0);
    }
}

TEST_F(LegionLayers, AMarchRaisesDustUnderTheLegionUntilItHasSettled) {
    CBattleLegionInfo& legion = OneLegion();
    // The fixture loads only the atlases, so the common textures are loaded here before the march
    // begins.
    ASSERT_TRUE(Res()->LoadCommonTextures());
    auto* bottom = m_map->AddLayer(std::make_unique<CMapLegionBottomLayer>(m_map.get()));
    auto* troop = dynamic_cast<CBattleTroopDisplay*>(legion.GetTroop(0)->GetDisplay());
    ASSERT_NE(troop, nullptr);
    m_map->Legions() = {&legion};

    // Entering the state creates the effect at once, before any update; the update after it gives
    // the dust time to have something to draw.
    troop->EnterStateNow(20);
    ASSERT_NE(troop->GetMovingEffect(), nullptr);
    bottom->OnUpdate(m_kernel, 0.25f);
    EXPECT_FALSE(DrawLegions(bottom, {&legion}).empty()) << "the dust is drawn under the marching legion";
    // Halted, the dust settles and then goes.
    troop->EnterStateNow(10);
    // Halting does not remove the effect at once: it is still there here and is let go later by
    // the layer's updates.
    ASSERT_NE(troop->GetMovingEffect(), nullptr);
    // Gives the dust up to 40 steps of 0.1 s, 4 s in all, and stops as soon as it is gone. The
    // effect is asked for anew on each turn, as an update may have removed it.
    for (int i = 0; i < 40 && troop->GetMovingEffect() != nullptr; ++i) bottom->OnUpdate(m_kernel, 0.1f);
    EXPECT_EQ(troop->GetMovingEffect(), nullptr);
    EXPECT_TRUE(DrawLegions(bottom, {&legion}).empty());
    // On water no dust rises.
    Display(legion).SetSpecialCellFlags(2);
    troop->EnterStateNow(20);
    EXPECT_EQ(troop->GetMovingEffect(), nullptr);
}

}  // namespace
