/*
 * Computes the corners of a radar polygon on each update and draws them as triangles on render.
 * LoadFromXml fixes the number of points, and SetPointValue replaces one point's numbers and
 * restarts its animation. OnUpdate passes the points through StepPoint and stores the resulting
 * positions relative to the element's origin. OnRender draws just those stored positions, so a new
 * value becomes visible after the next update.
 */
#include "controls/CAttackPowerBox.h"

#include <cmath>
#include <string>

#include "CGuiManager.h"
#include "graphics/knGraphics.h"
#include "graphics/knVertex.h"

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

void CAttackPowerBox::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_rotAngle = node.GetAttrFloat("rotangle", 0.0f);
    m_arrayRadius = node.GetAttrInt("arrayradius", 10);
    m_followClock = node.GetAttrBool("followclock", false);
    m_anim = node.GetAttrBool("anim", false);
    m_animSpeed = node.GetAttrInt("anim_speed", 600);
    m_animOffsetStrength = node.GetAttrFloat("anim_offset_strength", 0.5f);
    m_animOffsetMax = node.GetAttrInt("anim_offset_max", 4);
    const int count = node.GetAttrInt("pointcount", 0);
    const float maxValue = static_cast<float>(node.GetAttrInt("maxvalue", 10));
    // A negative count must not reach the cast, where it would become a huge size. Loading again
    // discards values set earlier.
    m_points.assign(count > 0 ? static_cast<size_t>(count) : 0, SPoint{});
    for (SPoint& point : m_points) {
        // Value and maximum start equal, so a corner aims at the full radius until SetPointValue
        // is called for it. With a "maxvalue" of 0, OnUpdate skips the point and its corner stays
        // at the centre.
        point.max = maxValue;
        point.value = maxValue;
    }
    const std::string texture = node.GetAttrString("linetex", "");
    // Cleared first, so that a layout without "linetex" ends up with no texture, in which case
    // OnRender draws no chart.
    m_lineTexture = nullptr;
    if (!texture.empty()) m_lineTexture = knGraphics::GetInstance()->LoadTexture(texture, true);
    m_needOutline = node.GetAttrBool("needoutline", false);
}

void CAttackPowerBox::SetPointValue(int index, float value, float max) {
    // StepPoint and OnUpdate divide by max, which is why 0 is refused.
    if (index < 0 || max == 0.0f || index >= static_cast<int>(m_points.size())) return;
    SPoint& point = m_points[static_cast<size_t>(index)];
    point.max = max;
    point.value = value;
    point.current = 0.0f;
    point.peak = 0.0f;
    point.bounces = 0;
    point.phase = kGrowing;
}

// Example with value 10, strength 0.5 and a limit of 4: the point grows to 15, falls to 10, rises
// to 15, falls to 10, rises to 12.5 and then settles at 10. A fall and a rise count as one bounce
// each, even counts falling and odd ones rising. Without "anim" the phases are left untouched.
float CAttackPowerBox::StepPoint(SPoint& point, float dt) const {
    if (!m_anim) return point.value;
    const float speed = static_cast<float>(m_animSpeed);
    switch (point.phase) {
        case kGrowing:
            point.peak = point.value * (1.0f + m_animOffsetStrength);
            // Growth speeds up with the share of the maximum: at speed 600 a value of 5 out of 10
            // grows by 900 units a second, a full one by 1200.
            point.current += (point.value / point.max + 1.0f) * speed * dt;
            if (point.current >= point.peak) {
                point.current = point.peak;
                point.phase = kBouncing;
            }
            return point.current;
        case kBouncing:
            if (point.bounces < m_animOffsetMax) {
                if (point.bounces % 2 == 0) {
                    point.current -= speed * dt;
                    if (point.current <= point.value) {
                        point.current = point.value;
                        ++point.bounces;
                    }
                } else {
                    point.current += speed * dt;
                    if (point.current >= point.peak) {
                        point.current = point.peak;
                        // The height above the value halves after a rise. The current position has
                        // already been set to the old peak, so the next fall starts from there.
                        point.peak = point.value + (point.peak - point.value) * 0.5f;
                        ++point.bounces;
                    }
                }
            }
            // A limit of 0 or less skips both legs above and settles on the first bouncing step.
            if (point.bounces >= m_animOffsetMax) {
                point.current = point.value;
                point.phase = kSettled;
            }
            return point.current;
        default:
            return point.value;
    }
}

void CAttackPowerBox::OnUpdate(float dt) {
    CElement::OnUpdate(dt);
    const size_t n = m_points.size();
    const float scale = CGuiManager::GetContentScale();
    for (size_t i = 0; i < n; ++i) {
        SPoint& point = m_points[i];
        if (point.max == 0.0f) continue;
        const float shown = StepPoint(point, dt);
        const float angle =
            (m_rotAngle + static_cast<float>(i) * 360.0f / static_cast<float>(n)) * kPi / 180.0f;
        // The shown value may exceed max while the point overshoots: 15 out of 10 with an array
        // radius of 100 and a scale of 1 lies 150 from the centre.
        const float radius = scale * static_cast<float>(m_arrayRadius) * shown / point.max;
        point.x = radius * std::cos(angle);
        // With "followclock" y is the sine of 180 degrees less the angle: the same value.
        point.y = radius * (m_followClock ? std::sin(kPi - angle) : std::sin(angle));
    }
}

void CAttackPowerBox::OnRender() {
    CElement::OnRender();
    if (!m_lineTexture || m_arrayRadius == 0 || m_points.empty()) return;
    knGraphics* device = knGraphics::GetInstance();
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    device->SetBlendMode(2);
    device->SetTexture(m_lineTexture.Get());
    device->SetLineWidth(1.0f);
    auto vertexAt = [this](float x, float y) {
        knVertex v;
        m_renderMatrix.Transform(x, y, v.x, v.y);
        v.colour = m_color;
        // The same coordinate goes to every vertex, so the texture contributes one sample from its
        // middle instead of a stretched picture.
        v.u = 0.5f;
        v.v = 0.5f;
        return v;
    };
    const size_t n = m_points.size();
    if (m_needOutline) {
        for (size_t i = 0; i < n; ++i) {
            const SPoint& a = m_points[i];
            // The modulo closes the polygon: with five points, the last side runs from point 4
            // back to point 0.
            const SPoint& b = m_points[(i + 1) % n];
            const knVertex line[2] = {vertexAt(a.x, a.y), vertexAt(b.x, b.y)};
            device->AddLine(line);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const SPoint& a = m_points[i];
        const SPoint& b = m_points[(i + 1) % n];
        // Fanning out from the centre also fills dented shapes correctly, as when a small value
        // sits between two large ones.
        const knVertex triangle[3] = {vertexAt(0.0f, 0.0f), vertexAt(a.x, a.y), vertexAt(b.x, b.y)};
        device->AddTriangle(triangle);
    }
}
