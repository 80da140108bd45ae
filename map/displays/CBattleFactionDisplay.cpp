/*
 * Keeps a faction's flag and its standing toward the player up to date, and measures the land the
 * faction holds. OnRefresh does the first part while the symbol layer is visible. GetScreenBounds
 * builds on GetAreaBounds, which scans the battle's areas afresh on each call, so nothing is
 * cached between them.
 */
#include "displays/CBattleFactionDisplay.h"

#include <algorithm>
#include <vector>

#include "CKernel.h"
#include "ILayer.h"
#include "controller/EBattleEvent.h"
#include "data/MapTables.h"
#include "defs/CSkeletonDefinitions.h"
#include "displays/CBattleSpineDisplay.h"
#include "displays/CDisplayRefreshQueue.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/IBattleView.h"
#include "ports/ICameraEntity.h"
#include "util/StringUtils.h"

namespace {

constexpr int kBattleEditor = 1;
constexpr float kHalfCellWidth = 55.0f;
constexpr float kHalfCellHeight = 64.0f;

// The first layer with the symbol layer's name decides. With no view, no layer list or no such
// layer, the answer is false and the refresh skips the flag work.
bool SymbolLayerShown() {
    const IBattleView* view = IBattleView::GetCurrent();
    std::vector<IBattleView::SLayer> layers;
    if (view == nullptr || !view->GetMapLayers(layers)) return false;
    for (const IBattleView::SLayer& entry : layers) {
        if (entry.name != CBattleFactionDisplay::kSymbolLayer) continue;
        const auto* layer = dynamic_cast<const ILayer*>(entry.layer);
        return layer != nullptr && layer->IsVisible();
    }
    return false;
}

}  // namespace

CBattleFactionDisplay::CBattleFactionDisplay(CBattleFactionInfo& faction) : m_faction(&faction) {}

CBattleFactionDisplay::~CBattleFactionDisplay() = default;

void CBattleFactionDisplay::OnRefresh() {
    if (CDisplayRefreshQueue::GetCurrent() == nullptr) return;
    CBattleInfo& battle = m_faction->GetBattle();
    IBattleHost& host = battle.GetHost();
    if (SymbolLayerShown()) {
        CBattleFactionInfo* player = battle.GetPlayerFaction();
        CBattleFactionInfo* playerLeader = player != nullptr ? player->GetMasterFaction() : nullptr;
        CBattleFactionInfo* leader = m_faction->GetMasterFaction();
        // Standing is taken between the two master factions, so a subordinate shows its leader's
        // relation. When no relation is found, the agreement and favor from the last refresh stay.
        if (battle.GetMode() == EGameMode::kConquest && host.GetEditorMode() != kBattleEditor &&
            playerLeader != nullptr && leader != nullptr) {
            if (const SBattleRelation* relation =
                    battle.GetRelation(leader->GetId(), playerLeader->GetId())) {
                m_agreement = relation->Agreement;
                m_favor = relation->Favor;
            }
            if (host.HasGameController()) m_favorChange = host.GetFavorChange(*leader, *playerLeader);
        }
        // The flag is built at the first refresh that finds the layer visible and is kept
        // afterwards; later refreshes change just its skin. GetFlag returns null until then.
        if (!m_flag) {
            m_flag = std::make_unique<CBattleSpineDisplay>(FindSkeletonSetting(battle.GetData(), "flag"), 90,
                                                           "", true);
        }
        if (const SCountrySetting* country = m_faction->GetCountry())
            m_flag->SetSkin(StrFormat("Style%d", country->Style));
    }
    // This runs even when the symbol layer is hidden. The null test keeps two missing factions
    // from comparing as equal.
    if (battle.GetPlayerFaction() != nullptr && battle.GetPlayerFaction() == battle.GetCurrentFaction())
        host.NotifyObservers(BattleEvent::kPlansChanged, nullptr);
}

SDisplayRect CBattleFactionDisplay::GetAreaBounds() const {
    bool any = false;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    for (const CBattleAreaInfo* area : m_faction->GetBattle().GetAreaList()) {
        if (area->GetFactionId() != m_faction->GetId()) continue;
        for (const CBattleGridInfo* cell : area->GetCells()) {
            const SBattlePointF c = cell->GetCenter();
            // The first cell seeds all four limits. Starting from zero instead would stretch the
            // box to the map's origin.
            if (!any) {
                minX = maxX = c.X;
                minY = maxY = c.Y;
                any = true;
            }
            minX = std::min(minX, c.X);
            maxX = std::max(maxX, c.X);
            minY = std::min(minY, c.Y);
            maxY = std::max(maxY, c.Y);
        }
    }
    if (!any) return {};
    // The limits are cell centres, so each side is padded. A single cell centred at (100, 200)
    // gives x 45, y 136, width 110 and height 128.
    return {minX - kHalfCellWidth, minY - kHalfCellHeight, maxX - minX + 2 * kHalfCellWidth,
            maxY - minY + 2 * kHalfCellHeight};
}

// The offsets move the whole box, while the shrink values pull in just the right and bottom edges:
// width 110 with shrinkX 10 leaves 100 before conversion.
SDisplayRect CBattleFactionDisplay::GetScreenBounds(float offsetX, float offsetY, float shrinkX,
                                                    float shrinkY) const {
    const SDisplayRect r = GetAreaBounds();
    float x0 = r.x + offsetX, y0 = r.y + offsetY;
    float x1 = r.x + offsetX + r.width - shrinkX, y1 = r.y + offsetY + r.height - shrinkY;
    if (const CKernel* kernel = CKernel::PeekInstance()) {
        // Both corners are converted and the size is taken from their difference, so it follows
        // the camera. Without a camera the result stays in map coordinates.
        if (const auto* camera = dynamic_cast<const ICameraEntity*>(kernel->GetCamera())) {
            camera->WorldToScreen(x0, y0);
            camera->WorldToScreen(x1, y1);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
