/*
 * Renders single strategic layers of the map into a list of recorded quads and checks which images
 * those quads show, where and how wide. Both fixtures build a small battle, refresh the legions'
 * displays, hand the legions to the map and swap the map's layers for the one under test. The
 * first does this anew for each row of its table, since the country is part of the battle's
 * arguments. The second builds once and then changes the state of the displays between renders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "displays/CBattleLegionDisplay.h"
#include "layers/CMapLegionStrategicLayers.h"
#include "layers/MapDisplaySettings.h"
#include "map/StandingLayersFixture.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

namespace pb = Game::ProtoBuf;

// One legion without a general, of a faction whose country flies the flag
// of the row, drawn by the all-legion strategic layer.
class LegionStrategicFlags : public layertest::StandingLayers {
protected:
    // The flag indexes lie on both sides of the limit: 3 and 499 are below it, 500 sits exactly on
    // it and 7000 is far above.
    void LoadTables() override {
        m_bundle.Load("Country", R"([{"Id": 1, "Flag": 3}, {"Id": 2, "Flag": 499}, {"Id": 3, "Flag": 500},
                                     {"Id": 4, "Flag": 7000}])");
    }
    // Called once per row. The map owns the returned layer, and the next call's RemoveAllLayers
    // ends it, so a row must not keep the pointer.
    CMapAllLegionStrategicLayer* Layer(int country) {
        pb::BattleArgs args = Field();
        battletest::AddFaction(args, 1, 1, true)->set_countryid(country);
        battletest::AddLegion(args, 1, 1, 1);
        Build(args);
        CBattleLegionInfo* legion = m_battle->GetLegion(1);
        auto* display = dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay());
        display->AddVisibleCount(1);
        display->OnRefresh();
        m_map->RemoveAllLayers();
        m_map->Legions() = {legion};
        Look(0.3f);
        return m_map->AddLayer(std::make_unique<CMapAllLegionStrategicLayer>(m_map.get()));
    }
};

TEST_F(LegionStrategicFlags, AFlagIndexOfFiveHundredOrMoreDrawsNoFlag) {
    struct SRow {
        int country;
        const char* flag;  // the flag image drawn; null: none
    };
    // 499 has no picture in the set: the tinted stand-in shows.
    const SRow rows[] = {{1, "flag_s_3.png"}, {2, "flag_s_1.png"}, {3, nullptr}, {4, nullptr}};
    knImage* back = Res()->GetImage("bt15_flag_back.png");
    ASSERT_NE(back, nullptr);
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.country);
        CMapAllLegionStrategicLayer* layer = Layer(row.country);
        const std::vector<layertest::SQuad> quads = Record([&] { layer->Render(m_kernel); });
        // The back belongs to the flag: a country without a flag gets no empty back either.
        EXPECT_EQ(CountShowing(quads, back), row.flag != nullptr ? 1 : 0);
        int flags = 0;
        // Adds up both pictures in both sizes, so a wrong flag drawn for a country without one is
        // noticed too. For country 2, index 499, the sum is 1 and comes from flag_s_1.
        for (const char* name : {"flag_s_1.png", "flag_s_3.png", "[mini]flag_s_1.png", "[mini]flag_s_3.png"})
            flags += CountShowing(quads, Res()->GetImage(name));
        EXPECT_EQ(flags, row.flag != nullptr ? 1 : 0);
        if (row.flag != nullptr) {
            const std::string mini = std::string("[mini]") + row.flag;
            // Either size will do, but exactly one of them may be drawn.
            EXPECT_EQ(
                CountShowing(quads, Res()->GetImage(row.flag)) + CountShowing(quads, Res()->GetImage(mini)),
                1);
        }
    }
}

}  // namespace

namespace {

// Legions the strategy's arrows carry, drawn by the legion strategic layer.
class LegionStrategicRiders : public layertest::StandingLayers {
protected:
    // These three stay null until Start() has run, so a test calls it first. The map owns the
    // layer, and the displays come from the battle's legions.
    CMapLegionStrategicLayer* m_layer = nullptr;
    CBattleLegionDisplay* m_general = nullptr;
    CBattleLegionDisplay* m_plain = nullptr;

    void Start() {
        pb::BattleArgs args = Field();
        battletest::AddFaction(args, 1, 1, true);
        // Only legion 1 gets a general; legion 2 is the plain one for comparison.
        battletest::AddLegion(args, 1, 1, 1)->mutable_general()->set_id(101);
        battletest::AddLegion(args, 2, 2, 1);
        Build(args);
        m_map->RemoveAllLayers();
        m_map->Legions() = {m_battle->GetLegion(1), m_battle->GetLegion(2)};
        for (CBattleLegionInfo* legion : m_map->Legions()) {
            auto* display = dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay());
            display->AddVisibleCount(1);
            display->OnRefresh();
        }
        m_general = dynamic_cast<CBattleLegionDisplay*>(m_battle->GetLegion(1)->GetDisplay());
        m_plain = dynamic_cast<CBattleLegionDisplay*>(m_battle->GetLegion(2)->GetDisplay());
        Look(0.3f);
        m_layer = m_map->AddLayer(std::make_unique<CMapLegionStrategicLayer>(m_map.get()));
    }
};

TEST_F(LegionStrategicRiders, AGeneralsPortraitStandsAtItsLegionOrRidesTheArrowsTip) {
    Start();
    knImage* back = Res()->GetImage("bt15_general_back1.png");
    ASSERT_NE(back, nullptr);
    const CEntityCamera* camera = Camera();
    const float blended = StrategicSizes(camera->GetZoom() * camera->GetTiltCos()).blended;
    // The expected width comes from the layer's own LegionSize at the current zoom and tilt, so it
    // follows the camera. An image 40 wide at a size of 1 would give 30.
    const float width = back->GetSrcW() * 0.75f * CMapLegionStrategicLayer::LegionSize(blended);
    struct SRow {
        const char* name;
        bool riding;
        float x;  // the back's middle; < 0: the legion's own point
    };
    const SRow rows[] = {{"at the legion", false, -1.0f}, {"on the arrow", true, 321.0f}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_general->SetStrategicShown(row.riding);
        // The first row stores -1 here as well. As that legion is not riding, the layer has to
        // ignore it and use the display's own map position.
        m_general->SetStrategicPosition(row.x, 40.0f);
        const std::vector<layertest::SQuad> quads = Record([&] { m_layer->Render(m_kernel); });
        const auto it =
            std::find_if(quads.begin(), quads.end(), [&](const auto& q) { return Shows(q, back); });
        ASSERT_NE(it, quads.end());
        // Both legions are in the map's list, so a portrait for the plain one would raise the
        // count to 2.
        EXPECT_EQ(CountShowing(quads, back), 1) << "only the general's legion has a portrait";
        EXPECT_NEAR((it->left + it->right) * 0.5f, row.x < 0.0f ? m_general->GetMapX() : row.x, 0.01f);
        EXPECT_NEAR(it->Width(), width, 0.01f);
    }
}

TEST_F(LegionStrategicRiders, ALegionWithoutAGeneralUpdatesOnlyWhileItRidesAVisibleArrow) {
    Start();
    struct SRow {
        bool riding;
        float alpha;
        bool stepped;
    };
    // The middle row rides, but an alpha of 0.0005 counts as invisible, so riding alone is not
    // enough.
    const SRow rows[] = {{false, 1.0f, false}, {true, 0.0005f, false}, {true, 0.5f, true}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.riding << " " << row.alpha);
        m_plain->SetStrategicShown(row.riding);
        // This is the arrow's alpha, kept apart from the display's own alpha, which the fade below
        // moves.
        m_plain->SetStrategicAlpha(row.alpha);
        // A fade in from nothing shows whether the display was stepped.
        m_plain->SetAlpha(0.0f);
        m_plain->StartFade(1.0f, 0.0f);
        m_layer->UpdateLegion(*m_battle->GetLegion(2), 0.25f);
        // The fade starts at 0, so a step of 0.25 brings the alpha to 0.25; a display that was
        // skipped stays at 0.
        EXPECT_NEAR(m_plain->GetAlpha(), row.stepped ? 0.25f : 0.0f, 1e-4f);
    }
}

}  // namespace
