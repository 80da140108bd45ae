// CElement: measure, arrange and the transform pass.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "CElement.h"
#include "CGuiManager.h"
#include "base/knLog.h"

namespace {

// The width, height and margin setters ignore a smaller change. They compare with the stored
// value, so slow drift still registers once its sum reaches this.
constexpr float kSetterEpsilon = 0.001f;
// Doubles as the zero test for skew, rotation and the divisors a and d in UpdateWorldMatrix.
constexpr float kMatrixEpsilon = 0.0001f;
constexpr float kSkewLimit = 1e8f;
// Resize-by-children elements first arrange their children in at least this room.
constexpr float kResizeRoom = 1024.0f;

// Sizes compare bitwise, so that a NaN equals the same NaN.
bool SameSize(const knVec2& a, const knVec2& b) {
    // With a plain ==, a NaN room would never match itself and the early returns in Measure and
    // Arrange would never be taken for it. The price is that 0.0 and -0.0 differ, which only
    // repeats a pass.
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

// The measure constraint of one axis: the maximum when c exceeds it (or the
// minimum when that exceeds the maximum), else the larger of c and the minimum.
float LimitConstraint(float c, float minimum, float maximum) {
    // With limits 80 to 300, c = 500 gives 300 and c = 50 gives 80. A NaN c fails both comparisons
    // and yields the minimum.
    if (c > maximum) return minimum > maximum ? minimum : maximum;
    return std::max(minimum, c);
}

// max(minimum, min(value, maximum)): the minimum wins over the maximum.
float Clamp(float value, float minimum, float maximum) { return std::max(minimum, std::min(value, maximum)); }

// child then parent.
knMtx32 Compose(const knMtx32& m, const knMtx32& p) {
    // Points are row vectors, so m's translation also passes through p's linear part: m.tx = 10
    // under a parent with scale 2 and tx = 5 lands at 10 * 2 + 5 = 25. Swapping the arguments
    // gives a different matrix.
    knMtx32 r;
    r.a = m.a * p.a + m.b * p.c;
    r.b = m.a * p.b + m.b * p.d;
    r.c = m.c * p.a + m.d * p.c;
    r.d = m.c * p.b + m.d * p.d;
    r.tx = m.tx * p.a + m.ty * p.c + p.tx;
    r.ty = m.tx * p.b + m.ty * p.d + p.ty;
    return r;
}

// One threshold serves both the linear terms and the translation. A NaN difference fails the
// comparison and counts as no change.
bool MatrixChanged(const knMtx32& a, const knMtx32& b) {
    const float da[6] = {a.a, a.b, a.c, a.d, a.tx, a.ty};
    const float db[6] = {b.a, b.b, b.c, b.d, b.tx, b.ty};
    for (int i = 0; i < 6; ++i) {
        if (std::fabs(da[i] - db[i]) >= kMatrixEpsilon) return true;
    }
    return false;
}

knMtx32 Translation(float x, float y) {
    knMtx32 m;
    m.tx = x;
    m.ty = y;
    return m;
}

}  // namespace

// ---- Dirty flags ----

void CElement::SetLayoutDirty() {
    m_measureDirty = true;
    m_arrangeDirty = true;
    // The climb stops at the first ancestor with both flags set, taking those above it as already
    // marked. CollapseLayout marks children without their ancestors, so a change deeper than a
    // collapsed child stops at that child and does not wake the visible tree.
    for (CElement* p = m_parent; p != nullptr && !(p->m_measureDirty && p->m_arrangeDirty); p = p->m_parent) {
        p->m_measureDirty = true;
        p->m_arrangeDirty = true;
    }
    ClearMarkersBelow(true);
}

// For changes that move an element in its room but leave its measured size valid; the measure
// flags stay as they are.
void CElement::MarkArrangeDirtyUp() {
    m_arrangeDirty = true;
    for (CElement* p = m_parent; p != nullptr && !p->m_arrangeDirty; p = p->m_parent)
        p->m_arrangeDirty = true;
}

void CElement::ClearMarkersBelow(bool measuredToo) {
    // Must be read before m_measured is cleared on the next line. When both markers are cleared,
    // an element without m_measured ends the walk, as its subtree is taken to be cleared already;
    // when only m_arranged is cleared, the whole subtree is visited.
    const bool descend = m_measured || !measuredToo;
    if (measuredToo) m_measured = false;
    m_arranged = false;
    if (!descend) return;
    for (const std::unique_ptr<CElement>& child : m_children) {
        if (!measuredToo || child->m_measured) child->ClearMarkersBelow(measuredToo);
    }
}

// ---- Setters ----

void CElement::SetWidth(float width) {
    // NaN means automatic. Without this test, setting automatic again would dirty the chain each
    // time, because a NaN difference never compares below the epsilon. A switch between NaN and a
    // number passes both tests and is stored.
    if (std::isnan(m_width) && std::isnan(width)) return;
    if (!std::isnan(m_width) && !std::isnan(width) && std::fabs(m_width - width) < kSetterEpsilon) return;
    m_width = width;
    SetLayoutDirty();
}

void CElement::SetHeight(float height) {
    if (std::isnan(m_height) && std::isnan(height)) return;
    if (!std::isnan(m_height) && !std::isnan(height) && std::fabs(m_height - height) < kSetterEpsilon) return;
    m_height = height;
    SetLayoutDirty();
}

// Unlike SetWidth and SetHeight, this dirties the chain even when the values are unchanged, so
// avoid calling it every frame with the same size.
void CElement::SetSize(float width, float height) {
    m_width = width;
    m_height = height;
    SetLayoutDirty();
}

void CElement::SetMinSize(float width, float height) {
    m_minWidth = width;
    m_minHeight = height;
    SetLayoutDirty();
}

void CElement::SetMaxSize(float width, float height) {
    m_maxWidth = width;
    m_maxHeight = height;
    SetLayoutDirty();
}

void CElement::SetMargin(const SGuiEdges& margin) {
    if (std::fabs(m_margin.left - margin.left) < kSetterEpsilon &&
        std::fabs(m_margin.top - margin.top) < kSetterEpsilon &&
        std::fabs(m_margin.right - margin.right) < kSetterEpsilon &&
        std::fabs(m_margin.bottom - margin.bottom) < kSetterEpsilon) {
        return;
    }
    m_margin = margin;
    SetLayoutDirty();
}

void CElement::SetHAlign(int32_t align) {
    if (m_hAlign == align) return;
    m_hAlign = align;
    // Alignment enters only the offset computed in Arrange, so the measured sizes up the chain are
    // kept.
    MarkArrangeDirtyUp();
    ClearMarkersBelow(false);
}

void CElement::SetVAlign(int32_t align) {
    if (m_vAlign == align) return;
    m_vAlign = align;
    MarkArrangeDirtyUp();
    ClearMarkersBelow(false);
}

void CElement::SetResizeByChildren(bool width, bool height) {
    m_resizeWByChildren = width;
    m_resizeHByChildren = height;
    SetLayoutDirty();
}

void CElement::SetExtend(float width, float height) {
    m_extendW = width;
    m_extendH = height;
    SetLayoutDirty();
}

// Converts pixels back to design units. The bounds come from the transformed corners of the last
// transform pass, so a setter called since then does not show yet.
SGuiRect CElement::GetDesignBounds() const {
    const float s = CGuiManager::GetContentScale();
    const SGuiRect& b = m_screenBounds;
    return {b.x / s, b.y / s, b.w / s, b.h / s};
}

void CElement::SetPosition(float x, float y) {
    // Stores the distance from the place the layout chose, so that the sum of both is x, y. With a
    // layout offset of 20, x = 50 stores 30; if a later arrange moves the layout offset to 40, the
    // element ends up at 70. Only the transform pass is needed, not a new layout.
    m_offset = {x - m_layoutOffset.x, y - m_layoutOffset.y};
    m_positionDirty = true;
}

void CElement::SetX(float x) {
    m_offset.x = x - m_layoutOffset.x;
    m_positionDirty = true;
}

void CElement::SetY(float y) {
    m_offset.y = y - m_layoutOffset.y;
    m_positionDirty = true;
}

void CElement::MoveBy(float dx, float dy) {
    m_offset.x += dx;
    m_offset.y += dy;
    m_positionDirty = true;
}

// ---- Measure and arrange ----

void CElement::Measure(const knVec2& available) {
    // The marker is set again even on a hit, since it can be cleared separately from the dirty
    // flag. The children are not visited, which is why a change below must dirty every ancestor up
    // to here.
    if (!m_measureDirty && SameSize(available, m_lastMeasureSize)) {
        m_measured = true;
        return;
    }
    // Cleared before the children are measured, so that a SetLayoutDirty raised during that work
    // survives until the next pass.
    m_measureDirty = false;
    m_measured = true;
    m_arranged = false;
    m_lastMeasureSize = available;
    // A hidden element takes no room at all, margins included, and its children are not measured.
    if (!m_visible) {
        m_desiredSize = {0.0f, 0.0f};
        m_desiredOuterSize = {0.0f, 0.0f};
        return;
    }
    knVec2 size{m_width, m_height};
    // Only an automatic axis needs the children. With both axes fixed they are not measured from
    // here.
    if (std::isnan(size.x) || std::isnan(size.y)) {
        const knVec2 inner{available.x - m_margin.left - m_margin.right,
                           available.y - m_margin.top - m_margin.bottom};
        // Margins come off the available room but not off a fixed size. With 400 available,
        // margins of 10 and 10 and a maximum of 300, the inner room is 380 and the constraint 300.
        const knVec2 constraint{
            LimitConstraint(std::isnan(size.x) ? inner.x : size.x, m_minWidth, m_maxWidth),
            LimitConstraint(std::isnan(size.y) ? inner.y : size.y, m_minHeight, m_maxHeight)};
        knVec2 result;
        MeasureChildren(constraint, result);
        if (std::isnan(size.x)) size.x = result.x;
        if (std::isnan(size.y)) size.y = result.y;
        if (std::isnan(size.x)) size.x = 0.0f;
        if (std::isnan(size.y)) size.y = 0.0f;
    }
    m_desiredSize = {Clamp(size.x, m_minWidth, m_maxWidth), Clamp(size.y, m_minHeight, m_maxHeight)};
    m_desiredOuterSize = {m_desiredSize.x + m_margin.left + m_margin.right,
                          m_desiredSize.y + m_margin.top + m_margin.bottom};
}

// All children get the same constraint and overlap freely. The result is the constraint and not
// the extent of the children, so an automatic axis measures as large as its room allows.
void CElement::MeasureChildren(const knVec2& constraint, knVec2& result) {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Measure(constraint);
    result = constraint;
}

void CElement::Arrange(const knVec2& finalSize, bool hidden) {
    // The hidden state is part of the key: the same size must be arranged anew when an ancestor is
    // shown or hidden.
    if (!m_arrangeDirty && SameSize(finalSize, m_lastArrangeSize) && hidden == m_lastArrangeHidden) {
        m_arranged = true;
        return;
    }
    m_arrangeDirty = false;
    m_transformDirty = true;
    m_arranged = true;
    m_lastArrangeSize = finalSize;
    m_lastArrangeHidden = hidden;
    // Returning here means ArrangeChildren never runs for a hidden element; CollapseLayout walks
    // the subtree instead.
    if (!m_visible || hidden) {
        CollapseLayout();
        return;
    }
    const knVec2 inner{finalSize.x - m_margin.left - m_margin.right,
                       finalSize.y - m_margin.top - m_margin.bottom};
    // An automatic element fills the room it is given.
    knVec2 size{std::isnan(m_width) ? (std::isnan(inner.x) ? m_desiredSize.x : inner.x) : m_width,
                std::isnan(m_height) ? (std::isnan(inner.y) ? m_desiredSize.y : inner.y) : m_height};
    size = {Clamp(size.x, m_minWidth, m_maxWidth), Clamp(size.y, m_minHeight, m_maxHeight)};
    // This may replace size with one fitted to the children, so the total and the alignment
    // offsets below have to be computed after it.
    ArrangeChildren(size);
    const knVec2 total{m_margin.left + size.x + m_margin.right, m_margin.top + size.y + m_margin.bottom};
    knVec2 offset{m_margin.left, m_margin.top};
    // With 400 of room, a size of 100 and margins of 10 and 10, the total is 120: right gives 10 +
    // 280 = 290 and center 10 + 140 = 150. Left and top stay at the margin. Content larger than
    // the room gives a negative shift.
    if (m_hAlign == kAlignRight) offset.x += finalSize.x - total.x;
    if (m_hAlign == kAlignCenter) offset.x += (finalSize.x - total.x) * 0.5f;
    if (m_vAlign == kAlignBottom) offset.y += finalSize.y - total.y;
    if (m_vAlign == kAlignMiddle) offset.y += (finalSize.y - total.y) * 0.5f;
    m_arrangedSize = size;
    m_layoutOffset = offset;
}

void CElement::ArrangeChildrenAt(const knVec2& size) {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Arrange(size, !m_visible);
}

void CElement::ArrangeChildren(knVec2& size) {
    if (!m_resizeWByChildren && !m_resizeHByChildren) {
        // The second pass below would repeat this one exactly; skipping it
        // keeps nested elements from being arranged 2^depth times.
        ArrangeChildrenAt(size);
        return;
    }
    knVec2 room = size;
    // The larger room keeps the present size from squeezing the children, whose arranged sizes are
    // about to determine it.
    if (m_resizeWByChildren && size.x < kResizeRoom) room.x = kResizeRoom;
    if (m_resizeHByChildren && size.y < kResizeRoom) room.y = kResizeRoom;
    ArrangeChildrenAt(room);
    knVec2 out = size;
    if (m_resizeWByChildren) {
        float extent = 0.0f;
        for (const std::unique_ptr<CElement>& child : m_children) {
            // A child that is hidden or opts out of the dependency must not influence the parent's
            // size. For the others only the left margin and the arranged width count, not the
            // right margin or the alignment offset.
            if (!child->m_visible || child->m_prohibitParentDependency) continue;
            extent = std::max(extent, child->m_margin.left + child->m_arrangedSize.x);
        }
        extent += m_extendW;
        // A fixed width acts as a lower bound here. Children reaching 110 and 170 with m_extendW =
        // 5 give 175, which a fixed width of 200 raises to 200.
        if (!std::isnan(m_width) && extent < m_width) extent = m_width;
        // A difference of up to one unit keeps the current size, so rounding does not make it
        // flicker.
        if (std::fabs(out.x - extent) > 1.0f) out.x = extent;
    }
    if (m_resizeHByChildren) {
        // The same rule on the vertical axis, with the top margin and the arranged height.
        float extent = 0.0f;
        for (const std::unique_ptr<CElement>& child : m_children) {
            if (!child->m_visible || child->m_prohibitParentDependency) continue;
            extent = std::max(extent, child->m_margin.top + child->m_arrangedSize.y);
        }
        extent += m_extendH;
        if (!std::isnan(m_height) && extent < m_height) extent = m_height;
        if (std::fabs(out.y - extent) > 1.0f) out.y = extent;
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        // Forces the second Arrange past its early return, even where out equals the room of the
        // first pass.
        m_children[i]->m_arrangeDirty = true;
        m_children[i]->Arrange(out, !m_visible);
    }
    // Hands the fitted size back to Arrange, which aligns with it and stores it as the arranged
    // size.
    size = out;
}

// Recurses through the whole subtree itself, because Arrange does not descend into hidden elements
// and old sizes would otherwise remain below.
void CElement::CollapseLayout() {
    // The zeroed layout reaches the transform on the next pass.
    m_transformDirty = true;
    m_desiredSize = {0.0f, 0.0f};
    m_desiredOuterSize = {0.0f, 0.0f};
    m_arrangedSize = {0.0f, 0.0f};
    m_layoutOffset = {0.0f, 0.0f};
    for (const std::unique_ptr<CElement>& child : m_children) {
        if (child->m_parent != this) {
            KN_LOG_ERROR("Element is not a child of this element.");
            continue;
        }
        // Dirty for when the subtree shows again. Only the child is marked:
        // marking its ancestors would lay a hidden subtree out every frame.
        child->m_measureDirty = true;
        child->m_arrangeDirty = true;
        child->ClearMarkersBelow(true);
        child->CollapseLayout();
    }
}

// The entry point for a root, with the screen as its room and clip rectangle in design units. The
// order is fixed: Arrange may fall back on measured sizes, and the transform reads the arranged
// size and offset.
void CElement::DoLayout() {
    const knVec2 screen = CGuiManager::GetInstance()->GetScreenDesignSize();
    Measure(screen);
    Arrange(screen, false);
    UpdateTransform({0.0f, 0.0f}, {0.0f, 0.0f, screen.x, screen.y}, false);
}

// ---- Transform ----

void CElement::UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) {
    // The element goes before its children, which read its position, clip rectangle, anchor and
    // matrices. The children are visited even when nothing changed here, since each may have its
    // own dirty flag; a change forces them to recompute.
    const bool changed = UpdateOwnTransform(parentPosition, clipRect, force);
    for (size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->UpdateTransform(m_position, m_childClipRect, changed);
    }
}

// Returns whether anything the children inherit changed, found by comparing snapshots from before
// and after. A recomputation that ends in the same values therefore does not spread down the tree.
bool CElement::UpdateOwnTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) {
    if (!force && !m_transformDirty && !m_positionDirty) return false;
    const TInherited before = GetInherited();
    ComputeTransform(parentPosition, clipRect);
    // Bitwise, so that a NaN counts as unchanged only against the same NaN.
    const TInherited after = GetInherited();
    return std::memcmp(before.data(), after.data(), sizeof(float) * before.size()) != 0;
}

// Collects what a child reads from its parent during the transform pass. A new value that children
// inherit has to be added here, or they keep stale transforms when only that value changes.
CElement::TInherited CElement::GetInherited() const {
    const auto m = [](const knMtx32& x) { return std::array<float, 6>{x.a, x.b, x.c, x.d, x.tx, x.ty}; };
    TInherited v{};
    std::size_t n = 0;
    for (const float f : {m_position.x, m_position.y, m_childClipRect.x, m_childClipRect.y, m_childClipRect.w,
                          m_childClipRect.h, m_anchorPoint.x, m_anchorPoint.y, m_renderRotation}) {
        v[n++] = f;
    }
    // Three matrices of 6 floats follow the 9 values above, so the array needs room for 27.
    for (const knMtx32* matrix : {&m_worldMatrix, &m_renderMatrix, &m_renderMatrixCopy}) {
        for (const float f : m(*matrix)) v[n++] = f;
    }
    return v;
}

void CElement::SetNoCulling(bool noCulling) {
    if (noCulling == m_noCulling) return;
    m_noCulling = noCulling;
    m_transformDirty = true;
}

void CElement::SetClipped(bool clipped) {
    if (clipped == m_clipped) return;
    m_clipped = clipped;
    m_transformDirty = true;
}

void CElement::SetToCanvas(bool toCanvas) {
    if (toCanvas == m_toCanvas) return;
    m_toCanvas = toCanvas;
    m_transformDirty = true;
}

void CElement::ComputeTransform(const knVec2& parentPosition, const SGuiRect& clipRect) {
    const float s = CGuiManager::GetContentScale();
    m_size = m_arrangedSize;
    // The place chosen by the layout plus the manual offset from SetPosition or MoveBy.
    const knVec2 relative{m_layoutOffset.x + m_offset.x, m_layoutOffset.y + m_offset.y};
    m_position = {parentPosition.x + relative.x, parentPosition.y + relative.y};
    m_pixelSize = {m_size.x * s, m_size.y * s};
    m_pixelPosition = {m_position.x * s, m_position.y * s};
    m_relativePixelOffset = {relative.x * s, relative.y * s};
    m_pixelExtent = m_pixelSize;
    m_screenBounds = {m_pixelPosition.x, m_pixelPosition.y, m_pixelSize.x, m_pixelSize.y};

    // The anchor is the pivot for rotation and scale. At pixel x = 100 with width 200 and anchor
    // 0.5 it lies at 200, and the local rectangle below runs from -100 to 100 around it.
    m_anchorPoint = {m_pixelPosition.x + m_pixelSize.x * m_anchor.x,
                     m_pixelPosition.y + m_pixelSize.y * m_anchor.y};
    const knVec2 parentAnchor = m_parent != nullptr ? m_parent->m_anchorPoint : knVec2{};
    m_anchorOffset = {m_anchorPoint.x - parentAnchor.x, m_anchorPoint.y - parentAnchor.y};
    m_localRect = {m_pixelPosition.x - m_anchorPoint.x, m_pixelPosition.y - m_anchorPoint.y,
                   m_pixelPosition.x - m_anchorPoint.x + m_pixelSize.x,
                   m_pixelPosition.y - m_anchorPoint.y + m_pixelSize.y};

    const knMtx32 oldWorld = m_worldMatrix;
    const knMtx32 oldRender = m_renderMatrix;
    UpdateWorldMatrix();
    // A moved matrix lays the chain out again next frame.
    if (MatrixChanged(oldWorld, m_worldMatrix) || MatrixChanged(oldRender, m_renderMatrix)) OnScaleChanged();

    // UpdateWorldMatrix has replaced m_screenBounds by the transformed bounds, so culling must
    // stay after that call. Dividing by the scale brings them to the design units of the clip
    // rectangle.
    const SGuiRect& b = m_screenBounds;
    const float left = b.x / s;
    const float top = b.y / s;
    const float right = (b.x + b.w) / s;
    const float bottom = (b.y + b.h) / s;
    const SGuiRect& k = clipRect;
    // An element is culled only when it lies more than kCullDistance beyond one edge of the clip
    // rectangle.
    m_culled = !m_noCulling && (right + kCullDistance < k.x || bottom + kCullDistance < k.y ||
                                k.x + k.w + kCullDistance < left || k.y + k.h + kCullDistance < top);

    // The children's clip is the overlap of the inherited clip and this element's unrotated
    // rectangle. Without overlap the extent is negative: 0 to 100 against a clip from 150 to 300
    // gives x0 = 150, x1 = 100 and a width of -50.
    if (m_clipped) {
        const float x0 = std::max(m_pixelPosition.x / s, k.x);
        const float y0 = std::max(m_pixelPosition.y / s, k.y);
        const float x1 = std::min((m_pixelPosition.x + m_pixelSize.x) / s, k.x + k.w);
        const float y1 = std::min((m_pixelPosition.y + m_pixelSize.y) / s, k.y + k.h);
        m_childClipRect = {x0, y0, x1 - x0, y1 - y0};
    } else {
        m_childClipRect = clipRect;
    }
    m_transformDirty = false;
    m_positionDirty = false;
}

void CElement::UpdateWorldMatrix() {
    const float co = std::cos(m_rotation);
    const float si = std::sin(m_rotation);
    // Scale, then rotation about the anchor, then the shift from the parent's anchor to this one.
    // Every element's local space is thus centred on its own anchor, which is what lets Compose
    // chain them.
    knMtx32 local;
    local.a = m_scale.x * co;
    local.b = m_scale.x * si;
    local.c = -m_scale.y * si;
    local.d = m_scale.y * co;
    local.tx = m_anchorOffset.x;
    local.ty = m_anchorOffset.y;
    if (std::fabs(m_skew.x) > kMatrixEpsilon || std::fabs(m_skew.y) > kMatrixEpsilon) {
        const float ky = std::min(std::tan(m_skew.y), kSkewLimit);
        const float kx = std::min(std::tan(m_skew.x), kSkewLimit);
        // Both columns are mixed from the values before the skew, so a and c are saved before they
        // are overwritten.
        const float a0 = local.a;
        const float c0 = local.c;
        local.a += local.b * ky;
        local.c += local.d * ky;
        local.b += a0 * kx;
        local.d += c0 * kx;
    }
    m_localMatrix = local;

    m_renderRotation = m_parent != nullptr ? m_parent->m_renderRotation + m_rotation : m_worldRotation;
    // The clip rectangle is axis-aligned and cannot follow a rotation, so a clipped element with
    // any accumulated rotation is drawn through a canvas.
    m_needsCanvas = m_toCanvas || (m_clipped && std::fabs(m_renderRotation) > kMatrixEpsilon);

    if (m_parent != nullptr) {
        m_worldMatrix = Compose(local, m_parent->m_worldMatrix);
        m_canvasMatrix = Compose(local, m_parent->m_renderMatrix);
        m_canvasMatrixCopy = Compose(local, m_parent->m_renderMatrixCopy);
    } else {
        m_worldMatrix = local;
        m_canvasMatrix = local;
        m_canvasMatrixCopy = local;
    }
    // Drawing inside a canvas starts afresh around its centre: a pixel width of 200 with 20 extra
    // gives tx = 110. The rotation restarts at 0 for the children too, while m_canvasMatrix keeps
    // the placement under the parent.
    if (m_needsCanvas) {
        m_renderMatrix = Translation((m_pixelSize.x + m_canvasExtraWidth) * 0.5f,
                                     (m_pixelSize.y + m_canvasExtraHeight) * 0.5f);
        m_renderMatrixCopy = m_renderMatrix;
        m_renderRotation = 0.0f;
    } else {
        m_renderMatrix = m_canvasMatrix;
        m_renderMatrixCopy = m_canvasMatrixCopy;
    }

    const SGuiEdges& r = m_localRect;
    const float xs[4] = {r.left, r.right, r.right, r.left};
    const float ys[4] = {r.top, r.top, r.bottom, r.bottom};
    for (int i = 0; i < 4; ++i) m_worldMatrix.Transform(xs[i], ys[i], m_corners[i].x, m_corners[i].y);

    const knMtx32& m = m_renderMatrixCopy;
    const float l = m_pixelPosition.x - m_anchorPoint.x;
    const float t = m_pixelPosition.y - m_anchorPoint.y;
    // A quarter turn leaves a or d at 0; the shear terms then drop out.
    const float shearX = std::fabs(m.d) > kMatrixEpsilon ? m.c * t / m.d : 0.0f;
    const float shearY = std::fabs(m.a) > kMatrixEpsilon ? m.b * l / m.a : 0.0f;
    // Finds where the rectangle's top left corner is drawn. Without rotation or skew the shear
    // terms are 0, and tx = 200 with l = -100 gives 100.
    m_drawOrigin = {m.tx + l + shearX, m.ty + shearY + t};
    m_drawSize = m_pixelSize;

    // Corners 0 and 2 are diagonal opposites. A half turn swaps them, so the minimum and the
    // absolute difference keep the origin at the top left and the size positive.
    m_screenBounds = {std::min(m_corners[0].x, m_corners[2].x), std::min(m_corners[0].y, m_corners[2].y),
                      std::fabs(m_corners[2].x - m_corners[0].x), std::fabs(m_corners[2].y - m_corners[0].y)};
    // Matrices, corners and bounds are final at this point, but ComputeTransform sets the culling
    // state and the children's clip only afterwards.
    OnTransformed();
}

// Refreshes matrices from the anchor offsets and pixel sizes of the last transform pass, parent
// first because each child composes with its parent's result. Layout, culling and clip rectangles
// are left alone.
void CElement::UpdateWorldMatrixTree() {
    UpdateWorldMatrix();
    for (const std::unique_ptr<CElement>& child : m_children) child->UpdateWorldMatrixTree();
}
