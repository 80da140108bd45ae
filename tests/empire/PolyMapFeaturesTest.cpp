#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CEntityCamera.h"
#include "data/DataTableAccess.h"
#include "data/EmpireTables.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "defs/CPolyMapDefinitions.h"
#include "empire/PolyMapFixture.h"
#include "empire/map/CPolyMapFeatureCity.h"
#include "empire/map/CPolyMapFeatureCountry.h"
#include "empire/map/CPolyMapFeaturePath.h"
#include "empire/map/CPolyMapFeatureProvince.h"
#include "empire/map/CPolyMapFeatureWonder.h"
#include "empire/map/CPolyMapLayerArea.h"
#include "empire/map/CPolyMapLayerSpot.h"
#include "empire/map/EmpireFeatureStates.h"

namespace pb = Game::ProtoBuf;

namespace {

// Province 1 (country 1, the player's) holds the home 1001 and cities of
// each look; province 2 (country 2) holds 1008 and 1009, equally far from
// their mean; 1002 belongs to country 2 but lies in province 3, which no
// country lists. Road 1 runs ten dots from 1008 to 1009.
constexpr const char* kCities = R"([
    {"Id": 1001, "Level": 0, "Type": 1, "UnlockType": 0, "CountryId": 1, "ProvinceId": 1, "GeometryId": 1,
     "LinkIds": [1004]},
    {"Id": 1002, "Level": 9, "Type": 2, "UnlockType": 2, "CountryId": 2, "ProvinceId": 3, "GeometryId": 2},
    {"Id": 1003, "Level": 3, "Type": 12, "UnlockType": 2, "CountryId": 1, "ProvinceId": 1, "GeometryId": 3},
    {"Id": 1004, "Level": 2, "Type": 0, "UnlockType": 2, "CountryId": 1, "ProvinceId": 1, "GeometryId": 4,
     "LinkIds": [1001, 1005]},
    {"Id": 1005, "Level": 2, "Type": 5, "UnlockType": 2, "CountryId": 1, "ProvinceId": 1, "GeometryId": 5,
     "LinkIds": [1004, 1006]},
    {"Id": 1006, "Level": 2, "Type": 8, "UnlockType": 2, "CountryId": 1, "ProvinceId": 1, "GeometryId": 6,
     "LinkIds": [1005]},
    {"Id": 1007, "Level": 2, "Type": 3, "UnlockType": 2, "CountryId": 1, "ProvinceId": 1, "GeometryId": 7},
    {"Id": 1008, "Level": 1, "Type": 1, "UnlockType": 2, "CountryId": 2, "ProvinceId": 2, "GeometryId": 8},
    {"Id": 1009, "Level": 1, "Type": 1, "UnlockType": 2, "CountryId": 2, "ProvinceId": 2, "GeometryId": 9}])";
constexpr const char* kProvinces = R"([{"Id": 1, "GeometryId": 1}, {"Id": 2, "GeometryId": 2},
                                       {"Id": 3, "GeometryId": 3}])";
constexpr const char* kCountries = R"([{"Id": 1, "Nation": 1, "Color": "3A6EA5", "ProvinceIds": [1]},
                                       {"Id": 2, "Nation": 2, "Color": "A91B04", "ProvinceIds": [2]}])";
constexpr const char* kWonders = R"([{"Id": 1, "ProvinceId": 1, "EffectIds": [1], "Pos": [50, 400]}])";
constexpr const char* kTasks = R"([{"Id": 11, "Type": 1, "Option1": [2, 5]}])";
constexpr const char* kInvaders = R"([{"Id": 7, "Flag": 2}])";

constexpr const char* kPolyMap = R"(<root>
  <polygons num="3">
    <points num="6"><p x="0" y="0"/><p x="400" y="0"/><p x="400" y="300"/><p x="0" y="300"/>
      <p x="800" y="0"/><p x="800" y="300"/></points>
    <polygon id="1" num="6" indices="0,1,2,0,2,3"/>
    <polygon id="2" num="6" indices="1,4,5,1,5,2"/>
    <polygon id="3" num="3" indices="0,1,2"/>
  </polygons>
  <points num="9">
    <point id="1" x="100" y="100" polygon="1"/><point id="2" x="600" y="250" polygon="3"/>
    <point id="3" x="200" y="100" polygon="1"/><point id="4" x="300" y="100" polygon="1"/>
    <point id="5" x="100" y="200" polygon="1"/><point id="6" x="200" y="200" polygon="1"/>
    <point id="7" x="300" y="200" polygon="1"/>
    <point id="8" x="500" y="100" polygon="2"/><point id="9" x="700" y="100" polygon="2"/>
  </points>
  <curves num="1">
    <curve id="1" from="8" to="9" num="10">
      <p x="510" y="100"/><p x="520" y="100"/><p x="530" y="100"/><p x="540" y="100"/><p x="550" y="100"/>
      <p x="560" y="100"/><p x="570" y="100"/><p x="580" y="100"/><p x="590" y="100"/><p x="600" y="100"/>
    </curve>
  </curves>
</root>)";

class PolyMapFeatures : public PolyMapTest {
protected:
    void SetUp() override {
        PolyMapTest::SetUp();
        Load({{"Country", kInvaders},
              {"EmpireCity", kCities},
              {"EmpireProvince", kProvinces},
              {"EmpireCountry", kCountries},
              {"EmpireWonder", kWonders},
              {"CityTask", kTasks}},
             kPolyMap);
    }

    const SEmpireCitySetting* Row(int id) const {
        return FindRow(GetDataTable<SEmpireCityTable>(m_data).Map, id);
    }
    const SPolyMapPoint* Point(int id) const {
        return GetPolyMapDefinitions(m_data).GetPoints().at(id).get();
    }
    std::unique_ptr<CPolyMapFeatureCity> City(int id) const {
        const SEmpireCitySetting* row = Row(id);
        return std::make_unique<CPolyMapFeatureCity>(m_world, id, row, Point(row->GeometryId));
    }
};

// One row per look of a city: its picture, its ring's scale, and the
// building icon at construction.
TEST_F(PolyMapFeatures, CityConstructionTable) {
    struct SRow {
        int id;
        const char* icon;
        float ring;
        const char* building;
    } rows[] = {
        {1001, "ecitylv1.png", 0.525f, "ebuilding1.png"},     // level 0 reads as 1, nation 1
        {1002, "ecitylv6_2.png", 1.0875f, "ebuilding2.png"},  // level 9 reads as 6, nation 2
        {1003, "rogue.png", 0.75f, ""},                       // Type 12
        {1004, "ecitylv2.png", 0.6375f, "ebuilding1.png"},    // Type 0 shows the first building
        {1007, "ecitylv2.png", 0.6375f, "ebuilding3.png"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.id);
        const auto city = City(row.id);
        EXPECT_EQ(city->GetIconName(), row.icon);
        EXPECT_FLOAT_EQ(city->GetRingScale(), row.ring);
        EXPECT_EQ(city->GetBuildingIconName(), row.building);
        // The hit box is the icon at three quarters, about the point.
        knImage* icon = m_res.GetImage(row.icon);
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(city->HitTest(city->GetX() + icon->GetSrcW() * 0.375f, city->GetY()));
        EXPECT_FALSE(city->HitTest(city->GetX() + icon->GetSrcW() * 0.375f + 1.0f, city->GetY()));
    }
}

// The building icon after a state change: Type 0 loses it at once, Types 5
// and 8 keep theirs when unlocked, Type 3 loses its own and shows the icon of
// its unfinished task.
TEST_F(PolyMapFeatures, BuildingIconFollowsStateAndTask) {
    pb::ProgressArgs progress;
    pb::EmpireCityTaskArgs* task = progress.mutable_empire()->add_citytasks();
    task->set_taskid(11);
    task->set_cityid(1007);
    task->set_category(2);
    m_empire.Load(progress);

    const auto building = City(1004);
    SetEmpireCityState(*building, 1, true);
    EXPECT_EQ(building->GetBuildingIconName(), "");
    for (int id : {1005, 1006}) {
        const auto city = City(id);
        const std::string before = city->GetBuildingIconName();
        SetEmpireCityState(*city, 3, true);
        EXPECT_EQ(city->GetBuildingIconName(), before) << id;
    }
    const auto tasked = City(1007);
    SetEmpireCityState(*tasked, 2, true);
    EXPECT_EQ(tasked->GetBuildingIconName(), "ebuilding3.png") << "only state 3 clears a Type 3 city's icon";
    SetEmpireCityState(*tasked, 3, true);
    EXPECT_EQ(tasked->GetBuildingIconName(), "ebuilding2.png");
    // A finished task leaves the city without an icon.
    progress.mutable_empire()->mutable_citytasks(0)->set_finished(true);
    m_empire.Load(progress);
    const auto done = City(1007);
    SetEmpireCityState(*done, 3, true);
    EXPECT_EQ(done->GetBuildingIconName(), "");
}

TEST_F(PolyMapFeatures, CityStatesSetAlphaAndVisibility) {
    const auto city = City(1004);
    SetEmpireCityState(*city, 1, true);
    EXPECT_EQ(city->GetState(), 1);
    EXPECT_FLOAT_EQ(city->GetAlpha(), 0.5f);
    EXPECT_TRUE(city->IsVisible());
    // Animated: the current state stays until the movie applies the target.
    SetEmpireCityState(*city, 3, false);
    EXPECT_TRUE(city->IsAnimating());
    EXPECT_EQ(city->GetState(), 1);
    EXPECT_FLOAT_EQ(city->GetTargetAlpha(), 1.0f);
    city->SetState(3, true);
    EXPECT_FALSE(city->IsAnimating());
    EXPECT_EQ(city->GetState(), 3);
    SetEmpireCityState(*city, 0, true);
    EXPECT_FALSE(city->IsVisible());
}

// The player's country flies its flag at the home city; another country at
// the city nearest its cities' mean, the later one on a tie; a country whose
// cities are all taken shows none.
TEST_F(PolyMapFeatures, CountryFlagPlacement) {
    m_empire.MakeKnown(CEntityEmpire::kFirstCity);
    ASSERT_TRUE(m_empire.IsUnlocked(1001));
    const auto& countries = GetDataTable<SEmpireCountryTable>(m_data).Map;
    CPolyMapFeatureCountry own(m_world, 1, countries.at(1));
    own.Refresh();
    EXPECT_TRUE(own.IsVisible());
    EXPECT_EQ(own.GetFlagX(), 100);
    EXPECT_EQ(own.GetFlagY(), 100);

    CPolyMapFeatureCountry other(m_world, 2, countries.at(2));
    other.Refresh();
    EXPECT_TRUE(other.IsVisible());
    EXPECT_EQ(other.GetFlagX(), 700) << "1008 and 1009 are equally far from (600, 100)";
    EXPECT_EQ(other.GetFlagY(), 100);
}

// An invaded province greys its wonder even while its record would hold it.
TEST_F(PolyMapFeatures, WonderOfAnInvadedProvinceIsGrey) {
    pb::ProgressArgs progress;
    for (int id : {1001, 1003, 1004, 1005, 1006, 1007}) {
        pb::EmpireCityArgs* city = progress.mutable_empire()->add_cities();
        city->set_cityid(id);
        city->set_unlocked(true);
    }
    m_empire.Load(progress);
    const SEmpireWonderSetting* row = GetDataTable<SEmpireWonderTable>(m_data).List.at(0);
    ASSERT_TRUE(m_empire.IsWonderHeld(*row));
    CPolyMapFeatureWonder wonder(m_world, 1, row);
    EXPECT_TRUE(wonder.IsGray()) << "grey until refreshed";
    wonder.Refresh();
    EXPECT_TRUE(wonder.IsActive());
    EXPECT_FALSE(wonder.IsGray());

    progress.mutable_empire()->mutable_cities(2)->set_invasioncountryid(7);
    progress.mutable_empire()->mutable_cities(2)->set_invasionrootcityid(1004);
    m_empire.Load(progress);
    wonder.Refresh();
    EXPECT_FALSE(wonder.IsActive());
    EXPECT_TRUE(wonder.IsGray());
}

// ---- What the device is given ----

class PolyMapBatch : public PolyMapFeatures {
protected:
    std::unique_ptr<CPolyMapFeaturePath> Road() const {
        const SPolyMapCurve* curve = GetPolyMapDefinitions(m_data).GetCurves().at(1).get();
        return std::make_unique<CPolyMapFeaturePath>(m_world, 1008, 1009, curve);
    }
};

TEST_F(PolyMapBatch, AnimatedRoadDrawsTheDotsItHasReached) {
    struct SCase {
        int target;
        bool forward;
        int dim;
        int bright;
    } cases[] = {{1, true, 3, 0}, {2, true, 7, 3}, {1, false, 3, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target << (c.forward ? " forward" : " backward"));
        m_device.ClearLog();
        const auto road = Road();
        SetEmpirePathState(*road, c.target, false);
        road->SetDirection(c.forward);
        road->SetProgress(0.35f);
        road->Draw(nullptr);
        EXPECT_EQ(CountQuadsOf("edot1.png"), c.dim);
        EXPECT_EQ(CountQuadsOf("edot2.png"), c.bright);
        if (c.target != 1) continue;
        // The dots reached are those at the walk's start.
        float lowX = 1e9f, highX = -1e9f;
        for (const knVertex& v : FlushedVertices()) {
            lowX = std::min(lowX, v.x);
            highX = std::max(highX, v.x);
        }
        const float dot = m_res.GetImage("edot1.png")->GetSrcW();
        if (c.forward) {
            EXPECT_NEAR(lowX, 510.0f - dot / 2.0f, 0.01f);
            EXPECT_NEAR(highX, 530.0f + dot / 2.0f, 0.01f);
        } else {
            EXPECT_NEAR(lowX, 580.0f - dot / 2.0f, 0.01f);
            EXPECT_NEAR(highX, 600.0f + dot / 2.0f, 0.01f);
        }
    }
    // A road already in its target draws nothing while animating.
    m_device.ClearLog();
    const auto still = Road();
    SetEmpirePathState(*still, 0, false);
    still->SetProgress(0.5f);
    still->Draw(nullptr);
    EXPECT_TRUE(FlushedVertices().empty());
}

TEST_F(PolyMapBatch, StaticRoadDimDotsAreHalfTransparent) {
    const auto road = Road();
    SetEmpirePathState(*road, 1, true);
    road->Draw(nullptr);
    EXPECT_EQ(CountQuadsOf("edot1.png"), 10);
    for (const knVertex& v : FlushedVertices()) EXPECT_EQ(v.colour >> 24, 127u);
    m_device.ClearLog();
    SetEmpirePathState(*road, 2, true);
    road->Draw(nullptr);
    EXPECT_EQ(CountQuadsOf("edot2.png"), 10);
}

// The zoomed-out layer fades in over a second below the threshold zoom and
// is gone at once above it; a province of two triangles then gives six
// vertices at half the layer's alpha.
TEST_F(PolyMapBatch, AreaLayerFadesInAndDrawsProvincesAtHalfAlpha) {
    CEntityCamera camera;
    m_world.camera = &camera;
    camera.SetStrategicZoom(2.0f);
    CPolyMapLayerArea area(m_world);
    ASSERT_TRUE(area.OnCreate(nullptr));
    for (int tick = 0; tick < 10; ++tick) area.OnUpdate(nullptr, 0.1f);
    EXPECT_FLOAT_EQ(area.GetAlpha(), 255.0f);
    EXPECT_FALSE(area.IsFading());
    EXPECT_TRUE(area.IsVisible());

    m_device.ClearLog();
    // Only province 1 draws: province 2 and 3 are hidden for the test.
    for (const auto& province : area.GetProvinces()) province->SetVisible(province->GetId() == 1);
    for (const auto& country : area.GetCountries()) country->SetVisible(false);
    area.Draw(nullptr);
    const std::vector<knVertex> vertices = FlushedVertices();
    ASSERT_EQ(vertices.size(), 6u);
    for (const knVertex& v : vertices) {
        EXPECT_EQ(v.colour >> 24, 127u);
        EXPECT_EQ(v.colour & 0xFFFFFFu, 0xA56E3Au) << "country 1's colour";
    }

    camera.SetStrategicZoom(0.5f);
    area.OnUpdate(nullptr, 0.01f);
    EXPECT_FLOAT_EQ(area.GetAlpha(), 0.0f);
    EXPECT_FALSE(area.IsVisible());
    // Zoomed out again: the fade starts over from nothing.
    camera.SetStrategicZoom(2.0f);
    area.OnUpdate(nullptr, 0.5f);
    EXPECT_NEAR(area.GetAlpha(), 127.5f, 0.01f);
    area.OnRelease(nullptr);
}

// The spot layer builds a marker per city row at its point and a road per
// curve between the cities at its ends; it shows only at or above the
// threshold.
TEST_F(PolyMapBatch, SpotLayerBuildsMarkersAndRoads) {
    CEntityCamera camera;
    m_world.camera = &camera;
    CPolyMapLayerSpot spot(m_world);
    ASSERT_TRUE(spot.OnCreate(nullptr));
    ASSERT_EQ(spot.GetCities().size(), 9u);
    EXPECT_EQ(spot.FindCity(1009)->GetX(), 700);
    ASSERT_EQ(spot.GetPaths().size(), 1u);
    EXPECT_EQ(spot.GetPaths()[0]->GetFromCity(), 1008);
    EXPECT_EQ(spot.GetPaths()[0]->GetToCity(), 1009);
    EXPECT_EQ(spot.GetHomeX(), 100.0f);
    camera.SetStrategicZoom(0.5f);
    spot.OnUpdate(nullptr, 0.1f);
    EXPECT_TRUE(spot.IsVisible());
    camera.SetStrategicZoom(2.0f);
    spot.OnUpdate(nullptr, 0.1f);
    EXPECT_FALSE(spot.IsVisible());
    spot.OnRelease(nullptr);
}

}  // namespace
