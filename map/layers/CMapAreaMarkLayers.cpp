/*
 * Draws the marks that tell the player what can be done with an area: selection, highlight, reach,
 * attack, skill, exchange, aiming and deployment. Most layers share one spine effect per layer
 * through the effect base, advanced once per frame and then moved and drawn for each area whose
 * display carries the matching flag. The highlight fills grid cells instead, and the aimed layer
 * stretches a textured strip from the selected area to its legion's target. The flags are read
 * from the area displays; the reach layer also writes its wave time back there.
 */
#include "layers/CMapAreaMarkLayers.h"

#include <algorithm>
#include <cmath>

#include "CBattleMap.h"
#include "CKernel.h"
#include "controller/CBattleGameController.h"
#include "data/TroopTables.h"
#include "defs/CSkeletonDefinitions.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleGridDisplay.h"
#include "displays/CBattleSpineDisplay.h"
#include "graphics/knGraphics.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "text/knText.h"

namespace {

constexpr int kTextAlignCentre = 34;

bool IsPlayerFaction(const CBattleInfo* battle, const CBattleFactionInfo* faction) {
    // Two nulls don't count as a match: a battle without a player faction gives false even for a
    // legion without a faction.
    return battle != nullptr && faction != nullptr && battle->GetPlayerFaction() == faction;
}

}  // namespace

// ---- Effect base ----

CMapAreaEffectLayer::CMapAreaEffectLayer(CBattleMap* map, const char* effectName) : CMapAreaLayer(map) {
    const CKernel* kernel = CKernel::PeekInstance();
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    const SSkeletonSetting* setting = data != nullptr ? FindSkeletonSetting(*data, effectName) : nullptr;
    // Created even when the setting is missing, so the methods below use m_effect unchecked.
    m_effect = std::make_unique<CBattleSpineDisplay>(setting, 0, "", false);
}

CMapAreaEffectLayer::~CMapAreaEffectLayer() = default;

void CMapAreaEffectLayer::ShowEffectAt(const CBattleAreaInfo& area) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    if (display == nullptr) return;
    float position[3];
    display->GetPosition(position);
    ShowEffectAt(position[2], position[1]);
}

void CMapAreaEffectLayer::ShowEffectAt(float x, float y) {
    // Callers pass x first, while SetPoint takes y before x; the display's arrays keep that same
    // order, with y at index 1 and x at index 2.
    m_effect->SetPoint(0.0f, y, x);
    m_effect->Draw();
}

void CMapAreaEffectLayer::SetSkin(const std::string& skin) {
    // Layers ask for a skin while walking areas, so an unchanged one is skipped. Without a
    // skeleton the skin is handed over again on each call, even if the name is the same.
    if (skin == m_skin && m_effect->GetSkeleton() != nullptr) return;
    m_skin = skin;
    m_effect->SetSkin(skin);
}

// Call this once per frame, not per area: the effect is shared, and three calls would run it at
// triple speed.
void CMapAreaEffectLayer::AdvanceEffect(float dt) { m_effect->Update(dt); }

const CBattleLegionInfo* CMapAreaEffectLayer::PlayerSelectedLegion() const {
    const CBattleAreaInfo* selected = m_map != nullptr ? m_map->GetSelectedArea() : nullptr;
    const CBattleLegionInfo* legion = selected != nullptr ? selected->GetLegion() : nullptr;
    // A selected legion of another faction gives null, which keeps the attack and skill marks to
    // the player's own legions.
    return legion != nullptr && IsPlayerFaction(GetBattle(), legion->GetFaction()) ? legion : nullptr;
}

// ---- Selection ----

CMapAreaSelectionLayer::CMapAreaSelectionLayer(CBattleMap* map)
    : CMapAreaEffectLayer(map, "effect_selected_area") {
    // Inside a constructor the virtual call can't reach a further subclass, so the index is the
    // one known at this level.
    m_effect->SetCameraIndex(GetCameraIndex());
}

void CMapAreaSelectionLayer::OnUpdate(CKernel* /*kernel*/, float dt) { AdvanceEffect(dt); }

void CMapAreaSelectionLayer::DrawArea(CBattleAreaInfo& area) {
    const CBattleInfo* battle = GetBattle();
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    if (battle == nullptr || display == nullptr || !display->IsSelected()) return;
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    const auto enemy = [player](const CBattleFactionInfo* faction) {
        return player != nullptr && faction != nullptr && faction->IsEnemyOf(*player);
    };
    bool hostile = false;
    // A legion on the area decides alone and the owner is ignored: the player's legion on an
    // enemy's primary area still gets Style1. An empty area is hostile when it is primary and its
    // owner is an enemy.
    if (const CBattleLegionInfo* legion = area.GetLegion()) {
        hostile = enemy(legion->GetFaction());
    } else {
        hostile = area.IsPrimary() && enemy(display->GetOwnerFaction());
    }
    SetSkin(hostile ? "Style2" : "Style1");
    const float* centre = display->GetCentre();
    ShowEffectAt(centre[2], centre[1]);
}

// ---- Highlight ----

void CMapAreaHighlightLayer::DrawArea(CBattleAreaInfo& area) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    // The area's cells are filled in one colour; cells without a grid display are passed over.
    if (display == nullptr || !display->IsHighlighted()) return;
    for (const CBattleGridInfo* cell : area.GetCells()) {
        if (const auto* grid = dynamic_cast<const CBattleGridDisplay*>(cell->GetDisplay()))
            grid->DrawFill(display->GetHighlightColour());
    }
}

// ---- Reachable ----

CMapAreaReachableLayer::CMapAreaReachableLayer(CBattleMap* map)
    : CMapAreaEffectLayer(map, "effect_reachable_area") {
    m_effect->SetCameraIndex(GetCameraIndex());
}

const CBattleLegionInfo* CMapAreaReachableLayer::SelectedLegion() const {
    const CBattleAreaInfo* selected = m_map != nullptr ? m_map->GetSelectedArea() : nullptr;
    const CBattleLegionInfo* legion = selected != nullptr ? selected->GetLegion() : nullptr;
    // Unlike PlayerSelectedLegion this accepts a legion of any faction. It must have one, since
    // UpdateArea dereferences it to choose the skin.
    return legion != nullptr && legion->GetFaction() != nullptr ? legion : nullptr;
}

void CMapAreaReachableLayer::OnUpdate(CKernel* kernel, float dt) {
    // The shared effect moves on once here, ahead of the walk; in UpdateArea it would speed up
    // with the number of visible areas.
    AdvanceEffect(dt);
    CMapAreaLayer::OnUpdate(kernel, dt);
}

void CMapAreaReachableLayer::UpdateArea(CBattleAreaInfo& area, float dt) {
    const CBattleLegionInfo* legion = SelectedLegion();
    if (legion == nullptr) return;
    SetSkin(legion->GetFaction()->IsPlayer() ? "Style1" : "Style3");
    // Each reachable area keeps its own clock, which runs only while a legion is selected.
    if (CBattleAreaDisplay* display = AreaDisplay(&area); display != nullptr && display->IsReachable())
        display->SetReachWaveTime(display->GetReachWaveTime() + dt);
}

void CMapAreaReachableLayer::DrawArea(CBattleAreaInfo& area) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    const CBattleAreaDisplay* from = AreaDisplay(m_map != nullptr ? m_map->GetSelectedArea() : nullptr);
    if (SelectedLegion() == nullptr || display == nullptr || from == nullptr || !display->IsReachable())
        return;
    float a[3];
    float b[3];
    from->GetPosition(a);
    display->GetPosition(b);
    const double dx = static_cast<double>(b[2]) - a[2];
    const double dy = static_cast<double>(b[1]) - a[1];
    // The distance from the selected area is turned into the time the wave needs to get there, in
    // the same unit as the wave time.
    const double distance = std::sqrt(dx * dx + dy * dy) / kWaveSpeed;
    const double wave = display->GetReachWaveTime();
    if (wave <= distance) return;
    // The mark grows from nothing to full size within 0.05 after the wave arrives. With an arrival
    // at 0.30, a wave time of 0.32 gives scale 0.4 and 0.35 or later gives 1.
    m_effect->SetScale(static_cast<float>(std::min(1.0, (wave - distance) * 20.0)));
    ShowEffectAt(area);
}

// ---- Attackable, skillable, exchangeable, aimable ----

CMapAreaAttackableLayer::CMapAreaAttackableLayer(CBattleMap* map)
    : CMapAreaEffectLayer(map, "effect_attackable_area") {}

void CMapAreaAttackableLayer::OnUpdate(CKernel* /*kernel*/, float dt) { AdvanceEffect(dt); }

void CMapAreaAttackableLayer::DrawArea(CBattleAreaInfo& area) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    // The flag alone isn't enough: the mark also needs a selected legion of the player.
    if (display != nullptr && display->IsAttackable() && PlayerSelectedLegion() != nullptr)
        ShowEffectAt(area);
}

CMapAreaSkillableLayer::CMapAreaSkillableLayer(CBattleMap* map)
    : CMapAreaEffectLayer(map, "effect_skillable_area") {}

void CMapAreaSkillableLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    // While the layer is hidden its animation stands still and later resumes from the same point.
    if (m_visible) AdvanceEffect(dt);
}

void CMapAreaSkillableLayer::DrawArea(CBattleAreaInfo& area) {
    const auto* controller =
        m_map != nullptr ? dynamic_cast<CBattleGameController*>(m_map->GetController()) : nullptr;
    // No marks while the game controller is busy. A controller of another type casts to null and
    // doesn't hold them back.
    if (controller != nullptr && controller->IsBusy()) return;
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    if (display == nullptr || !display->IsSkillTarget() || PlayerSelectedLegion() == nullptr) return;
    // The skill table's aim type word carries the flags.
    const SSkillSetting* skill = display->GetSkill();
    // An area without a skill falls to Style2, like a skill whose bit 8 is clear.
    SetSkin(skill != nullptr && (skill->AimType & 8) != 0 ? "Style1" : "Style2");
    ShowEffectAt(area);
}

CMapAreaExchangeableLayer::CMapAreaExchangeableLayer(CBattleMap* map)
    : CMapAreaEffectLayer(map, "effect_exchange_area") {}

void CMapAreaExchangeableLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_visible) AdvanceEffect(dt);
}

void CMapAreaExchangeableLayer::DrawArea(CBattleAreaInfo& area) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    if (display != nullptr && display->IsExchangeable()) ShowEffectAt(area);
}

CMapAreaAimableLayer::CMapAreaAimableLayer(CBattleMap* map)
    : CMapAreaEffectLayer(map, "effect_aimable_area") {}

void CMapAreaAimableLayer::OnUpdate(CKernel* /*kernel*/, float dt) { AdvanceEffect(dt); }

void CMapAreaAimableLayer::DrawArea(CBattleAreaInfo& area) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    // Any selected area will do, with or without a legion on it.
    if (display != nullptr && display->IsAimable() && m_map->GetSelectedArea() != nullptr) ShowEffectAt(area);
}

// ---- Aimed ----

CMapAreaAimedLayer::CMapAreaAimedLayer(CBattleMap* map) : CMapAreaLayer(map) {
    m_texture = knGraphics::GetInstance()->LoadTexture("image_imaginary.png", true);
}

CMapAreaAimedLayer::~CMapAreaAimedLayer() = default;

void CMapAreaAimedLayer::Draw() {
    ApplyCamera(0);
    const CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return;
    // Walks all areas of the battle instead of the visible ones, so the strip is still drawn when
    // its starting area is out of view.
    for (CBattleAreaInfo* area : battle->GetAreaList()) DrawArea(*area);
}

const CBattleAreaInfo* CMapAreaAimedLayer::TargetOf(const CBattleLegionInfo& legion) {
    const CBattleAreaInfo* target =
        legion.IsGroupMode() ? legion.GetGroupTargetArea() : legion.GetTargetArea();
    // An area with id 0 counts as no target.
    return target != nullptr && target->GetId() != 0 ? target : nullptr;
}

void CMapAreaAimedLayer::DrawArea(CBattleAreaInfo& area) {
    if (m_map == nullptr || &area != m_map->GetSelectedArea()) return;
    const CBattleLegionInfo* legion = area.GetLegion();
    if (legion == nullptr || !IsPlayerFaction(GetBattle(), legion->GetFaction())) return;
    const CBattleAreaInfo* target = TargetOf(*legion);
    const CBattleAreaDisplay* from = AreaDisplay(&area);
    const CBattleAreaDisplay* to = AreaDisplay(target);
    // AreaDisplay returns null for a null area, so this also covers a legion without a target.
    if (from == nullptr || to == nullptr) return;
    float s[3];
    float t[3];
    from->GetPosition(s);
    to->GetPosition(t);
    const float dx = t[2] - s[2];
    const float dy = t[1] - s[1];
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two equal points have no direction, and the divisions below would be by zero.
    if (length <= 0.0f) return;
    // This is the strip's normal, 2 units long, so the strip is 4 wide. From (0, 0) to (30, 40)
    // the length is 50 and the offset (-1.6, 1.2), added on one side and subtracted on the other.
    const float px = -dy / length * 2.0f;
    const float py = dx / length * 2.0f;
    const float w = m_texture ? static_cast<float>(std::max(1, m_texture->GetWidth())) : 1.0f;
    knVertex quad[4];
    const float xs[4] = {s[2] + px, t[2] + px, t[2] - px, s[2] - px};
    const float ys[4] = {s[1] + py, t[1] + py, t[1] - py, s[1] - py};
    // u grows with the length in image widths, so the pattern isn't stretched: a length of 50 with
    // an image 25 wide ends at u = 2.
    const float us[4] = {0.0f, length / w, length / w, 0.0f};
    const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) quad[i] = {xs[i], ys[i], 0.0f, 0xffffffffu, us[i], vs[i]};
    knGraphics* device = knGraphics::GetInstance();
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    device->SetTexture(m_texture.Get());
    device->AddQuad(quad);
}

// ---- Embattle ----

CMapAreaEmbattleLayer::CMapAreaEmbattleLayer(CBattleMap* map)
    : CMapAreaEffectLayer(map, "effect_embattle_area"), m_text(std::make_unique<knText>()) {
    m_text->SetFont("font_text_4o");
    m_text->SetColor(0xff00ff00u);
}

CMapAreaEmbattleLayer::~CMapAreaEmbattleLayer() = default;

void CMapAreaEmbattleLayer::OnUpdate(CKernel* /*kernel*/, float dt) { AdvanceEffect(dt); }

void CMapAreaEmbattleLayer::DrawArea(CBattleAreaInfo& area) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    // Exchangeable areas are left to the exchange layer, so the two marks don't pile up on one
    // area.
    if (display == nullptr || !display->IsEmbattleable() || display->IsExchangeable()) return;
    ShowEffectAt(area);
    const CKernel* kernel = m_kernel != nullptr ? m_kernel : CKernel::PeekInstance();
    // With the battle editor value at 1, the area's embattle privilege is printed over the mark as
    // well.
    if (kernel == nullptr || kernel->GetBattleEditor() != 1) return;
    float position[3];
    display->GetPosition(position);
    m_text->SetText(std::to_string(area.GetEmbattlePrivilege()).c_str());
    // The y goes in as negated depth while the draw call's own y stays 0. The text object is
    // shared, so text and depth are set anew for each area.
    m_text->SetDepth(-position[1]);
    m_text->DrawTextScaled(kTextAlignCentre, position[2], 0.0f, 1.0f);
}
