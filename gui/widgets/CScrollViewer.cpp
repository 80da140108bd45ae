/*
 * Turns finger, wheel and code input into a scroll offset for one content element, and places the
 * content and its bars from it. Touches gather in m_frameDelta until OnUpdate applies the sum once
 * per update; after the finger lifts, the inertia object supplies the distance. Wheel and code
 * scrolls go straight to ApplyDistance, where the paths meet: it shifts the offset, clamps it and
 * moves the content. Offsets run from 0 at the start down to a negative minimum, while distances
 * are positive towards the end. Clamping needs arranged sizes, so distances arriving before the
 * first ArrangeChildren are queued.
 */
#include "widgets/CScrollViewer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "CGuiManager.h"
#include "util/StringUtils.h"
#include "widgets/CImage.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The thickest a bar gets, design units.
constexpr float kBarThickness = 10.0f;
// Speeds and scroll ranges this small count as zero, which also keeps PlaceBars from dividing by
// an empty range.
constexpr float kStill = 1e-4f;

struct SModeWord {
    const char* name;
    int32_t mode;
};

const SModeWord kModes[] = {
    {"horizontal", CScrollViewer::kScrollHorizontal},
    {"vertical", CScrollViewer::kScrollVertical},
    {"both", CScrollViewer::kScrollBoth},
};

// The match ignores case. An unknown word gives kScrollNone, so a misspelt mode stops scrolling,
// whereas a missing attribute reads as "both" in LoadFromXml.
int32_t ReadMode(const char* text) {
    for (const SModeWord& word : kModes) {
        if (StrEqualNoCase(word.name, text)) return word.mode;
    }
    return CScrollViewer::kScrollNone;
}

// Half-open: a rect at x 0 with width 100 holds x 0 but not x 100, so neighbours sharing an edge
// do not both claim a touch.
bool Inside(const SGuiRect& r, float x, float y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

}  // namespace

CScrollViewer::CScrollViewer() {
    m_typeName = "ScrollViewer";
    m_clipped = true;
    m_inertia = std::make_unique<CScrollInertia>();
    m_inertia->speed = 0.0f;
    m_inertia->accel = -150.0f;
    struct SDirection {
        const char* barId;
        const char* backId;
        int32_t drawMode;
        bool horizontal;
    };
    const SDirection directions[] = {{kHBarId, kHBackId, kExtHorizontal, true},
                                     {kVBarId, kVBackId, kExtVertical, false}};
    // The child list takes ownership of the bars and backgrounds; the raw pointers kept from
    // AddChild are for access. LoadFromXml and LayoutBars use them without a null check, so the
    // four must stay children for the viewer's lifetime.
    for (const SDirection& d : directions) {
        auto bar = std::make_unique<GUI::CScrollBar>();
        bar->SetId(d.barId);
        bar->SetDrawMode(d.drawMode);
        auto back = std::make_unique<CImage>();
        back->SetId(d.backId);
        back->SetDrawMode(d.drawMode, 0.0f, 0.0f, 0.0f, 0.0f);
        if (d.horizontal) {
            bar->SetVAlign(kAlignMiddle);
            back->SetVAlign(kAlignMiddle);
        } else {
            bar->SetHAlign(kAlignCenter);
            back->SetHAlign(kAlignCenter);
        }
        bar->Measure({0.0f, 0.0f});
        GUI::CScrollBar* addedBar = static_cast<GUI::CScrollBar*>(AddChild(std::move(bar), true));
        CImage* addedBack = static_cast<CImage*>(AddChild(std::move(back), true));
        (d.horizontal ? m_hBar : m_vBar) = addedBar;
        (d.horizontal ? m_hBarBack : m_vBarBack) = addedBack;
    }
}

CScrollViewer::~CScrollViewer() = default;

bool CScrollViewer::IsInner(const CElement* element) const {
    return element == m_hBar || element == m_vBar || element == m_hBarBack || element == m_vBarBack;
}

// The defaults differ from those of a viewer built in code: with the attributes missing, bars are
// off here but on there, and the blank is 1 instead of 0. The layout states the deceleration as a
// positive number, which is negated for the inertia.
void CScrollViewer::LoadFromXml(const CXmlNode& node) {
    CContentControl::LoadFromXml(node);
    m_clipped = node.GetAttrBool("clipped", true);
    m_scrollBars = node.GetAttrBool("scrollbars", false);
    m_leaveBlank = node.GetAttrFloat("leaveblank", 1.0f);
    m_changeSide = node.GetAttrBool("changeside", false);
    m_autoHide = node.GetAttrBool("autohide", false);
    m_touchEnabled = node.GetAttrBool("touch", true);
    m_inertia->accel = -node.GetAttrFloat("acceleration", 150.0f);
    m_scrollMode = ReadMode(node.GetAttrString("scrollmode", "both"));
    m_hBar->SetImage(node.GetAttrString("hscrollbarimage", ""));
    m_vBar->SetImage(node.GetAttrString("vscrollbarimage", ""));
    const std::string hBack = node.GetAttrString("hscrollbarbg", "");
    const std::string vBack = node.GetAttrString("vscrollbarbg", "");
    if (!hBack.empty()) m_hBarBack->SetImage(hBack);
    if (!vBack.empty()) m_vBarBack->SetImage(vBack);
    m_maskUpName = node.GetAttrString("mask_up", "");
    m_maskDownName = node.GetAttrString("mask_down", "");
    m_maskLeftName = node.GetAttrString("mask_left", "");
    m_maskRightName = node.GetAttrString("mask_right", "");

    // Layout children sit in front of the inner ones, the last layout child foremost.
    m_content = nullptr;
    // The first child that is neither bar nor background becomes the content. If there is none,
    // m_content stays null and the layout and scroll methods skip their content work.
    for (const std::unique_ptr<CElement>& child : m_children) {
        if (!IsInner(child.get())) {
            m_content = child.get();
            break;
        }
    }
    // Detaching and adding again moves the same objects within the child list, so the member
    // pointers stay valid. A background goes in before its bar.
    for (CElement* inner : {static_cast<CElement*>(m_hBarBack), static_cast<CElement*>(m_hBar),
                            static_cast<CElement*>(m_vBarBack), static_cast<CElement*>(m_vBar)}) {
        AddChild(RemoveChild(inner), false);
    }
}

// ---- Touches ----

int CScrollViewer::OnEvent(const SGuiEventRecord& event) {
    if (!event.IsTouch() || !m_touchEnabled) return CContentControl::OnEvent(event);
    if (!m_visible || !m_enabled) return kTouchIgnored;
    return HandleTouch(event);
}

int CScrollViewer::HandleTouch(const SGuiEventRecord& event) {
    const bool inside = Inside(m_screenBounds, event.x, event.y);
    switch (event.phase) {
        case SGuiEventRecord::kTouchBegan:
            // OnTouch turns this answer into ignored and skips the children, so they do not see a
            // touch that began outside the viewer.
            if (!inside) {
                m_dragging = false;
                return kTouchConsumed;
            }
            m_velocity = {0.0f, 0.0f};
            // Begin does nothing while a touch is tracked, so Stop must come first; it also halts
            // a running fling under the finger. The latest touch inside thus becomes the tracked
            // one.
            m_inertia->Stop();
            m_inertia->Begin(event.id, event.x, event.y);
            m_lastTouch = {event.x, event.y};
            m_trackedTouch = event.id;
            m_dragDistance = {0.0f, 0.0f};
            return kTouchIgnored;
        case SGuiEventRecord::kTouchMoved: {
            if (event.id != m_trackedTouch || !inside || m_scrollMode == kScrollNone) return kTouchIgnored;
            RaiseEvent(kEventDragMoved);
            m_inertia->AddSample(event.id, event.x, event.y);
            // Events are in pixels, the layout in design units. At a content scale of 2, a finger
            // moving 20 pixels left gives a step of +10 units, towards the end.
            const float s = CGuiManager::GetContentScale();
            const knVec2 step{ScrollsX() ? -(event.x - m_lastTouch.x) / s : 0.0f,
                              ScrollsY() ? -(event.y - m_lastTouch.y) / s : 0.0f};
            m_frameDelta = {m_frameDelta.x + step.x, m_frameDelta.y + step.y};
            m_dragDistance = {m_dragDistance.x + step.x, m_dragDistance.y + step.y};
            m_lastTouch = {event.x, event.y};
            // Below the threshold OnUpdate clears m_frameDelta, so m_dragDistance has to keep the
            // whole way. With a threshold of 10, a step of 6 is ignored; a second one makes 12,
            // and all 12 are applied.
            if (!m_dragging && std::hypot(m_dragDistance.x, m_dragDistance.y) <= m_dragThreshold)
                return kTouchIgnored;
            if (!m_dragging) {
                // The view catches up with the finger at once.
                m_dragging = true;
                m_frameDelta = m_dragDistance;
            }
            return kTouchConsumed;
        }
        case SGuiEventRecord::kTouchEnded:
            if (event.id != m_trackedTouch) return kTouchIgnored;
            // Runs even if no drag began, because End clears tracking; otherwise OnUpdate would go
            // on treating the finger as down. A tap is then left to the children.
            m_inertia->End(event.id, event.x, event.y);
            if (!m_dragging) return kTouchIgnored;
            m_dragging = false;
            RaiseEvent(kEventDragEnded);
            return kTouchConsumed;
        default:
            return kTouchIgnored;
    }
}

int CScrollViewer::OnTouch(const SGuiEventRecord& event) {
    if (!m_visible) return kTouchIgnored;
    if (event.IsWheel()) return OnWheel(event);
    if (!event.IsTouch()) return CContentControl::OnTouch(event);
    const int own = OnEvent(event);
    if (own != kTouchIgnored) {
        if (event.phase == SGuiEventRecord::kTouchBegan) return kTouchIgnored;
        // The viewer owns the drag: the children see the touch leave for good.
        SGuiEventRecord away = event;
        away.x = kInfinity;
        away.y = kInfinity;
        for (size_t i = 0; i < m_children.size(); ++i) {
            CElement* child = m_children[i].get();
            const int answer = child->OnTouch(away);
            if (answer != kTouchIgnored) return answer;
            // A handler may change the child list. The loop stops when the slot no longer holds
            // the same element; comparing pointers does not touch a child that may be gone.
            if (i >= m_children.size() || m_children[i].get() != child) break;
        }
        return kTouchConsumed;
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        CElement* child = m_children[i].get();
        const int answer = child->OnTouch(event);
        if (answer != kTouchIgnored) return answer;
        if (i >= m_children.size() || m_children[i].get() != child) break;
        // Asked after the slot check, since this call needs a living child.
        if (child->IsSwallowTouch()) return kTouchSwallowed;
    }
    return kTouchIgnored;
}

// A viewer inside takes the wheel first; else the one under the pointer
// scrolls along its axis, a notch up showing what lies before.
int CScrollViewer::OnWheel(const SGuiEventRecord& event) {
    if (!HitTest(event.x, event.y)) return kTouchIgnored;
    const int inner = CContentControl::OnTouch(event);
    if (inner != kTouchIgnored) return inner;
    if (!m_touchEnabled || (!ScrollsX() && !ScrollsY())) return kTouchIgnored;
    // Two notches up give -120 units, which raises the offset towards 0. When both axes scroll,
    // the wheel moves the vertical one.
    const float distance = -event.steps * kWheelNotch;
    ScrollBy(ScrollsY() ? knVec2{0.0f, distance} : knVec2{distance, 0.0f}, true);
    return kTouchConsumed;
}

// ---- Frame ----

void CScrollViewer::OnUpdate(float dt) {
    // The branches below go by priority: a drag, then a scroll from code, then a finger still
    // waiting, then a fling. Updating the inertia first means the fling step uses the speed
    // already slowed for this frame.
    m_inertia->Update(dt);
    if (m_dragging) {
        m_codeScroll = false;
        m_velocity = dt > 0.0f ? knVec2{m_frameDelta.x / dt, m_frameDelta.y / dt} : knVec2{};
    } else if (m_codeScroll) {
        // ScrollBy and ScrollToShow have moved the content already, so this update adds no fling
        // step. The flag lasts for one update.
        m_codeScroll = false;
    } else if (m_inertia->tracking) {
        // A finger still below the drag threshold moves nothing.
        m_velocity = {0.0f, 0.0f};
        m_frameDelta = {0.0f, 0.0f};
    } else if (m_inertia->speed > 0.0f) {
        m_velocity = {m_inertia->speed * m_inertia->dirX, m_inertia->speed * m_inertia->dirY};
        // The fling velocity points where the finger went, while a distance counts towards the
        // content's end, hence the minus.
        m_frameDelta = {-dt * m_velocity.x, -dt * m_velocity.y};
    } else {
        m_velocity = {0.0f, 0.0f};
    }
    if (m_frameDelta.x != 0.0f || m_frameDelta.y != 0.0f) ApplyDistance(m_frameDelta, false);
    if (m_scrollBars) {
        const uint8_t shownAlpha = static_cast<uint8_t>(static_cast<int>(m_finalAlpha * 255.0f));
        for (int axis = 0; axis < 2; ++axis) {
            GUI::CScrollBar* bar = axis == 0 ? m_hBar : m_vBar;
            const float v = axis == 0 ? m_velocity.x : m_velocity.y;
            if (std::fabs(v) < kStill && m_autoHide) {
                // The fade runs in whole steps: at a dt of 1/60 s it is 4 (4.25 cut off), so a bar
                // at alpha 255 is gone after 64 updates.
                const int fade = static_cast<int>(255.0f * dt);
                const int alpha = std::max(0, static_cast<int>(GuiColorAlpha(bar->GetBarColor())) - fade);
                bar->SetBarColor(GuiColorWithAlpha(bar->GetBarColor(), static_cast<uint8_t>(alpha)));
            } else {
                // A moving bar, or one that does not auto-hide, jumps back to the viewer's own
                // opacity, such as 127 at a final alpha of 0.5.
                m_shownBarColor = GuiColorWithAlpha(m_shownBarColor, shownAlpha);
                bar->SetBarColor(m_shownBarColor);
            }
        }
    }
    m_frameDelta = {0.0f, 0.0f};
}

// ---- Scrolling ----

void CScrollViewer::ScrollBy(const knVec2& delta, bool resetBars) {
    m_codeScroll = true;
    ApplyDistance(delta, resetBars);
}

void CScrollViewer::ScrollToStart(int axis, bool resetBars) {
    // Infinity means as far as possible: ClampOffset pulls the offset back to its limit, so the
    // content size need not be known here and the call also works before the first arrange.
    if (axis == 0 && ScrollsX()) ApplyDistance({-kInfinity, 0.0f}, resetBars);
    if (axis == 1 && ScrollsY()) ApplyDistance({0.0f, -kInfinity}, resetBars);
}

void CScrollViewer::ScrollToEnd(int axis, bool resetBars) {
    if (axis == 0 && ScrollsX()) ApplyDistance({kInfinity, 0.0f}, resetBars);
    if (axis == 1 && ScrollsY()) ApplyDistance({0.0f, kInfinity}, resetBars);
}

void CScrollViewer::ScrollToShow(int axis, float position, float size) {
    const float offset = axis == 0 ? m_scrollOffset.x : m_scrollOffset.y;
    const float view = axis == 0 ? m_viewportSize.x : m_viewportSize.y;
    // start is the span's place within the view. With offset -200, view 300 and a span at 450 of
    // size 100, start is 250; the last fitting start is 200, so the view scrolls by 50.
    const float start = position + offset;
    float distance = 0.0f;
    if (start < 0.0f) {
        distance = start;
    } else if (start > view - size) {
        distance = start - (view - size);
    } else {
        return;
    }
    m_codeScroll = true;
    ApplyDistance(axis == 0 ? knVec2{distance, 0.0f} : knVec2{0.0f, distance}, true);
}

void CScrollViewer::ApplyDistance(const knVec2& distance, bool resetBars) {
    // Colour 0 hides the bars until OnUpdate colours them again, which for resting auto-hide bars
    // waits for the next movement. The fling is stopped so that it does not pull the view away
    // from its new place.
    if (resetBars) {
        m_hBar->SetBarColor(0);
        m_vBar->SetBarColor(0);
        m_velocity = {0.0f, 0.0f};
        m_inertia->Stop();
    }
    if (m_content == nullptr) return;
    // Only the scrolled axes move.
    const knVec2 d{ScrollsX() ? distance.x : 0.0f, ScrollsY() ? distance.y : 0.0f};
    if (!m_hasArranged) {
        // There are no arranged sizes to clamp against yet, so the distance waits and an arrange
        // is requested.
        m_pendingDeltas.push_back(d);
        MarkArrangeDirtyUp();
        return;
    }
    m_scrollOffset = {m_scrollOffset.x - d.x, m_scrollOffset.y - d.y};
    ClampOffset();
    PlaceContent();
}

void CScrollViewer::ClampOffset() {
    if (m_content == nullptr) return;
    const SGuiEdges& margin = m_content->GetMarginRect();
    const knVec2 size = m_content->GetArrangedSize();
    if (ScrollsX()) {
        // The offset at which the content's end meets the view's end: a view of 300 and content of
        // 1000, without padding or margins, give -700.
        const float minimum =
            m_viewportSize.x - (m_padding.left + m_padding.right + margin.left + margin.right + size.x);
        // The negated comparison also sends NaN to the minimum. The check against 0 has to come
        // second: content of 200 in a view of 300 has a minimum of +100, and the second check
        // brings it back to the start.
        if (!(m_scrollOffset.x >= minimum)) {
            m_scrollOffset.x = minimum;
            m_velocity.x = 0.0f;
        }
        if (m_scrollOffset.x > 0.0f) {
            m_scrollOffset.x = 0.0f;
            m_velocity.x = 0.0f;
        }
        ShowMask(m_maskLeftName, m_scrollOffset.x < 0.0f);
        // For content shorter than the view the minimum is above 0, so neither mask shows.
        ShowMask(m_maskRightName, m_scrollOffset.x > minimum);
    }
    if (ScrollsY()) {
        const float minimum =
            m_viewportSize.y - (m_padding.top + m_padding.bottom + margin.top + margin.bottom + size.y);
        if (!(m_scrollOffset.y >= minimum)) {
            m_scrollOffset.y = minimum;
            m_velocity.y = 0.0f;
        }
        if (m_scrollOffset.y > 0.0f) {
            m_scrollOffset.y = 0.0f;
            m_velocity.y = 0.0f;
        }
        ShowMask(m_maskUpName, m_scrollOffset.y < 0.0f);
        ShowMask(m_maskDownName, m_scrollOffset.y > minimum);
    }
    // The bars follow in the next UpdateTransform, so several clamps in one frame cost one
    // placement.
    m_barsMoved = true;
}

void CScrollViewer::PlaceContent() {
    if (m_content == nullptr) return;
    m_content->SetPosition(m_padding.left + m_scrollOffset.x, m_padding.top + m_scrollOffset.y);
}

CElement* CScrollViewer::FindMask(const std::string& name) const {
    if (name.empty()) return nullptr;
    if (CElement* found = FindElement(name)) return found;
    for (const CElement* p = m_parent; p != nullptr; p = p->GetParent()) {
        if (CElement* found = p->FindElement(name)) return found;
    }
    return nullptr;
}

void CScrollViewer::ShowMask(const std::string& name, bool visible) const {
    if (CElement* mask = FindMask(name)) mask->SetVisible(visible);
}

// ---- Layout ----

void CScrollViewer::MeasureChildren(const knVec2& constraint, knVec2& result) {
    const knVec2 pad{m_padding.left + m_padding.right, m_padding.top + m_padding.bottom};
    if (m_content == nullptr) {
        result = pad;
        return;
    }
    // Unlimited room along a scrolled axis lets the content report its full length; a fixed axis
    // is held to the viewer's inner size.
    const knVec2 available{ScrollsX() ? kInfinity : constraint.x - pad.x,
                           ScrollsY() ? kInfinity : constraint.y - pad.y};
    m_content->Measure(available);
    const knVec2 desired = m_content->GetDesiredOuterSize();
    result = {desired.x + pad.x, desired.y + pad.y};
}

void CScrollViewer::ArrangeChildren(knVec2& size) {
    m_viewportSize = size;
    if (m_content != nullptr) {
        knVec2 room{size.x - m_padding.left - m_padding.right, size.y - m_padding.top - m_padding.bottom};
        const knVec2 desired = m_content->GetDesiredOuterSize();
        // Room grows to the content's wish but does not shrink to it: in a view of 300 without
        // padding, content wanting 1000 gets 1000, and content wanting 200 is still offered 300.
        if (ScrollsX() && desired.x > room.x) room.x = desired.x;
        if (ScrollsY() && desired.y > room.y) room.y = desired.y;
        m_content->Arrange(room, !m_visible);
    }
    // Comes after the content's Arrange, because the bar lengths and ClampOffset below read its
    // arranged size.
    if (m_scrollBars) LayoutBars();
    m_hasArranged = true;
    if (m_pendingDeltas.empty()) {
        ClampOffset();
    } else {
        // Clamped one by one, not summed: with a minimum of -700, a jump to the end followed by
        // -50 gives -700, then -650. In a sum, the infinite jump would swallow the -50.
        for (const knVec2& d : m_pendingDeltas) {
            m_scrollOffset = {m_scrollOffset.x - d.x, m_scrollOffset.y - d.y};
            ClampOffset();
        }
        m_pendingDeltas.clear();
    }
    PlaceContent();
}

void CScrollViewer::LayoutBars() {
    // Starting from size zero leaves nothing to show on an axis that does not scroll, or when
    // there is no content.
    for (CElement* inner : {static_cast<CElement*>(m_hBar), static_cast<CElement*>(m_hBarBack),
                            static_cast<CElement*>(m_vBar), static_cast<CElement*>(m_vBarBack)}) {
        inner->Arrange({0.0f, 0.0f}, !m_visible);
    }
    if (m_content == nullptr) return;
    const SGuiEdges& margin = m_content->GetMarginRect();
    const knVec2 content = m_content->GetArrangedSize();
    const knVec2& view = m_viewportSize;
    if (ScrollsX()) {
        const float outer = content.x + margin.left + margin.right;
        // The bar takes the share of the view that the view takes of the content: 300 * 300 / 900
        // = 100. Content that fits gives a full-length bar, and the test avoids dividing by zero.
        const float length = outer > 0.0f ? view.x * std::min(1.0f, view.x / outer) : view.x;
        const float thickness = std::min(view.y, kBarThickness);
        m_hBar->Arrange({length, thickness}, !m_visible);
        m_hBarBack->SetWidth(view.x);
        m_hBarBack->Arrange({length, thickness}, !m_visible);
    }
    if (ScrollsY()) {
        const float outer = content.y + margin.top + margin.bottom;
        const float length = outer > 0.0f ? view.y * std::min(1.0f, view.y / outer) : view.y;
        const float thickness = std::min(view.x, kBarThickness);
        m_vBar->Arrange({thickness, length}, !m_visible);
        m_vBarBack->SetHeight(view.y);
        m_vBarBack->Arrange({thickness, length}, !m_visible);
    }
    m_barsMoved = true;
}

// Needs a non-null m_content, which UpdateTransform checks before the call.
void CScrollViewer::PlaceBars() {
    const knVec2 size = m_viewportSize;
    const knVec2 content = m_content->GetArrangedSize();
    const float hStart = m_leaveBlank;
    const float hTrack = size.x - 2.0f * m_leaveBlank;
    if (ScrollsX()) {
        const knVec2 bar = m_hBar->GetArrangedSize();
        const float top = m_changeSide ? kBarThickness - bar.y : size.y - bar.y;
        const float range = content.x - size.x;
        // The ratio runs from 0 to -1, so subtracting it moves the bar forward. With view 300,
        // content 900, bar 100 and no blank, offset -300 gives -300 / 600 = -0.5 and places the
        // bar at 100, the middle of its 200 units of travel.
        const float ratio = range > kStill ? m_scrollOffset.x / range : 0.0f;
        m_hBarBack->SetPosition(hStart, top);
        m_hBar->SetPosition(hStart - (hTrack - bar.x) * ratio, top);
    }
    if (ScrollsY()) {
        const knVec2 bar = m_vBar->GetArrangedSize();
        const float vStart = m_leaveBlank;
        const float vTrack = size.y - 2.0f * m_leaveBlank;
        // Beside a horizontal bar the vertical one keeps the same inset from the side.
        const bool both = m_scrollMode == kScrollBoth;
        // With a view 300 wide, a blank of 1 and a bar 10 thick, left is 1 + 298 - 10 = 289, one
        // unit short of the right edge.
        const float x0 = both ? hStart : 0.0f;
        const float width = both ? hTrack : size.x;
        const float left = x0 + (m_changeSide ? kBarThickness - bar.x : width - bar.x);
        const float range = content.y - size.y;
        const float ratio = range > kStill ? m_scrollOffset.y / range : 0.0f;
        m_vBarBack->SetPosition(left, vStart);
        m_vBar->SetPosition(left, vStart - (vTrack - bar.y) * ratio);
    }
}

void CScrollViewer::UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) {
    const bool forced = force || m_transformDirty || m_positionDirty;
    if (forced) ComputeTransform(parentPosition, clipRect);
    // The bars must be placed before the loop below, so that the children's transforms pick up the
    // new positions in this same pass.
    if (m_scrollBars && m_content != nullptr && (forced || m_barsMoved)) {
        PlaceBars();
        m_barsMoved = false;
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->UpdateTransform(m_position, m_childClipRect, forced);
    }
}
