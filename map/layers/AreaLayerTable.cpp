/*
 * Creates an area layer from its name. A constant table pairs names with instances of one template
 * function; CreateAreaLayer searches it and hands the new layer to the caller, who owns it. A
 * layer class can be created here once it has a row.
 */
#include <memory>
#include <string>

#include "layers/CMapAreaBuffLayer.h"
#include "layers/CMapAreaCountrySymbolLayer.h"
#include "layers/CMapAreaFactionBorderLayer.h"
#include "layers/CMapAreaKeySymbolLayer.h"
#include "layers/CMapAreaLayer.h"
#include "layers/CMapAreaMarkLayers.h"
#include "layers/CMapAreaStatusLayers.h"

namespace {

using Creator = std::unique_ptr<CMapLayer> (*)(CBattleMap* map);

// Gives the layer classes creators of one signature, so that a plain function pointer fits in the
// table. T must derive from CMapLayer and be constructible from a map pointer.
template <class T>
std::unique_ptr<CMapLayer> Make(CBattleMap* map) {
    return std::make_unique<T>(map);
}

struct SRow {
    const char* name;
    Creator create;
};

constexpr SRow kRows[] = {
    {"MapAreaDisabledLayer", Make<CMapAreaDisabledLayer>},
    {"MapAreaLockedLayer", Make<CMapAreaLockedLayer>},
    {"MapAreaFactionFillLayer", Make<CMapAreaFactionFillLayer>},
    {"MapAreaFactionBorderLayer", Make<CMapAreaFactionBorderLayer>},
    {"MapAreaHighlightLayer", Make<CMapAreaHighlightLayer>},
    {"MapAreaAimedLayer", Make<CMapAreaAimedLayer>},
    {"MapAreaReachableLayer", Make<CMapAreaReachableLayer>},
    {"MapAreaKeySymbolLayer", Make<CMapAreaKeySymbolLayer>},
    {"MapAreaBuffLayer", Make<CMapAreaBuffLayer>},
    {"MapAreaEmbattleLayer", Make<CMapAreaEmbattleLayer>},
    {"MapAreaCountrySymbolLayer", Make<CMapAreaCountrySymbolLayer>},
    {"MapAreaAimableLayer", Make<CMapAreaAimableLayer>},
    {"MapAreaAttackableLayer", Make<CMapAreaAttackableLayer>},
    {"MapAreaSkillableLayer", Make<CMapAreaSkillableLayer>},
    {"MapAreaExchangeableLayer", Make<CMapAreaExchangeableLayer>},
    {"MapAreaSelectionLayer", Make<CMapAreaSelectionLayer>},
};

}  // namespace

// The match is exact and case-sensitive; an unknown name gives null, which the caller has to
// expect.
std::unique_ptr<CMapLayer> CreateAreaLayer(CBattleMap* map, const std::string& name) {
    for (const SRow& row : kRows) {
        if (name == row.name) return row.create(map);
    }
    return nullptr;
}
