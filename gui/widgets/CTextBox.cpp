/*
 * Turns touches into the vertical scroll of a text stack. OnEvent moves the offset in m_drag while
 * the finger is down and files timed samples; at the release ComputeFling makes a direction and a
 * speed of them; OnUpdate then runs the fling, springs an overshoot back and rounds the offset
 * into m_scrollY, which OnRender adds to the tops from GetLineTops. OnUpdate also advances the
 * clock the samples are stamped with, so a touch without updates in between leaves no fling.
 * SetMaxRows fixes the range for the pixel size of that moment and has to be called again when the
 * size changes.
 */
#include "widgets/CTextBox.h"

#include <algorithm>
#include <cmath>

#include "input/knTouchTracker.h"
#include "text/knText.h"

namespace {

// The share of a finger's move the offset follows beyond an end: 10 pixels of drag give 4.
constexpr float kOverDrag = 0.4f;
constexpr float kFlingShare = 0.4f;
constexpr float kFlingMinTime = 0.01f;
constexpr float kFlingMinDistance = 3.0f;
constexpr float kSampleMaxAge = 1.0f;
constexpr float kDeceleration = 6000.0f;
constexpr float kDecelerationPastEnd = 60000.0f;
constexpr float kSpringRate = 5.0f;
constexpr float kSpringMinStep = 1.0f;

// The offset of one axis lies beyond 0 or beyond view - content.
bool PastEnd(float offset, float view, float content) { return offset > 0.0f || offset < view - content; }

// Moves one axis back towards 0 .. view - content.
float SpringBack(float offset, float view, float content, float dt) {
    // Each call takes back dt * 5 of the overshoot, but at least one pixel, since a pure share
    // would shrink for ever and never arrive. With dt 0.02 an offset of 60 goes to 54, and one of
    // 4 goes to 3; the outer max stops it exactly at 0.
    if (offset > 0.0f) return std::max(0.0f, offset - std::max(offset * dt * kSpringRate, kSpringMinStep));
    const float end = view - content;
    if (offset < end) {
        const float overshoot = end - offset;
        return std::min(end, offset + std::max(overshoot * dt * kSpringRate, kSpringMinStep));
    }
    return offset;
}

}  // namespace

void CTextDragTracker::AddSample(float x, float y) {
    // A ring: the first sample goes to slot 0 and the sixth overwrites it, so once five are held
    // the slot after the newest is the oldest.
    newest = count == 0 ? 0 : (newest + 1) % kSamples;
    samples[newest] = {x, y, elapsed};
    count = std::min(count + 1, kSamples);
}

CTextBox::CTextBox() {
    m_typeName = "TextBox";
    m_clipped = true;
}

CTextBox::~CTextBox() = default;

void CTextBox::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_maxRows = node.GetAttrInt("MaxRows", 100);
    m_rowBlank = node.GetAttrInt("RowBlank", 5);
    m_textObject = std::make_unique<knText>();
    m_textObject->SetFont(m_font);
    m_drag.moved = false;
    m_drag.touching = false;
    m_drag.touchId = 0;
    m_drag.speed = 0.0f;
    // Comes last because the content height uses GetStep, which counts a line height of 0 until
    // the text object exists.
    SetMaxRows(m_maxRows);
}

float CTextBox::GetStep() const {
    const int lineHeight = m_textObject ? m_textObject->GetLineHeight() : 0;
    return static_cast<float>(lineHeight + m_rowBlank);
}

void CTextBox::SetMaxRows(int32_t rows) {
    m_maxRows = rows;
    m_drag.viewSize = m_pixelSize;
    // The width equals the view's, so LargerX stays false and the box scrolls vertically. The
    // height counts the allowed rows, not the lines held: a step of 25 and 100 rows give 2500
    // pixels.
    m_drag.contentSize = {m_pixelSize.x, GetStep() * static_cast<float>(rows)};
    m_drag.offset = {0.0f, 0.0f};
}

std::vector<float> CTextBox::GetLineTops() const {
    std::vector<float> tops;
    const float step = GetStep();
    // Measured up from the bottom edge. A height of 100, a step of 25 and five lines start at -25:
    // the first line is left out and the tops are 0, 25, 50 and 75.
    float top = m_pixelSize.y - static_cast<float>(m_lines.size()) * step;
    for (size_t i = 0; i < m_lines.size(); ++i, top += step) {
        if (top >= 0.0f) tops.push_back(top);
    }
    return tops;
}

void CTextBox::OnRender() {
    if (!m_textObject || m_lines.empty()) return;
    const std::vector<float> tops = GetLineTops();
    // The lines above the top edge are the first ones.
    const size_t first = m_lines.size() - tops.size();
    for (size_t i = 0; i < tops.size(); ++i) {
        m_textObject->SetText(m_lines[first + i].c_str());
        m_textObject->DrawTextWithMtxByUI(m_localRect.left + 2.0f, m_localRect.top + m_scrollY + tops[i],
                                          m_renderMatrix, 0);
    }
}

int CTextBox::OnEvent(const SGuiEventRecord& event) {
    if (!event.IsTouch()) return m_parent != nullptr ? m_parent->OnEvent(event) : 0;
    if (!m_visible || !m_enabled) return 0;
    CTextDragTracker& d = m_drag;
    const bool scrollable = d.LargerX() || d.LargerY();
    switch (event.phase) {
        case SGuiEventRecord::kTouchBegan: {
            const SGuiRect& r = m_screenBounds;
            if (event.x < r.x || event.y < r.y || event.x >= r.x + r.w || event.y >= r.y + r.h) break;
            if (knTouchTracker::GetInstance().GetTouchCount() == 1) {
                d.moved = false;
                d.touching = false;
                d.touchId = 0;
                d.speed = 0.0f;
            }
            if (!scrollable) break;
            // A later finger landing inside takes the drag over, as moves and ends are matched
            // against this id. Clock and sample count restart with it, so the fling is measured
            // from this touch alone.
            d.touchId = event.id;
            d.start = d.last = {event.x, event.y};
            d.speed = 0.0f;
            d.moved = false;
            d.touching = true;
            d.elapsed = 0.0f;
            d.count = 0;
            d.AddSample(event.x, event.y);
            break;
        }
        case SGuiEventRecord::kTouchMoved: {
            if (event.id != d.touchId || !d.touching || !scrollable) break;
            if (!d.moved) {
                // The last point is not moved inside the dead zone, so the first accepted move
                // also catches up what was held back: a start at y 100 and moves to 105 and 110
                // scroll by 0, then by 10.
                if (std::fabs(event.x - d.start.x) < kDeadZone && std::fabs(event.y - d.start.y) < kDeadZone)
                    break;
                d.moved = true;
            }
            d.AddSample(event.x, event.y);
            const float dx = event.x - d.last.x;
            const float dy = event.y - d.last.y;
            if (d.LargerX()) {
                d.offset.x += dx * (PastEnd(d.offset.x, d.viewSize.x, d.contentSize.x) ? kOverDrag : 1.0f);
            }
            if (d.LargerY()) {
                d.offset.y += dy * (PastEnd(d.offset.y, d.viewSize.y, d.contentSize.y) ? kOverDrag : 1.0f);
            }
            d.last = {event.x, event.y};
            // At most half a view beyond either end; y only when x was in range.
            const float maxX = d.viewSize.x * 0.5f;
            // With a view of 300 and a content of 2500 the resting range is -2200 to 0, and a drag
            // may reach -2350 to 150.
            const float minX = d.viewSize.x * 0.5f - d.contentSize.x;
            const float x = std::max(std::min(d.offset.x, maxX), minX);
            if (x != d.offset.x) {
                d.offset.x = x;
            } else {
                const float maxY = d.viewSize.y * 0.5f;
                const float minY = d.viewSize.y * 0.5f - d.contentSize.y;
                d.offset.y = std::max(std::min(d.offset.y, maxY), minY);
            }
            break;
        }
        case SGuiEventRecord::kTouchEnded:
            if (event.id != d.touchId || !d.touching) break;
            // The release point has to be in the ring first: ComputeFling takes the newest sample
            // as the end of the stroke.
            d.AddSample(event.x, event.y);
            ComputeFling();
            d.moved = false;
            d.touching = false;
            break;
        default:
            break;
    }
    return 0;
}

void CTextBox::ComputeFling() {
    CTextDragTracker& d = m_drag;
    d.speed = 0.0f;
    if (d.elapsed > kFlingMinTime && d.count > 1) {
        const CTextDragTracker::SSample& last = d.samples[d.newest];
        // The oldest of the earlier samples that is under a second old, else the one before the newest.
        int reference = (d.newest + CTextDragTracker::kSamples - 1) % CTextDragTracker::kSamples;
        // Counts from the oldest sample forwards: with newest 1 and five samples, back 4 gives
        // slot 2. The longest stretch under a second smooths out a jittery last move.
        for (int back = d.count - 1; back >= 1; --back) {
            const int index = (d.newest + CTextDragTracker::kSamples - back) % CTextDragTracker::kSamples;
            if (d.elapsed - d.samples[index].time < kSampleMaxAge) {
                reference = index;
                break;
            }
        }
        const CTextDragTracker::SSample& ref = d.samples[reference];
        const float dt = d.elapsed - ref.time;
        const float dx = last.x - ref.x;
        const float dy = last.y - ref.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (dt > kFlingMinTime && distance > kFlingMinDistance) {
            d.direction = {dx / distance, dy / distance};
            // 600 pixels in 0.1 s give 2400 pixels a second, which the normal deceleration uses up
            // in 0.4 s.
            d.speed = kFlingShare * distance / dt;
        }
    }
    // Cleared after the normalising, so a diagonal stroke keeps just its vertical share: 30 across
    // and 40 down scroll at 0.8 of the speed.
    if (!d.LargerX()) d.direction.x = 0.0f;
    if (!d.LargerY()) d.direction.y = 0.0f;
    const bool past = PastEnd(d.offset.x, d.viewSize.x, d.contentSize.x) ||
                      PastEnd(d.offset.y, d.viewSize.y, d.contentSize.y);
    d.deceleration = past ? kDecelerationPastEnd : kDeceleration;
}

void CTextBox::OnUpdate(float dt) {
    CTextDragTracker& d = m_drag;
    d.elapsed += dt;
    // A deceleration of 0 means no fling runs. The speed is lowered before the step, so a touch
    // that set it to 0 stops the fling at the next update.
    if (d.deceleration > 0.0f) {
        d.speed -= d.deceleration * dt;
        if (d.speed <= 0.0f) {
            d.speed = 0.0f;
            d.deceleration = 0.0f;
        }
        d.offset.x += d.direction.x * d.speed * dt;
        d.offset.y += d.direction.y * d.speed * dt;
    }
    if (!d.touching) {
        if (d.contentSize.x - d.viewSize.x >= 1.0f)
            d.offset.x = SpringBack(d.offset.x, d.viewSize.x, d.contentSize.x, dt);
        if (d.contentSize.y - d.viewSize.y >= 1.0f)
            d.offset.y = SpringBack(d.offset.y, d.viewSize.y, d.contentSize.y, dt);
    }
    // Whole pixels for drawing; the offset keeps its fraction, so slow movement still adds up.
    m_scrollY = std::floor(d.offset.y);
}
