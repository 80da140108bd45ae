/*
 * Draws the city and province borders as textured lines along the cell sides. The base layer makes
 * two line meshes on one texture and draws the cells with the first; the second is only made here
 * and handed out through the static getters. Each derived constructor publishes both meshes once
 * the base has built them, and its destructor withdraws them before the base frees them.
 */
#include "layers/CMapBorderLayers.h"

#include "CBattleGameMap.h"
#include "displays/CBattleGridDisplay.h"
#include "graphics/knGraphics.h"
#include "layers/CHexLineMesh.h"
#include "model/area/CBattleGridInfo.h"

namespace {

constexpr uint32_t kOwnColour = 0x64ffffffu;
constexpr uint32_t kOverviewColour = 0x46ffffffu;

struct SLineMeshes {
    const CMapBorderLineLayer* owner = nullptr;
    CHexLineMesh* line = nullptr;
    CHexLineMesh* overview = nullptr;
};

SLineMeshes& CityMeshes() {
    static SLineMeshes meshes;
    return meshes;
}
SLineMeshes& ProvinceMeshes() {
    static SLineMeshes meshes;
    return meshes;
}

void Publish(SLineMeshes& meshes, const CMapBorderLineLayer& layer) {
    meshes = {&layer, layer.GetLineMesh(), layer.GetOverviewLineMesh()};
}
// Only the layer that published them takes them back.
void Withdraw(SLineMeshes& meshes, const CMapBorderLineLayer& layer) {
    // A newer layer overwrites the record, so an older one destroyed later must leave it alone.
    // When the owner goes, the record is emptied and the getters return null.
    if (meshes.owner == &layer) meshes = {};
}

}  // namespace

CMapBorderLineLayer::CMapBorderLineLayer(CBattleMap* map, int kind, const std::string& texture)
    : CMapGridLayer(map), m_kind(kind) {
    if (knGraphics* device = knGraphics::GetInstance()) m_texture = device->LoadTexture(texture, true);
    m_line = std::make_unique<CHexLineMesh>(m_texture.Get(), 2, 32.0f, 0.75f, 4.0f, 1.0f);
    m_line->SetColor(kOwnColour);
    m_overviewLine = std::make_unique<CHexLineMesh>(m_texture.Get(), 2, 32.0f, 0.75f, 4.0f, 1.0f);
    m_overviewLine->SetColor(kOverviewColour);
}

CMapBorderLineLayer::~CMapBorderLineLayer() = default;

void CMapBorderLineLayer::DrawCell(CBattleGridInfo& cell) {
    if (cell.GetArea() == nullptr || m_line->GetTexture() == nullptr) return;
    const auto* display = dynamic_cast<const CBattleGridDisplay*>(cell.GetDisplay());
    if (display == nullptr) return;
    // Three of the six sides are enough: the others are shared with neighbours that draw them as
    // their own sides 0 to 2, so no line is blended twice.
    for (int side = 0; side < 3; ++side) {
        if (display->GetEdgeKind(side) == m_kind) m_line->DrawEdge(*display, side, display->GetEdgeCode(side));
    }
}

// ---- Cities ----

CMapAreaCityLayer::CMapAreaCityLayer(CBattleMap* map)
    : CMapBorderLineLayer(map, CBattleGridDisplay::kEdgeCity, "tex_line2.png") {
    Publish(CityMeshes(), *this);
}

CMapAreaCityLayer::~CMapAreaCityLayer() { Withdraw(CityMeshes(), *this); }

void CMapAreaCityLayer::Draw() {
    // Only the city layer adds this check; the province layer keeps the base class's Draw.
    if (CBattleGameMap::IsStrategicView()) return;
    CMapBorderLineLayer::Draw();
}

CHexLineMesh* CMapAreaCityLayer::GetLine() { return CityMeshes().line; }
CHexLineMesh* CMapAreaCityLayer::GetOverviewLine() { return CityMeshes().overview; }

// ---- Provinces ----

CMapAreaProvinceLayer::CMapAreaProvinceLayer(CBattleMap* map)
    : CMapBorderLineLayer(map, CBattleGridDisplay::kEdgeProvince, "tex_line1.png") {
    Publish(ProvinceMeshes(), *this);
}

CMapAreaProvinceLayer::~CMapAreaProvinceLayer() { Withdraw(ProvinceMeshes(), *this); }

CHexLineMesh* CMapAreaProvinceLayer::GetLine() { return ProvinceMeshes().line; }
CHexLineMesh* CMapAreaProvinceLayer::GetOverviewLine() { return ProvinceMeshes().overview; }
