/*
 * Builds and draws the map's close view: roads, the home city's glow, wonders, cities and names.
 * OnCreate turns the city, curve and wonder definitions into features, linking each road to cities
 * through the map points they share. OnUpdate sets visibility from the zoom and moves the
 * animations on, and Draw paints the layers from the ground up. Names need LoadResources first,
 * since their text is created there.
 */
#include "empire/map/CPolyMapLayerSpot.h"

#include "CKernel.h"
#include "data/DataTableAccess.h"
#include "data/EmpireTables.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "defs/CPolyMapDefinitions.h"
#include "displays/CBattleSpineDisplay.h"
#include "empire/CEntityEmpire.h"
#include "empire/map/CPolyMapFeatureCity.h"
#include "empire/map/CPolyMapFeaturePath.h"
#include "empire/map/CPolyMapFeatureWonder.h"
#include "empire/map/SPolyMapWorld.h"

CPolyMapLayerSpot::CPolyMapLayerSpot(const SPolyMapWorld& world) : m_world(&world) {}

CPolyMapLayerSpot::~CPolyMapLayerSpot() = default;

bool CPolyMapLayerSpot::OnCreate(CKernel* kernel) {
    const float interfaceScale =
        kernel != nullptr && kernel->GetScreen().deviceScale > 0.0f ? kernel->GetScreen().deviceScale : 0.5f;
    // A device scale of 0.5 gives labels at scale 1, a device scale of 1 gives 0.5.
    m_labelScale = 0.5f / interfaceScale;
    // The glow is optional: without its skeleton m_homeEffect stays null, and update and draw
    // check for that.
    if (const SSkeletonSetting* glow = m_world->FindSkeleton("effect_ui9"))
        m_homeEffect = std::make_unique<CBattleSpineDisplay>(glow, 0, "", false);
    if (m_world->data == nullptr) return true;
    const CDataSystem& data = *m_world->data;
    const CPolyMapDefinitions& map = GetPolyMapDefinitions(data);
    const auto& points = map.GetPoints();
    const auto pointOf = [&points](int id) -> const SPolyMapPoint* {
        const auto it = points.find(id);
        return it != points.end() ? it->second.get() : nullptr;
    };
    const auto& cityRows = GetDataTable<SEmpireCityTable>(data).List;
    for (const SEmpireCitySetting* row : cityRows) {
        // A city whose GeometryId matches no point is still created, with a null point.
        m_cities.push_back(
            std::make_unique<CPolyMapFeatureCity>(*m_world, row->Id, row, pointOf(row->GeometryId)));
        // The index holds plain pointers to objects owned by m_cities. They stay valid while that
        // vector grows, because the cities themselves don't move. If an id occurs twice, the later
        // row wins here.
        m_cityById[row->Id] = m_cities.back().get();
    }
    // Finds the city at a curve's end: the first row with that point, or 0 if there is none. A
    // road is created even then.
    const auto cityAt = [&cityRows](int pointId) {
        for (const SEmpireCitySetting* row : cityRows)
            if (row->GeometryId == pointId) return row->Id;
        return 0;
    };
    // Curves by id, so that the roads keep one order from run to run.
    std::map<int, const SPolyMapCurve*> curves;
    for (const auto& [id, curve] : map.GetCurves()) curves[id] = curve.get();
    for (const auto& [id, curve] : curves)
        m_paths.push_back(
            std::make_unique<CPolyMapFeaturePath>(*m_world, cityAt(curve->From), cityAt(curve->To), curve));
    for (const SEmpireWonderSetting* row : GetDataTable<SEmpireWonderTable>(data).List)
        m_wonders.push_back(std::make_unique<CPolyMapFeatureWonder>(*m_world, row->Id, row));
    const int home =
        m_world->empire != nullptr ? m_world->empire->GetHomeCityId() : CEntityEmpire::kFirstCity;
    // If the home city is not in the table, the glow's position is left as it was.
    if (const CPolyMapFeatureCity* city = FindCity(home)) {
        m_homeX = static_cast<float>(city->GetX());
        m_homeY = static_cast<float>(city->GetY());
    }
    return true;
}

bool CPolyMapLayerSpot::OnRelease(CKernel* /*kernel*/) {
    // The index is cleared before the cities it points to.
    m_cityById.clear();
    m_cities.clear();
    m_paths.clear();
    m_wonders.clear();
    m_homeEffect.reset();
    return true;
}

void CPolyMapLayerSpot::OnUpdate(CKernel* /*kernel*/, float dt) {
    // The counterpart of the area layer's test: at the threshold itself this layer shows and the
    // area layer is off.
    m_visible = m_world->GetZoom() >= m_world->GetThresholdZoom();
    if (m_visible && m_homeEffect != nullptr) m_homeEffect->Update(dt);
    // Cities are updated even while the layer is hidden, so their animations go on; the glow
    // stands still meanwhile.
    for (const auto& city : m_cities) city->Update(dt);
}

void CPolyMapLayerSpot::Draw(CKernel* kernel) {
    // Later draws cover earlier ones: roads lie lowest, the glow sits under the city images, and
    // names come last so that no image hides them.
    for (const auto& path : m_paths) path->Draw(kernel);
    if (m_homeEffect != nullptr) m_homeEffect->DrawAt(m_homeX, m_homeY, 0.0f, 1.0f);
    for (const auto& wonder : m_wonders) wonder->Draw(kernel);
    for (const auto& city : m_cities) city->Draw(kernel);
    for (const auto& city : m_cities) {
        // A city animating towards state 1 goes without its name until the animation ends.
        if (!city->IsVisible() || (city->IsAnimating() && city->GetTargetState() == 1)) continue;
        city->DrawLabel(m_labelScale);
    }
    for (const auto& wonder : m_wonders) wonder->DrawLabel(m_labelScale);
}

void CPolyMapLayerSpot::LoadResources() {
    for (const auto& city : m_cities) city->CreateText();
    for (const auto& wonder : m_wonders) wonder->CreateText();
}

void CPolyMapLayerSpot::ReleaseResources() {
    for (const auto& city : m_cities) city->ReleaseText();
    for (const auto& wonder : m_wonders) wonder->ReleaseText();
}

void CPolyMapLayerSpot::RefreshProvinceWonder(int provinceId) {
    for (const auto& wonder : m_wonders) {
        // The search stops at the first match, so a single wonder per province is refreshed.
        if (wonder->GetSetting() != nullptr && wonder->GetSetting()->ProvinceId == provinceId) {
            wonder->Refresh();
            return;
        }
    }
}

CPolyMapFeatureCity* CPolyMapLayerSpot::FindCity(int cityId) const {
    const auto it = m_cityById.find(cityId);
    // Null for an unknown id; the layer keeps ownership, and OnRelease ends the pointer's life.
    return it != m_cityById.end() ? it->second : nullptr;
}
