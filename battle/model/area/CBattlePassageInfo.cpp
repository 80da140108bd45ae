/*
 * Turns a link between two cells into a row of marker positions along a bent curve. LoadFromArgs
 * sets the offsets, curvature and style, then RebuildDots lays the dots out. The setters do not
 * rebuild anything, so RebuildDots has to be called after them for a change to show in the dots.
 */
#include "model/area/CBattlePassageInfo.h"

#include <cmath>
#include <cstdio>

#include "Game.pb.h"
#include "model/CBattleInfo.h"
#include "model/IBattleDisplay.h"
#include "model/area/CBattleGridInfo.h"
#include "util/CBezierCurve.h"

namespace pb = Game::ProtoBuf;

namespace {

// At most this many dots (15 000 pixels of passage at the least spacing),
// whatever a damaged record asks for.
constexpr int kMaxDots = 1000;

}  // namespace

CBattlePassageInfo::CBattlePassageInfo(CBattleInfo& battle, int sourceCellId, int targetCellId)
    : m_battle(battle), m_source(battle.GetGrid(sourceCellId)), m_target(battle.GetGrid(targetCellId)) {
    // m_style is still 0 here, and SetStyle(0) returns early, so a record without a style keeps
    // this image.
    LoadMarker("edot1.png");
}

CBattlePassageInfo* CBattlePassageInfo::Create(CBattleInfo& battle, int sourceCellId, int targetCellId) {
    return battle.AddPassage(std::make_unique<CBattlePassageInfo>(battle, sourceCellId, targetCellId));
}

// Name and width change together and only on success, so a failed load leaves the previous pair
// usable.
bool CBattlePassageInfo::LoadMarker(const std::string& name) {
    IBattleDisplayFactory* displays = m_battle.GetDisplayFactory();
    float width = 0.0f;
    if (displays == nullptr || !displays->FindImageWidth(name, &width)) {
        return false;
    }
    m_marker = name;
    m_markerWidth = width;
    return true;
}

void CBattlePassageInfo::LoadFromArgs(const pb::BattlePassageArgs& args) {
    SetOffsets({args.srcoffsetx(), args.srcoffsety()}, {args.taroffsetx(), args.taroffsety()});
    m_curvature = args.curvature();
    SetStyle(args.style());
    // Comes last because the spacing depends on the marker width that the style brings.
    RebuildDots();
}

void CBattlePassageInfo::SaveToArgs(pb::BattlePassageArgs* args) const {
    if (m_source != nullptr) args->set_srcgridid(m_source->GetId());
    if (m_target != nullptr) args->set_targridid(m_target->GetId());
    if (m_sourceOffset.X != 0) args->set_srcoffsetx(m_sourceOffset.X);
    if (m_sourceOffset.Y != 0) args->set_srcoffsety(m_sourceOffset.Y);
    if (m_targetOffset.X != 0) args->set_taroffsetx(m_targetOffset.X);
    if (m_targetOffset.Y != 0) args->set_taroffsety(m_targetOffset.Y);
    if (m_curvature != 0) args->set_curvature(m_curvature);
    if (m_style != 0) args->set_style(m_style);
}

bool CBattlePassageInfo::Joins(int cellA, int cellB) const {
    if (m_source == nullptr || m_target == nullptr) {
        return false;
    }
    const int source = m_source->GetId();
    const int target = m_target->GetId();
    return (source == cellA && target == cellB) || (source == cellB && target == cellA);
}

void CBattlePassageInfo::SetOffsets(SBattlePoint source, SBattlePoint target) {
    m_sourceOffset = source;
    m_targetOffset = target;
}

void CBattlePassageInfo::SetStyle(int style) {
    if (style == m_style) {
        return;
    }
    // The style is kept even when its image is not found, so it is still saved.
    m_style = style;
    char name[32];
    std::snprintf(name, sizeof(name), "edot%d.png", style);
    LoadMarker(name);
}

void CBattlePassageInfo::RebuildDots() {
    m_dots.clear();
    // A marker name is set only after a display factory has found the image, which is why the
    // factory is used below without a null test.
    if (m_marker.empty() || m_source == nullptr || m_target == nullptr) {
        return;
    }
    const SBattlePointF sourceCenter = m_source->GetCenter();
    const SBattlePointF targetCenter = m_target->GetCenter();
    const SBattlePointF start = {sourceCenter.X + static_cast<float>(m_sourceOffset.X),
                                 sourceCenter.Y + static_cast<float>(m_sourceOffset.Y)};
    const SBattlePointF end = {targetCenter.X + static_cast<float>(m_targetOffset.X),
                               targetCenter.Y + static_cast<float>(m_targetOffset.Y)};
    const float dx = end.X - start.X;
    const float dy = end.Y - start.Y;
    // The control point lies off the middle of the line, at right angles to it, by curvature / 200
    // of its length. From (0, 0) to (100, 0), curvature 100 puts it at (50, 50); 0 gives a
    // straight line.
    const float bend = static_cast<float>(m_curvature) / 200.0f;
    const SBattlePointF control = {start.X + dx / 2.0f - bend * dy, start.Y + dy / 2.0f + bend * dx};
    const CBezierCurve curve(start, control, control, end);
    const double length = curve.GetLength();

    const float scale = m_battle.GetDisplayFactory()->GetDisplayScale();
    // The scaled width is cut to whole pixels before the gap of 5 is added: 15 at scale 0.5 gives
    // 7 + 5 = 12.
    const double spacing = static_cast<double>(static_cast<int>(m_markerWidth * scale)) + 5.0;
    if (!(spacing > 0.0) || !std::isfinite(length)) {
        return;
    }
    // Length 100 at spacing 12 gives 8 dots, set 12.5 apart from 0 to 87.5. The first is at the
    // start and none is at the end. A curve shorter than one spacing gets no dots.
    const double count = std::floor(length / spacing);
    const int dots = count > kMaxDots ? kMaxDots : static_cast<int>(count);
    for (int i = 0; i < dots; ++i) {
        const double at = length * i / dots;
        // Equal steps of the curve parameter would space the dots unevenly on a bend, so the
        // parameter is looked up from the distance.
        const double t = curve.ParameterAtLength(at, static_cast<double>(i) / dots);
        m_dots.push_back(curve.PointAt(t));
    }
}
