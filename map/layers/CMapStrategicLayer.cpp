/*
 * Steps the strategy's arrows through new, waiting, growing and done, builds their ribbon strips
 * and draws them with the fight marks and legion icons. OnUpdate owns the timing: it advances
 * state, timer and growth and calls BuildArrow when the shape or the width has changed. BuildArrow
 * leaves the strip and its tip relative to the starting area, and Draw adds that area's anchor,
 * read anew at each draw. The arrows live in the strategy's node list, so both methods change
 * shared objects and give up when the strategy, battle or camera is missing.
 */
#include "layers/CMapStrategicLayer.h"

#include <cmath>

#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CGameStrategy.h"
#include "CKernel.h"
#include "StrategyArrows.h"
#include "anim/CUI_ANIM.h"
#include "controller/CBattleGameController.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "graphics/knGraphics.h"
#include "image/knImage.h"
#include "layers/GridRibbon.h"
#include "layers/MapDisplaySettings.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "systems/CCommonRes.h"

namespace {

// One curve serves both the growth of the strip and the fading of the legion icon, so the two keep
// in step.
constexpr int kEaseGrow = 3;
constexpr int kEasePop = 23;
constexpr float kWait = 0.2f;
// Tied to the factor 2.0 in OnUpdate, which is 1 / 0.5; a change here needs the same change there.
constexpr float kGrowTime = 0.5f;
// The kept scale moves only when this step is reached, so a slow zoom adds up against the last
// built size until a rebuild is due.
constexpr float kRebuildStep = 0.0001f;

CCommonRes* Res(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
}

// The area's anchor as (map X, map Y); false without its display.
bool Anchor(CBattleInfo& battle, int areaId, SPointF& out) {
    CBattleAreaInfo* area = battle.GetArea(areaId);
    const auto* display = area != nullptr ? dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
    if (display == nullptr) return false;
    float point[3];
    display->GetAnchorPoint(point);
    // Of the three values the display fills in, the third serves as map X and the second as map Y;
    // the first is not used.
    out = {point[2], point[1]};
    return true;
}

// Null for an id of zero or less, for an id the battle does not know and for a display of another
// type, so callers need just one test.
CBattleLegionDisplay* LegionDisplay(CBattleInfo& battle, int legionId) {
    CBattleLegionInfo* legion = legionId > 0 ? battle.GetLegion(legionId) : nullptr;
    return legion != nullptr ? dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay()) : nullptr;
}

}  // namespace

SStrategicSizes StrategicSizes(float z) {
    // The content scale is read on the first call and kept from then on; a scale of zero or less
    // counts as 1, which makes u 0.5.
    static const float u = 0.5f / (knGraphics::GetContentScale() > 0.0f ? knGraphics::GetContentScale() : 1.0f);
    const SMapDisplaySettings& settings = SMapDisplaySettings::Get();
    SStrategicSizes sizes;
    if (z > 0.0f) sizes.raw = settings.StrategicBaseSize / u / z;
    // The blend setting draws the size toward 1: a raw size of 3 with a blend of 0.5 gives 2, a
    // blend of 0 gives 1 and a blend of 1 leaves the raw size.
    sizes.blended = 1.0f + (sizes.raw - 1.0f) * settings.StrategicZoomBlend;
    return sizes;
}

std::vector<SStrategyArrowNode>* CMapStrategicLayer::Nodes() const {
    CGameStrategy* strategy = CGameStrategy::GetInstance();
    return strategy != nullptr ? &strategy->GetArrowNodes() : nullptr;
}

// Arrows are animated when the computer plays for the player, by auto mode or by faction;
// otherwise OnUpdate puts them down finished. The map must be set.
bool CMapStrategicLayer::AnimationPermitted() const {
    const auto* controller = dynamic_cast<const CBattleGameController*>(m_map->GetController());
    const CBattleInfo* battle = m_map->GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (controller == nullptr || player == nullptr) return false;
    return controller->IsAutoMode() || controller->IsComputerFaction(player);
}

// Needs a map with a battle, which OnUpdate has checked. The icon is hidden and the old strip
// dropped before any early return, so a fight mark or an arrow without anchors is left with no
// stale shape.
void CMapStrategicLayer::BuildArrow(SStrategyArrow& arrow, float width) {
    CBattleInfo& battle = *m_map->GetBattle();
    if (CBattleLegionDisplay* legion = LegionDisplay(battle, arrow.LegionId)) legion->SetStrategicAlpha(0.0f);
    arrow.Strip.clear();
    if (arrow.Kind != SStrategyArrow::kArrow) return;
    SPointF from, to;
    if (!Anchor(battle, arrow.FromAreaId, from) || !Anchor(battle, arrow.ToAreaId, to)) {
        arrow.PathEnd = {0.0f, 0.0f};
        return;
    }
    arrow.Start = from;
    arrow.Vector = {to.X - from.X, to.Y - from.Y};
    if (CBattleLegionInfo* legion = arrow.LegionId > 0 ? battle.GetLegion(arrow.LegionId) : nullptr) {
        // Bit 0 is set for a move to lower X and bit 1 for a move to higher Y; a component of zero
        // leaves its bit alone. A vector of (-40, 30) turns 0 into 1 and then 3.
        int dir = legion->GetDir();
        if (arrow.Vector.X > 0.0f) dir &= ~1;
        if (arrow.Vector.X < 0.0f) dir |= 1;
        if (arrow.Vector.Y < 0.0f) dir &= ~2;
        if (arrow.Vector.Y > 0.0f) dir |= 2;
        legion->SetDir(dir);
    }
    CCommonRes* res = Res(m_kernel);
    knImage* image = res != nullptr ? res->GetImage("anno_arrow.png") : nullptr;
    // With nothing grown yet the tip stays at the start, so the icon waits on the area the arrow
    // leaves.
    if (arrow.Growth < 0.0001f || image == nullptr) {
        arrow.PathEnd = {0.0f, 0.0f};
        return;
    }
    const float grown = UI_ANIM::EaseValue(kEaseGrow, arrow.Growth);
    // The ribbon starts at the origin, not at the area, so the returned tip and the strip are both
    // offsets from the start.
    arrow.PathEnd = BuildRibbonStrip(*image, {0.0f, 0.0f}, arrow.Vector, arrow.Bend, grown, width, arrow.Strip);
}

void CMapStrategicLayer::OnUpdate(CKernel* kernel, float dt) {
    if (!m_visible || m_map == nullptr) return;
    CMapLayer::OnUpdate(kernel, dt);
    const SMapDisplaySettings& settings = SMapDisplaySettings::Get();
    CEntityCamera* camera = m_map->GetCamera();
    if (settings.StrategicArrowsEnabled == 0 || camera == nullptr) return;
    camera->ApplyCamera(1);
    std::vector<SStrategyArrowNode>* nodes = Nodes();
    if (m_map->GetBattle() == nullptr || nodes == nullptr) return;

    const float scale = StrategicSizes(camera->GetZoom() * camera->GetTiltCos()).blended;
    // The first update counts as rescaled, whatever the scale, because there is no earlier size to
    // compare with.
    const bool rescaled = !m_hasScale || std::fabs(scale - m_arrowScale) >= kRebuildStep;
    if (rescaled) {
        m_arrowScale = scale;
        m_hasScale = true;
    }
    const float width = m_arrowScale * settings.StrategicArrowScale;
    const bool animate = settings.StrategyArrowAnimation && AnimationPermitted();
    for (SStrategyArrowNode& node : *nodes) {
        for (SStrategyArrow& arrow : node.Arrows) {
            if (!animate) {
                // Once an arrow is done at full growth only a new scale brings it back here, which
                // avoids a rebuild per frame. An arrow caught halfway when animation ends is
                // completed at once.
                if (arrow.State != SStrategyArrow::kDone || arrow.Growth != 1.0f || rescaled) {
                    arrow.Growth = 1.0f;
                    arrow.State = SStrategyArrow::kDone;
                    BuildArrow(arrow, width);
                }
                continue;
            }
            switch (arrow.State) {
                case SStrategyArrow::kNew:
                    // Draw passes over new arrows, so this build, which also turns the legion,
                    // comes before the arrow's first appearance.
                    BuildArrow(arrow, width);
                    arrow.State = SStrategyArrow::kWaiting;
                    arrow.Timer = 0.0f;
                    break;
                case SStrategyArrow::kWaiting:
                    arrow.Timer += dt;
                    if (arrow.Timer >= kWait) {
                        arrow.State = SStrategyArrow::kGrowing;
                        arrow.Timer = 0.0f;
                    }
                    break;
                case SStrategyArrow::kGrowing:
                    arrow.Timer += dt;
                    if (arrow.Timer < kGrowTime) {
                        // Growth runs from 0 to 1 over kGrowTime: 0.25 s on the timer gives 0.5.
                        arrow.Growth = 2.0f * arrow.Timer;
                    } else {
                        arrow.Growth = 1.0f;
                        arrow.State = SStrategyArrow::kDone;
                    }
                    BuildArrow(arrow, width);
                    break;
                default:
                    if (rescaled) BuildArrow(arrow, width);
                    break;
            }
        }
    }
}

void CMapStrategicLayer::Draw() {
    const SMapDisplaySettings& settings = SMapDisplaySettings::Get();
    CEntityCamera* camera = m_map != nullptr ? m_map->GetCamera() : nullptr;
    CBattleInfo* battle = m_map != nullptr ? m_map->GetBattle() : nullptr;
    std::vector<SStrategyArrowNode>* nodes = Nodes();
    CCommonRes* res = Res(m_kernel);
    if (settings.StrategicArrowsEnabled == 0 || camera == nullptr || battle == nullptr || nodes == nullptr ||
        res == nullptr)
        return;
    camera->ApplyCamera(1);
    for (SStrategyArrowNode& node : *nodes) {
        // A skipped node is still advanced and built by OnUpdate; it is just not drawn.
        if (node.Skip) continue;
        for (SStrategyArrow& arrow : node.Arrows) {
            if (arrow.State == SStrategyArrow::kNew) continue;
            SPointF from, to;
            if (!Anchor(*battle, arrow.FromAreaId, from) || !Anchor(*battle, arrow.ToAreaId, to)) continue;
            if (arrow.Kind == SStrategyArrow::kFight) {
                knImage* image = res->GetImage("anno_fight_red.png");
                if (image == nullptr) continue;
                const float s = settings.StrategicArrowScale * 1.5f * UI_ANIM::EaseValue(kEasePop, arrow.Growth);
                image->SetHotSpot(image->GetSrcW() * 0.5f, image->GetSrcH() * 0.5f);
                image->SetDepth(0.0f);
                // The fight mark stands halfway between the areas: anchors (100, 200) and (300,
                // 400) put it at (200, 300).
                image->RenderRotated((from.X + to.X) * 0.5f, (from.Y + to.Y) * 0.5f, 0.0f, s, s);
                continue;
            }
            knImage* image = res->GetImage("anno_arrow.png");
            if (image != nullptr && !arrow.Strip.empty()) {
                // The copy takes the offset and colour so that the stored strip stays relative;
                // adding to the strip itself would shift it further with each draw. The member
                // keeps its memory between arrows.
                m_scratch = arrow.Strip;
                for (knVertex& v : m_scratch) {
                    v.x += from.X;
                    v.y += from.Y;
                    v.colour = arrow.Colour;
                }
                image->RenderQuads(m_scratch.data(), static_cast<int>(m_scratch.size() / 4));
            }
            CBattleLegionDisplay* legion = LegionDisplay(*battle, arrow.LegionId);
            if (legion == nullptr) continue;
            legion->SetStrategicShown(true);
            legion->SetStrategicPosition(arrow.PathEnd.X + from.X, arrow.PathEnd.Y + from.Y);
            // The icon fades in during the wait and out again while the arrow grows. This sets the
            // final alpha after BuildArrow has put it to 0 in the update.
            if (arrow.State == SStrategyArrow::kWaiting)
                legion->SetStrategicAlpha(UI_ANIM::EaseValue(kEasePop, arrow.Timer / kWait));
            else if (arrow.State == SStrategyArrow::kGrowing)
                legion->SetStrategicAlpha(1.0f - UI_ANIM::EaseValue(kEaseGrow, arrow.Growth));
            else
                legion->SetStrategicAlpha(0.0f);
        }
    }
}
