/*
 * Builds the empire's map from three layers and drives them through load, update, draw and
 * release. Init fills the shared m_world and hands it to each layer, but OnUpdate and Render do
 * nothing until LoadResources sets m_loaded. RefreshStates takes a snapshot of the Empire entity's
 * known and unlocked cities and turns it into marker states. Picking and the movie queries search
 * the spot layer, and find nothing once Exit has dropped it.
 */
#include "empire/map/CEntityEmpireMap.h"

#include <set>

#include "CEntityCamera.h"
#include "CKernel.h"
#include "data/DataTableAccess.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "empire/CEntityEmpire.h"
#include "empire/map/CPolyMapFeatureCity.h"
#include "empire/map/CPolyMapFeaturePath.h"
#include "empire/map/CPolyMapFeatureWonder.h"
#include "empire/map/CPolyMapLayerArea.h"
#include "empire/map/CPolyMapLayerBackground.h"
#include "empire/map/CPolyMapLayerSpot.h"
#include "empire/map/EmpireFeatureStates.h"
#include "systems/CCommonRes.h"

CEntityEmpireMap::CEntityEmpireMap() = default;

CEntityEmpireMap::~CEntityEmpireMap() {
    // Covers a map destroyed without Exit, which would leave the movies a dangling pointer; after
    // Exit m_moviePort is already false.
    if (m_moviePort && MovieWorld().empire == this) MovieWorld().empire = nullptr;
}

template <class Each>
void CEntityEmpireMap::ForEachLayer(Each each) {
    // This is also the draw order, ground first and cities last, so later layers cover earlier
    // ones. Layers not made yet or already dropped are skipped.
    for (IPolyMapLayer* layer :
         {static_cast<IPolyMapLayer*>(m_background.get()), static_cast<IPolyMapLayer*>(m_area.get()),
          static_cast<IPolyMapLayer*>(m_spot.get())})
        if (layer != nullptr) each(*layer);
}

bool CEntityEmpireMap::Init(CKernel* kernel) {
    m_world.kernel = kernel;
    m_world.data = kernel->GetDataSystem();
    // A failed lookup or cast leaves null, which is why empire, res and camera are tested before
    // use.
    m_world.empire = dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName));
    m_world.res = dynamic_cast<CCommonRes*>(kernel->GetResource());
    m_world.camera = dynamic_cast<CEntityCamera*>(kernel->GetCamera());
    // The markers take their pictures when they are made.
    if (m_world.res != nullptr) m_world.res->LoadAtlases();
    m_scroller = std::make_unique<CMapScroller>(kernel);
    m_background = std::make_unique<CPolyMapLayerBackground>(m_world);
    m_area = std::make_unique<CPolyMapLayerArea>(m_world);
    m_spot = std::make_unique<CPolyMapLayerSpot>(m_world);
    ForEachLayer([kernel](IPolyMapLayer& layer) { layer.OnCreate(kernel); });
    RefreshStates();
    // The first map to find the slot empty becomes the movie port. Another map leaves it alone and
    // keeps m_moviePort false, so its Exit does not clear the first one's entry.
    if (MovieWorld().empire == nullptr) {
        MovieWorld().empire = this;
        m_moviePort = true;
    }
    return true;
}

bool CEntityEmpireMap::Exit(CKernel* kernel) {
    if (m_moviePort && MovieWorld().empire == this) MovieWorld().empire = nullptr;
    m_moviePort = false;
    // Resources are released only if LoadResources ran, and while the layers still exist.
    if (m_loaded) ForEachLayer([](IPolyMapLayer& layer) { layer.ReleaseResources(); });
    m_loaded = false;
    ForEachLayer([kernel](IPolyMapLayer& layer) { layer.OnRelease(kernel); });
    m_spot.reset();
    m_area.reset();
    m_background.reset();
    return true;
}

void CEntityEmpireMap::LoadResources() {
    if (m_world.res != nullptr) m_world.res->LoadAtlases();
    ForEachLayer([](IPolyMapLayer& layer) { layer.LoadResources(); });
    m_loaded = true;
}

void CEntityEmpireMap::OnUpdate(CKernel* kernel, float dt) {
    if (!m_loaded) return;
    ForEachLayer([kernel, dt](IPolyMapLayer& layer) { layer.OnUpdate(kernel, dt); });
}

void CEntityEmpireMap::Render(CKernel* kernel) {
    if (!m_loaded) return;
    ForEachLayer([kernel](IPolyMapLayer& layer) {
        if (layer.IsVisible()) layer.Draw(kernel);
    });
}

void CEntityEmpireMap::RefreshStates() {
    if (m_spot == nullptr) return;
    const CEntityEmpire* empire = m_world.empire;
    const auto known = [empire](int id) { return empire != nullptr && empire->IsKnown(id); };
    // Cities within two links of a known city.
    std::set<int> near;
    // Only known cities spread nearness: if 1 is known and links to 2, and 2 links to 3, then 2
    // and 3 enter the set, while a 4 linked only from 3 does not.
    for (const auto& city : m_spot->GetCities()) {
        if (!known(city->GetId()) || city->GetSetting() == nullptr) continue;
        for (int first : city->GetSetting()->LinkIds) {
            near.insert(first);
            const CPolyMapFeatureCity* next = m_spot->FindCity(first);
            if (next == nullptr || next->GetSetting() == nullptr) continue;
            for (int second : next->GetSetting()->LinkIds) near.insert(second);
        }
    }
    for (const auto& city : m_spot->GetCities()) {
        const int id = city->GetId();
        // Known is tested first, so a known city that is also near still gets 2 or 3. known() is
        // false without an Empire entity, so empire is non-null where it is read.
        const int state = known(id) ? (empire->IsUnlocked(id) ? 3 : 2) : near.count(id) != 0 ? 1 : 0;
        SetEmpireCityState(*city, state, true);
    }
    // Has to follow the city loop, because state 1 reads the states just set on both ends.
    for (const auto& path : m_spot->GetPaths()) {
        const CPolyMapFeatureCity* from = m_spot->FindCity(path->GetFromCity());
        const CPolyMapFeatureCity* to = m_spot->FindCity(path->GetToCity());
        int state = 0;
        if (known(path->GetFromCity()) && known(path->GetToCity())) {
            state = 2;
        } else if (from != nullptr && to != nullptr && from->GetState() > 0 && to->GetState() > 0) {
            state = 1;
        }
        SetEmpirePathState(*path, state, true);
    }
    for (const auto& wonder : m_spot->GetWonders()) wonder->Refresh();
    if (m_area != nullptr) m_area->Refresh();
}

CPolyMapFeature* CEntityEmpireMap::FindFeatureAt(float screenX, float screenY) const {
    if (m_spot == nullptr) return nullptr;
    float x = screenX;
    float y = screenY;
    // Converts x and y in place; without a camera the screen point is taken as a world point.
    if (m_world.camera != nullptr) m_world.camera->ScreenToWorld(x, y);
    for (const auto& city : m_spot->GetCities())
        if (city->IsVisible() && city->GetState() > 0 && city->HitTest(x, y)) return city.get();
    for (const auto& wonder : m_spot->GetWonders())
        if (wonder->IsVisible() && wonder->HitTest(x, y)) return wonder.get();
    return nullptr;
}

// ---- Movie port ----

bool CEntityEmpireMap::HasCity(int cityId) const {
    return m_spot != nullptr && m_spot->FindCity(cityId) != nullptr;
}

bool CEntityEmpireMap::GetCityPosition(int cityId, SBattlePointF& point) const {
    const CPolyMapFeatureCity* city = m_spot != nullptr ? m_spot->FindCity(cityId) : nullptr;
    if (city == nullptr) return false;
    point.X = static_cast<float>(city->GetX());
    point.Y = static_cast<float>(city->GetY());
    return true;
}

bool CEntityEmpireMap::GetCityRect(int cityId, SMovieRect& rect) const {
    const CPolyMapFeatureCity* city = m_spot != nullptr ? m_spot->FindCity(cityId) : nullptr;
    if (city == nullptr) return false;
    float hit[4];
    city->GetHitRect(hit);
    rect.left = hit[0];
    rect.top = hit[1];
    // GetHitRect gives edges, the movie takes sizes: 10, 20, 70, 50 becomes left 10, top 20, width
    // 60, height 30.
    rect.width = hit[2] - hit[0];
    rect.height = hit[3] - hit[1];
    return true;
}

bool CEntityEmpireMap::HitTestCity(int cityId, float x, float y) const {
    const CPolyMapFeatureCity* city = m_spot != nullptr ? m_spot->FindCity(cityId) : nullptr;
    // Takes world units and tests the rectangle alone, without the visibility and state checks of
    // FindFeatureAt.
    return city != nullptr && city->HitTest(x, y);
}
