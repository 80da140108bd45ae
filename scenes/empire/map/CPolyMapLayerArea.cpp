/*
 * Builds and draws the map's zoomed-out view from the province and country tables. OnCreate makes
 * the features, OnUpdate turns the current zoom into a single alpha, and Draw hands that alpha to
 * provinces, flags and names, so they fade together. Colours and flags are kept in the features,
 * and Refresh has to run after a change of ownership to bring them up to date.
 */
#include "empire/map/CPolyMapLayerArea.h"

#include <algorithm>

#include "CKernel.h"
#include "base/knLog.h"
#include "data/DataTableAccess.h"
#include "data/MapTables.h"
#include "defs/CPolyMapDefinitions.h"
#include "empire/map/CPolyMapFeatureCountry.h"
#include "empire/map/CPolyMapFeatureProvince.h"
#include "empire/map/SPolyMapWorld.h"

CPolyMapLayerArea::CPolyMapLayerArea(const SPolyMapWorld& world) : m_world(&world) {}

CPolyMapLayerArea::~CPolyMapLayerArea() = default;

bool CPolyMapLayerArea::OnCreate(CKernel* kernel) {
    float screenHeight = 375.0f;
    float interfaceScale = 0.5f;
    if (kernel != nullptr) {
        const SScreenLayout& screen = kernel->GetScreen();
        if (screen.designHeight > 0) screenHeight = static_cast<float>(screen.designHeight);
        if (screen.deviceScale > 0.0f) interfaceScale = screen.deviceScale;
    }
    // A design height of 375 with a device scale of 0.5 gives 1. A height of 750 with a scale of 1
    // also gives 1, as the two factors cancel out.
    m_labelScale = screenHeight / 375.0f * (0.5f / interfaceScale);
    // Without data the layer stays empty, yet creation counts as successful.
    if (m_world->data == nullptr) return true;
    const CDataSystem& data = *m_world->data;
    const auto& polygons = GetPolyMapDefinitions(data).GetPolygons();
    for (const SEmpireProvinceSetting* row : GetDataTable<SEmpireProvinceTable>(data).List) {
        const auto polygon = polygons.find(row->GeometryId);
        // The map data lacks the province's area: it is left out of the view.
        if (polygon == polygons.end()) {
            KN_LOG_ERROR("Empire map: province %d has no polygon %d", row->Id, row->GeometryId);
            continue;
        }
        m_provinces.push_back(
            std::make_unique<CPolyMapFeatureProvince>(*m_world, row->Id, row, polygon->second.get()));
    }
    for (const SEmpireCountrySetting* row : GetDataTable<SEmpireCountryTable>(data).List) {
        m_countries.push_back(std::make_unique<CPolyMapFeatureCountry>(*m_world, row->Id, row));
        m_countries.back()->Refresh();
    }
    return true;
}

bool CPolyMapLayerArea::OnRelease(CKernel* /*kernel*/) {
    m_provinces.clear();
    m_countries.clear();
    return true;
}

void CPolyMapLayerArea::OnUpdate(CKernel* /*kernel*/, float dt) {
    const float zoom = m_world->GetZoom();
    // At the threshold itself the layer is already off. Clearing m_fadeStarted here lets the next
    // zoom-out begin a new fade from zero.
    if (zoom >= m_world->GetThresholdZoom()) {
        m_alpha = 0.0f;
        m_visible = false;
        m_fading = false;
        m_fadeStarted = false;
        return;
    }
    if (!m_fadeStarted) {
        m_fadeStarted = true;
        m_fading = true;
        // The rate is the alpha still missing, per second, so the fade lasts one second: from 0, a
        // dt of 0.1 adds 25.5.
        m_fadeRate = 255.0f - m_alpha;
    }
    if (!m_fading) return;
    // The clamp makes the last step land on exactly 255, which the check below needs to end the
    // fade.
    m_alpha = std::clamp(m_alpha + dt * m_fadeRate, 0.0f, 255.0f);
    m_visible = m_alpha > 0.0f;
    if (static_cast<int>(m_alpha) >= 255) m_fading = false;
}

void CPolyMapLayerArea::Draw(CKernel* kernel) {
    const int alpha = static_cast<int>(m_alpha);
    // Provinces get half the alpha, at most 127, so the ground shows through them even after the
    // fade.
    for (const auto& province : m_provinces) province->DrawPolygon(alpha >> 1);
    for (const auto& country : m_countries) country->DrawFlag(alpha);
    // Names have their own loop after the flags, so a neighbour's flag is not drawn over them.
    for (const auto& country : m_countries) country->DrawLabel(kernel, alpha, m_labelScale);
}

void CPolyMapLayerArea::LoadResources() {
    for (const auto& province : m_provinces) province->CreateText();
    for (const auto& country : m_countries) country->CreateText();
}

void CPolyMapLayerArea::ReleaseResources() {
    for (const auto& province : m_provinces) province->ReleaseText();
    for (const auto& country : m_countries) country->ReleaseText();
}

void CPolyMapLayerArea::Refresh() {
    for (const auto& province : m_provinces) province->RefreshColor();
    for (const auto& country : m_countries) country->Refresh();
}
