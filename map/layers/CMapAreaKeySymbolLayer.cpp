/*
 * Shows animated markers on areas and on the legions standing in them. One effect per marker kind
 * is shared by the whole map: OnUpdate advances each once per frame, and DrawArea moves it to a
 * spot and draws it there, as often as needed. Markers of one kind therefore run in step. The
 * base's Draw supplies the areas.
 */
#include "layers/CMapAreaKeySymbolLayer.h"

#include "CKernel.h"
#include "defs/CSkeletonDefinitions.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "displays/CBattleSpineDisplay.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

constexpr int kHintBit = 2;
constexpr int kWarnBit = 4;

}  // namespace

// The order must match EEffect, since the constructor fills m_effects by this index and Show reads
// it by the enum.
const char* const CMapAreaKeySymbolLayer::kEffectNames[kEffectCount] = {
    "effect_key_area",   "effect_hint_area",   "effect_warn_area",   "effect_hint_treasure",
    "effect_key_legion", "effect_hint_legion", "effect_warn_legion", "effect_idle_legion",
};

CMapAreaKeySymbolLayer::CMapAreaKeySymbolLayer(CBattleMap* map) : CMapAreaLayer(map) {
    const CKernel* kernel = CKernel::PeekInstance();
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    for (int i = 0; i < kEffectCount; ++i) {
        const SSkeletonSetting* setting =
            data != nullptr ? FindSkeletonSetting(*data, kEffectNames[i]) : nullptr;
        // An effect is created even when its setting isn't found, which lets Show dereference the
        // slot unchecked.
        m_effects[static_cast<size_t>(i)] = std::make_unique<CBattleSpineDisplay>(setting, 0, "", false);
    }
}

CMapAreaKeySymbolLayer::~CMapAreaKeySymbolLayer() = default;

void CMapAreaKeySymbolLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    for (auto& effect : m_effects) effect->Update(dt);
}

void CMapAreaKeySymbolLayer::Show(EEffect which, const float position[3]) {
    CBattleSpineDisplay& effect = *m_effects[which];
    // Positions hold y at index 1 and x at index 2; index 0 is dropped and 0 passed in its place.
    effect.SetPoint(0.0f, position[1], position[2]);
    effect.Draw();
}

void CMapAreaKeySymbolLayer::DrawArea(CBattleAreaInfo& area) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    if (display == nullptr || area.GetStatus() != 0) return;
    float position[3];
    display->GetPosition(position);
    // One state marker at most, key before hint before warning. An area with both bits set shows
    // the hint; the treasure marker below is independent and may join it.
    if (display->IsKey()) {
        Show(kKeyArea, position);
    } else if ((display->GetSymbolFlags() & kHintBit) != 0) {
        Show(kHintArea, position);
    } else if ((display->GetSymbolFlags() & kWarnBit) != 0) {
        Show(kWarnArea, position);
    }
    if (display->HasTreasure()) Show(kHintTreasure, position);

    const CBattleLegionInfo* legion = area.GetLegion();
    const auto* legionDisplay =
        legion != nullptr ? dynamic_cast<const CBattleLegionDisplay*>(legion->GetDisplay()) : nullptr;
    if (legionDisplay == nullptr) return;
    float point[3];
    legionDisplay->GetPoint(point);
    // A legion on the march shows no marker until it stands at its anchor.
    const SBattlePoint anchor = area.GetCenterPos();
    // The comparison is exact, so even a fraction of a unit off the anchor hides the legion's
    // markers, the idle one included.
    if (point[1] != static_cast<float>(anchor.Y) || point[2] != static_cast<float>(anchor.X)) return;
    if (legion->IsKey()) {
        Show(kKeyLegion, point);
    } else if (legion->HasSymbol(kHintBit)) {
        Show(kHintLegion, point);
    } else if (legion->HasSymbol(kWarnBit)) {
        Show(kWarnLegion, point);
    }
    const CBattleFactionInfo* faction = legion->GetFaction();
    const CBattleInfo* battle = GetBattle();
    // Idle: the player's legion on its turn that can still march or attack.
    const bool idle = legion->GetMobility() > 0 || legion->CanAttack();
    // Idle is tested apart from the chain above, so a key legion can carry both markers.
    if (battle != nullptr && faction != nullptr && faction == battle->GetCurrentFaction() &&
        faction->IsPlayer() && idle)
        Show(kIdleLegion, point);
}
