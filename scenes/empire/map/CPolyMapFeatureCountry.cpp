/*
 * Places and draws a country's flag and name at one of its cities. Refresh gathers the cities that
 * still count, averages their points and moves the flag to the city nearest that average, or hides
 * the country when none is left. DrawFlag and DrawLabel both use the position and visibility
 * Refresh stored, so it has to run again after the cities change.
 */
#include "empire/map/CPolyMapFeatureCountry.h"

#include <cstdio>
#include <vector>

#include "data/DataTableAccess.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "defs/CPolyMapDefinitions.h"
#include "empire/CEntityEmpire.h"
#include "empire/map/SPolyMapWorld.h"
#include "image/knImage.h"

CPolyMapFeatureCountry::CPolyMapFeatureCountry(const SPolyMapWorld& world, int32_t id,
                                               const SEmpireCountrySetting* row)
    : CPolyMapFeature(id, kCountry), m_world(&world), m_row(row) {
    char name[32];
    std::snprintf(name, sizeof name, "flag_%d.png", id);
    m_flag = world.GetImage(name);
    if (m_flag != nullptr) m_flag->SetDepth(0.0f);
}

void CPolyMapFeatureCountry::Refresh() {
    if (m_row == nullptr || m_world->data == nullptr) return;
    // These countries stay hidden, whatever their cities' states.
    if (m_row->HasType11City) {
        m_visible = false;
        return;
    }
    const CDataSystem& data = *m_world->data;
    const auto& cityRows = GetDataTable<SEmpireCityTable>(data).Map;
    const auto& provinces = GetDataTable<SEmpireProvinceTable>(data).Map;
    const CEntityEmpire* empire = m_world->empire;
    std::vector<const SEmpireCitySetting*> cities;
    // The player's own country uses the home city alone; if its row is missing the list stays
    // empty and the country is hidden.
    if (empire != nullptr && empire->GetCountryId() == m_id) {
        if (const SEmpireCitySetting* home = FindRow(cityRows, empire->GetHomeCityId()))
            cities.push_back(home);
    } else if (m_foreign || empire == nullptr || !empire->IsCountryConquered(m_id)) {
        for (int provinceId : m_row->ProvinceIds) {
            const SEmpireProvinceSetting* province = FindRow(provinces, provinceId);
            if (province == nullptr) continue;
            for (int cityId : province->CityIds) {
                // Unlocked cities drop out, so the flag moves as the country is taken. A foreign
                // country keeps them all.
                if (!m_foreign && empire != nullptr && empire->IsUnlocked(cityId)) continue;
                if (const SEmpireCitySetting* city = FindRow(cityRows, cityId)) cities.push_back(city);
            }
        }
    }
    const auto& points = GetPolyMapDefinitions(data).GetPoints();
    std::vector<const SPolyMapPoint*> spots;
    for (const SEmpireCitySetting* city : cities) {
        const auto point = points.find(city->GeometryId);
        // A city whose geometry has no point is left out of the average.
        if (point != points.end()) spots.push_back(point->second.get());
    }
    if (spots.empty()) {
        m_visible = false;
        return;
    }
    m_visible = true;
    // Sums and squared distances are held in long long because they could overflow an int.
    long long sumX = 0;
    long long sumY = 0;
    for (const SPolyMapPoint* spot : spots) {
        sumX += spot->X;
        sumY += spot->Y;
    }
    // Not zero, since an empty list has returned above.
    const long long count = static_cast<long long>(spots.size());
    const long long meanX = sumX / count;
    const long long meanY = sumY / count;
    // A negative value means no city is chosen yet. For cities at X 0, 10 and 50 on one line the
    // mean is 20, the squared distances are 400, 100 and 900, and the flag goes to 10 rather than
    // to the empty spot at 20.
    long long best = -1;
    for (const SPolyMapPoint* spot : spots) {
        const long long dx = spot->X - meanX;
        const long long dy = spot->Y - meanY;
        const long long distance = dx * dx + dy * dy;
        // On equal distances the later city wins.
        if (best < 0 || distance <= best) {
            best = distance;
            m_flagX = spot->X;
            m_flagY = spot->Y;
        }
    }
}

void CPolyMapFeatureCountry::CreateText() {
    char key[32];
    std::snprintf(key, sizeof key, "country_%d", m_id);
    m_label.SetFont("font_text_3o");
    m_label.SetText(m_world->Translate(key).c_str());
    m_labelX = -m_label.GetLineWidth(0, true) / 2.0f;
    m_labelY = -m_label.GetHeight() / 2.0f + 20.0f;
    m_hasLabel = true;
    // Refresh reads this, so the value counts from the next Refresh after the text is made.
    m_foreign = m_row != nullptr && m_row->Nation != 1;
}

void CPolyMapFeatureCountry::ReleaseText() {
    m_label.SetText("");
    m_hasLabel = false;
}

void CPolyMapFeatureCountry::DrawFlag(int a) {
    if (!m_visible || m_flag == nullptr) return;
    // 255 is opaque and 51 gives 0.2. The picture comes from the shared world images, so its alpha
    // is put back to 1 after drawing.
    const float alpha = static_cast<float>(a) / 255.0f;
    if (alpha < 1.0f) m_flag->SetAlpha(alpha, -1);
    m_flag->Render(static_cast<float>(m_flagX), static_cast<float>(m_flagY), m_flag->GetSrcW(),
                   m_flag->GetSrcH());
    if (alpha < 1.0f) m_flag->SetAlpha(1.0f, -1);
}

void CPolyMapFeatureCountry::DrawLabel(CKernel* /*kernel*/, int a, float s) {
    if (!m_visible || !m_hasLabel) return;
    const float zoom = m_world->GetZoom();
    // Dividing by the zoom cancels the map's scaling, so the name keeps its size on screen: s 1 at
    // zoom 0.5 draws at scale 2. A zoom of 0 or less would break the division, so s is used as it
    // is.
    const float scale = zoom > 0.0f ? s / zoom : s;
    // The label belongs to this country alone and gets its alpha on each draw, so nothing is
    // restored afterwards.
    m_label.SetAlpha(static_cast<float>(a) / 255.0f);
    m_label.DrawTextScaled(0, static_cast<float>(m_flagX) + m_labelX * scale,
                           static_cast<float>(m_flagY) + m_labelY * scale, scale);
}
