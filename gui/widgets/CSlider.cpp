/*
 * Keeps a value and a thumb position in step from two directions. A touch goes through
 * SetValueFromTouch, which sets both directly and raises the change event; SetValue, SetMax and
 * new images only mark the layout dirty, and ArrangeChildren then derives the thumb position from
 * the value. Thumb offsets are in design units from the track's left or top edge and become pixels
 * only in OnRender.
 */
#include "widgets/CSlider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CGuiManager.h"
#include "systems/CSoundManager.h"
#include "widgets/WidgetImages.h"

namespace {

// Keeps the divisors above zero when the thumb fills the track or the range is empty.
constexpr float kTiny = 1.1920929e-7f;
// Without forced ticks a value this near a mark snaps to it.
constexpr float kTickCatch = 0.05f;
constexpr const char* kReleaseSound = "audio/sfx_pop3.wav";

}  // namespace

CSlider::CSlider() { m_typeName = "Slider"; }

CSlider::~CSlider() {
    widgetimages::Release(m_thumb);
    widgetimages::Release(m_back);
}

// A new image does not carry the element's colour yet, so it is applied here, and a new thumb size
// changes the travel, so the layout is redone.
void CSlider::SetImage(knImage*& slot, const std::string& name) {
    widgetimages::Replace(slot, name, m_drawMode);
    ApplyColor();
    SetLayoutDirty();
}

void CSlider::LoadFromXml(const CXmlNode& node) {
    CContentControl::LoadFromXml(node);
    m_tick = node.GetAttrInt("tick", 0);
    m_forceTick = node.GetAttrBool("forcetick", false);
    // The comparison is exact, so any word other than "vertical" gives a horizontal slider.
    m_orientation = std::strcmp(node.GetAttrString("orientation", "horizontal"), "vertical") == 0
                        ? kVertical
                        : kHorizontal;
    m_minValue = node.GetAttrFloat("min", 0.0f);
    m_maxValue = node.GetAttrFloat("max", 100.0f);
    m_value = node.GetAttrFloat("value", 0.0f);
    SetImage(m_thumb, node.GetAttrString("thumbimage", ""));
    SetImage(m_back, node.GetAttrString("backimage", ""));
}

// The limits are put in order first because std::clamp needs low <= high. No event is raised and
// no tick snapping is done here; both belong to touches.
void CSlider::SetValue(float value) {
    m_value = std::clamp(value, std::min(m_minValue, m_maxValue), std::max(m_minValue, m_maxValue));
    MarkArrangeDirtyUp();
}

// m_value is left as it is; ArrangeChildren limits the ratio to 1, so the thumb stops at the end
// of the track.
void CSlider::SetMax(float value) {
    m_maxValue = value;
    MarkArrangeDirtyUp();
}

knVec2 CSlider::ThumbSize() const {
    if (m_thumb == nullptr) return {0.0f, 0.0f};
    const float s = CGuiManager::GetContentScale();
    return {m_thumb->GetSrcW() / s, m_thumb->GetSrcH() / s};
}

// The thumb's centre follows the finger, so it travels over the length minus the thumb. With s =
// 2, position 10, length 220, thumb 20 and touch x 264, v is 122, place 112, range 200 and u 0.56.
// With 4 forced ticks that snaps to 0.5, so a range of 0 to 100 gives value 50 and thumbX 100;
// without forcing, 0.06 is too far from the mark and 0.56 stays.
void CSlider::SetValueFromTouch(float x, float y) {
    const float s = CGuiManager::GetContentScale();
    const knVec2 thumb = ThumbSize();
    const bool vertical = m_orientation == kVertical;
    const float length = vertical ? m_arrangedSize.y : m_arrangedSize.x;
    const float extent = vertical ? thumb.y : thumb.x;
    const float half = extent * 0.5f;
    float v = vertical ? y / s - m_position.y : x / s - m_position.x;
    v = std::max(half, std::min(v, length - half));
    const float place = v - half;
    const float range = std::max(length - extent, kTiny);
    float u = std::clamp(place / range, 0.0f, 1.0f);
    // Screen y grows downwards, while a vertical slider has its maximum at the top.
    if (vertical) u = 1.0f - u;
    if (m_tick > 0) {
        const float catchDistance = m_forceTick ? 0.5f / static_cast<float>(m_tick) : kTickCatch;
        float snapped = u;
        for (int i = 0; i <= m_tick; ++i) {
            const float mark = static_cast<float>(i) / static_cast<float>(m_tick);
            const float distance = std::fabs(u - mark);
            // Forced ticks reach half a step both ways, and the <= leaves no gap at the midpoint:
            // with 4 ticks, 0.375 is 0.125 from two marks and the later one, 0.5, wins.
            if (m_forceTick ? distance <= catchDistance : distance < catchDistance) snapped = mark;
        }
        u = snapped;
    }
    if (vertical) {
        m_thumbX = 0.0f;
        m_thumbY = (1.0f - u) * range;
    } else {
        m_thumbX = u * range;
        m_thumbY = 0.0f;
    }
    m_value = m_minValue + u * (m_maxValue - m_minValue);
    // Raised for each touch handled here, even if the value comes out the same.
    RaiseEvent(kEventValueChanged);
}

int CSlider::OnEvent(const SGuiEventRecord& event) {
    if (!m_visible || !m_enabled) return kTouchIgnored;
    if (!event.IsTouch()) return CContentControl::OnEvent(event);
    const SGuiRect& r = m_screenBounds;
    const bool inside = event.x >= r.x && event.y >= r.y && event.x < r.x + r.w && event.y < r.y + r.h;
    switch (event.phase) {
        case SGuiEventRecord::kTouchBegan:
            if (!inside) return kTouchIgnored;
            // A later finger that lands inside takes over the drag; moves of the earlier one no
            // longer match the id.
            m_touchId = event.id;
            m_dragging = true;
            SetValueFromTouch(event.x, event.y);
            return kTouchConsumed;
        case SGuiEventRecord::kTouchMoved:
            // The bounds are not tested for moves and lifts, so a drag goes on when the finger
            // leaves the slider.
            if (m_dragging && event.id == m_touchId) SetValueFromTouch(event.x, event.y);
            return kTouchIgnored;
        case SGuiEventRecord::kTouchEnded:
            if (m_dragging && event.id == m_touchId) {
                m_dragging = false;
                if (CSoundManager* sounds = CSoundManager::GetInstance())
                    sounds->PlayEffect(kReleaseSound, false);
            }
            return kTouchIgnored;
        default:
            return kTouchIgnored;
    }
}

// Value 25 of 0 to 100 on a 220-wide track with a 20-wide thumb gives thumbX 0.25 * 200 = 50; a
// vertical slider of that length gives thumbY 150, counted from the top.
void CSlider::ArrangeChildren(knVec2& size) {
    const float ratio =
        std::clamp((m_value - m_minValue) / std::max(m_maxValue - m_minValue, kTiny), 0.0f, 1.0f);
    const knVec2 thumb = ThumbSize();
    if (m_orientation == kVertical) {
        m_thumbX = 0.0f;
        m_thumbY = (1.0f - ratio) * (size.y - thumb.y);
    } else {
        m_thumbX = ratio * (size.x - thumb.x);
        m_thumbY = 0.0f;
    }
    CContentControl::ArrangeChildren(size);
}

void CSlider::OnRender() {
    const SGuiEdges& r = m_localRect;
    // The track goes first so that the thumb lies on top. The track fills the rectangle, while the
    // thumb gets only a position.
    if (m_back != nullptr)
        m_back->RenderByUI(r.left, r.top, r.right, r.bottom, m_renderMatrix,
                           static_cast<EExtMode>(m_drawMode));
    if (m_thumb == nullptr) return;
    const float s = CGuiManager::GetContentScale();
    m_thumb->RenderByUI(r.left + m_thumbX * s, r.top + m_thumbY * s, m_renderMatrix);
}

// Colour and alpha are stored in the images because OnRender passes neither. Either image may be
// absent.
void CSlider::ApplyColor() {
    for (knImage* image : {m_thumb, m_back}) {
        if (image == nullptr) continue;
        image->SetColor(m_color, -1);
        image->SetAlpha(m_finalAlpha, -1);
    }
}
