#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "StandingLayersFixture.h"
#include "displays/CBattleLegionDisplay.h"
#include "layers/CMapLegionStrategicLayers.h"
#include "model/CBattleLegionInfo.h"

namespace {

namespace pb = Game::ProtoBuf;

// One legion without a general, of a faction whose country flies the flag
// of the row, drawn by the all-legion strategic layer.
class LegionStrategicFlags : public layertest::StandingLayers {
protected:
    void LoadTables() override {
        m_bundle.Load("Country", R"([{"Id": 1, "Flag": 3}, {"Id": 2, "Flag": 499}, {"Id": 3, "Flag": 500},
                                     {"Id": 4, "Flag": 7000}])");
    }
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
        EXPECT_EQ(CountShowing(quads, back), row.flag != nullptr ? 1 : 0);
        int flags = 0;
        for (const char* name : {"flag_s_1.png", "flag_s_3.png", "[mini]flag_s_1.png", "[mini]flag_s_3.png"})
            flags += CountShowing(quads, Res()->GetImage(name));
        EXPECT_EQ(flags, row.flag != nullptr ? 1 : 0);
        if (row.flag != nullptr) {
            const std::string mini = std::string("[mini]") + row.flag;
            EXPECT_EQ(CountShowing(quads, Res()->GetImage(row.flag)) + CountShowing(quads, Res()->GetImage(mini)),
                      1);
        }
    }
}

}  // namespace
