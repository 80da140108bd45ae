/*
 * Fills a province's polygon with a flat colour, one triangle at a time, through the shared
 * graphics device. The colour is looked up by RefreshColor from the country tables and the
 * empire's holdings and then kept, so drawing does no lookups and a change of holder shows after
 * the next refresh. Opacity is separate: it comes in with each DrawPolygon call.
 */
#include "empire/map/CPolyMapFeatureProvince.h"

#include <algorithm>
#include <cstring>

#include "data/DataTableAccess.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "defs/CPolyMapDefinitions.h"
#include "empire/CEntityEmpire.h"
#include "empire/map/SPolyMapWorld.h"
#include "graphics/knGraphics.h"

CPolyMapFeatureProvince::CPolyMapFeatureProvince(const SPolyMapWorld& world, int32_t id,
                                                 const SEmpireProvinceSetting* row,
                                                 const SPolyMapPolygon* polygon)
    : CPolyMapFeature(id, kProvince), m_world(&world), m_row(row), m_polygon(polygon) {
    // A province without a row counts as visible; its colour then stays at the initial white,
    // since RefreshColor needs the row.
    m_visible = row == nullptr || !row->HasType11City;
    RefreshColor();
}

void CPolyMapFeatureProvince::Draw(CKernel* /*kernel*/) { DrawPolygon(m_defaultAlpha); }

void CPolyMapFeatureProvince::DrawPolygon(int a) {
    if (!m_visible || m_polygon == nullptr || m_polygon->Vertices == nullptr) return;
    knGraphics* device = knGraphics::GetInstance();
    device->UseShader(device->GetDefaultProgramId(knGraphics::kDrawPrim));
    if (device->GetPrimitiveMode() != knGraphics::kTriangles) device->CommitBatch();
    device->SetTexture(nullptr);
    // Clamped before the cast, as a byte would wrap: 300 would become 44 instead of 255.
    m_colour[3] = static_cast<uint8_t>(std::clamp(a, 0, 255));
    const uint32_t colour = knPackColour(m_colour[0], m_colour[1], m_colour[2], m_colour[3]);
    const std::vector<SPolyMapVertex>& vertices = *m_polygon->Vertices;
    const std::vector<int>& indices = m_polygon->Indices;
    // Indices are read in threes and an incomplete last group is ignored: 7 indices give two
    // triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        bool whole = true;
        for (size_t k = 0; k < 3; ++k) {
            const int index = indices[i + k];
            // One index outside the vertex list drops its whole triangle, so half-filled corners
            // never reach the device.
            if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
                whole = false;
                break;
            }
            knVertex& v = m_triangle[k];
            v.x = static_cast<float>(vertices[static_cast<size_t>(index)].X);
            v.y = static_cast<float>(vertices[static_cast<size_t>(index)].Y);
            v.z = 0.0f;
            v.colour = colour;
            v.u = v.v = 0.0f;
        }
        if (whole) device->AddTriangle(m_triangle);
    }
}

void CPolyMapFeatureProvince::RefreshColor() {
    if (m_row == nullptr || m_world->data == nullptr) return;
    const auto& countries = GetDataTable<SEmpireCountryTable>(*m_world->data).Map;
    const SEmpireCountrySetting* own = FindRow(countries, m_row->CountryId);
    const CEntityEmpire* empire = m_world->empire;
    const SEmpireCountrySetting* holder = own;
    // The empire's country replaces the province's own one only where that own country has Nation
    // 1; other provinces keep their table colour even when owned.
    if (empire != nullptr && empire->IsProvinceOwned(m_id) && own != nullptr && own->Nation == 1)
        holder = FindRow(countries, empire->GetCountryId());
    if (holder == nullptr) return;
    uint8_t bytes[4];
    std::memcpy(bytes, &holder->Color, sizeof bytes);
    // Three bytes are copied because the fourth, alpha, belongs to DrawPolygon.
    std::copy(bytes, bytes + 3, m_colour);
}
