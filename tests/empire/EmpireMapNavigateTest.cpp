#include <gtest/gtest.h>

#include <vector>

#include "SceneEvent.h"
#include "empire/EmpireMapKernelFixture.h"
#include "empire/map/CPolyMapFeatureCity.h"
#include "empire/map/CPolyMapFeaturePath.h"
#include "empire/map/CPolyMapLayerArea.h"
#include "empire/map/CPolyMapLayerSpot.h"
#include "empire/map/CPolyMapTool_Navigate.h"
#include "movie/MoviePorts.h"

namespace {

std::vector<void*>& Selected() {
    static std::vector<void*> features;
    return features;
}

void OnSelected(CKernel* /*kernel*/, const char* /*name*/, void* data, void* /*user*/) {
    Selected().push_back(data);
}

class EmpireMapNavigate : public EmpireMapKernelTest {
protected:
    void SetUp() override {
        EmpireMapKernelTest::SetUp();
        StartMap();
        Selected().clear();
        AddSceneEventSubscriber(CPolyMapTool_Navigate::kSelectedEvent, &OnSelected, nullptr);
    }
    void TearDown() override {
        RemoveSceneEventSubscriber(CPolyMapTool_Navigate::kSelectedEvent, &OnSelected, nullptr);
        EmpireMapKernelTest::TearDown();
    }
    // The screen point of a city.
    void CityOnScreen(int cityId, float& x, float& y) const {
        const CPolyMapFeatureCity* city = m_map->GetSpotLayer()->FindCity(cityId);
        ASSERT_NE(city, nullptr);
        x = static_cast<float>(city->GetX());
        y = static_cast<float>(city->GetY());
        Camera()->WorldToScreen(x, y);
    }
};

// A fresh empire holds its home and knows its neighbours; the cities one
// link further are dim, and so are the roads to them.
TEST_F(EmpireMapNavigate, AFreshEmpireShowsItsHomeAndItsNeighbours) {
    const CPolyMapLayerSpot* spot = m_map->GetSpotLayer();
    EXPECT_EQ(spot->FindCity(1001)->GetState(), 3);
    for (int known : {1002, 1003, 1004}) EXPECT_EQ(spot->FindCity(known)->GetState(), 2) << known;
    EXPECT_EQ(spot->FindCity(1005)->GetState(), 1) << "two links from the home";
    EXPECT_EQ(spot->FindCity(1006)->GetState(), 1);
    int dim = 0;
    int active = 0;
    for (const auto& path : spot->GetPaths()) {
        dim += path->GetState() == 1 ? 1 : 0;
        active += path->GetState() == 2 ? 1 : 0;
    }
    EXPECT_EQ(dim, 2);
    EXPECT_EQ(active, 3);
    // The movies' empire-city targets are this map's markers.
    ASSERT_EQ(MovieWorld().empire, m_map);
    SMovieRect rect;
    ASSERT_TRUE(MovieWorld().empire->GetCityRect(1001, rect));
    EXPECT_TRUE(MovieWorld().empire->HitTestCity(1001, rect.left + rect.width / 2.0f, rect.top));
    EXPECT_FALSE(MovieWorld().empire->HasCity(4242));
}

// A tap is a touch that moved less than 10 points on both axes, on a shown
// city, while the cities show.
TEST_F(EmpireMapNavigate, TapsSelectOnlyShownCitiesWhenZoomedIn) {
    CPolyMapTool_Navigate tool(m_kernel, Camera(), m_map);
    View(1.0f, 700.0f, 700.0f);
    ASSERT_TRUE(m_map->GetSpotLayer()->IsVisible());
    float x = 0.0f, y = 0.0f;
    CityOnScreen(1001, x, y);
    struct SCase {
        const char* what;
        float endDx;
        float endDy;
        int events;
    } cases[] = {{"moved 9 on both axes", 9.0f, 9.0f, 1},
                 {"moved 10 across", 10.0f, 0.0f, 0},
                 {"moved 10 down", 0.0f, 10.0f, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Selected().clear();
        tool.OnTouchBegan(0, x - 4.0f, y - 4.0f);
        tool.OnTouchEnded(0, x - 4.0f + c.endDx, y - 4.0f + c.endDy);
        ASSERT_EQ(static_cast<int>(Selected().size()), c.events);
        if (c.events == 1) {
            EXPECT_EQ(Selected()[0], m_map->GetSpotLayer()->FindCity(1001));
        }
        View(1.0f, 700.0f, 700.0f);
        CityOnScreen(1001, x, y);
    }
    // A tap on open ground finds nothing.
    Selected().clear();
    tool.OnTouchBegan(0, 5.0f, 5.0f);
    tool.OnTouchEnded(0, 5.0f, 5.0f);
    EXPECT_TRUE(Selected().empty());

    // Zoomed out the cities stop taking taps at once.
    View(0.5f, 700.0f, 700.0f);
    ASSERT_FALSE(m_map->GetSpotLayer()->IsVisible());
    CityOnScreen(1001, x, y);
    tool.OnTouchBegan(0, x, y);
    tool.OnTouchEnded(0, x, y);
    EXPECT_TRUE(Selected().empty());
}

// Below the threshold the provinces fade in over a second; above it they go
// at once.
TEST_F(EmpireMapNavigate, ZoomSwitchesBetweenCitiesAndProvinces) {
    View(0.5f, 1364.0f, 806.0f);
    const CPolyMapLayerArea* area = m_map->GetAreaLayer();
    for (int tick = 0; tick < 10; ++tick) m_map->OnUpdate(m_kernel, 0.1f);
    EXPECT_FLOAT_EQ(area->GetAlpha(), 255.0f);
    EXPECT_TRUE(area->IsVisible());
    EXPECT_FALSE(m_map->GetSpotLayer()->IsVisible());
    View(1.0f, 700.0f, 700.0f);
    EXPECT_FLOAT_EQ(area->GetAlpha(), 0.0f);
    EXPECT_FALSE(area->IsVisible());
    EXPECT_TRUE(m_map->GetSpotLayer()->IsVisible());
}

// A drag pans the camera through the map's scroller.
TEST_F(EmpireMapNavigate, ADragPansTheMap) {
    CPolyMapTool_Navigate tool(m_kernel, Camera(), m_map);
    View(1.0f, 1000.0f, 800.0f);
    const float before = Camera()->GetCenterX();
    tool.OnTouchBegan(0, 600.0f, 300.0f);
    for (int step = 1; step <= 10; ++step) tool.OnTouchMoved(0, 600.0f - 20.0f * step, 300.0f);
    tool.OnTouchEnded(0, 400.0f, 300.0f);
    EXPECT_GT(Camera()->GetCenterX(), before + 100.0f);
    EXPECT_TRUE(Selected().empty());
}

}  // namespace
