/*
 * Draws a road as a row of dot images, one per point of its curve. The animating flag picks the
 * pass: a static one that uses the same image for the whole row, or a growing one that splits the
 * row at the current progress. Neither pass draws anything without a curve.
 */
#include "empire/map/CPolyMapFeaturePath.h"

#include <cmath>

#include "defs/CPolyMapDefinitions.h"
#include "empire/map/EmpireFeatureStates.h"
#include "empire/map/SPolyMapWorld.h"
#include "image/knImage.h"

namespace {

void DrawDot(knImage* image, const SPolyMapVertex& dot) {
    if (image != nullptr)
        image->Render(static_cast<float>(dot.X), static_cast<float>(dot.Y), image->GetSrcW(),
                      image->GetSrcH());
}

}  // namespace

CPolyMapFeaturePath::CPolyMapFeaturePath(const SPolyMapWorld& world, int32_t fromCity, int32_t toCity,
                                         const SPolyMapCurve* curve)
    : CPolyMapFeature(fromCity, kPath), m_toCity(toCity), m_curve(curve) {
    m_dot = world.GetImage("edot1.png");
    m_activeDot = world.GetImage("edot2.png");
    if (m_dot != nullptr) m_dot->SetAlpha(0.5f, -1);
}

void CPolyMapFeaturePath::SetLevel(int level, bool final) { SetEmpirePathState(*this, level, final); }

void CPolyMapFeaturePath::Draw(CKernel* /*kernel*/) {
    if (!m_visible) return;
    if (m_animating) {
        DrawAnimated();
    } else {
        DrawStatic();
    }
}

void CPolyMapFeaturePath::DrawStatic() {
    if (m_curve == nullptr) return;
    knImage* image = m_state == 2 ? m_activeDot : m_dot;
    for (const SPolyMapVertex& dot : m_curve->Points) DrawDot(image, dot);
}

void CPolyMapFeaturePath::DrawAnimated() {
    if (m_curve == nullptr || m_state == m_targetState) return;
    const int n = static_cast<int>(m_curve->Points.size());
    // Dots before k count as reached. With 10 points and a progress of 0.35, k is 3: points 0 to 2
    // going forward, points 9 to 7 going backward.
    const int k = static_cast<int>(std::floor(m_progress * static_cast<float>(n)));
    for (int i = 0; i < n; ++i) {
        const SPolyMapVertex& dot = m_curve->Points[static_cast<size_t>(m_forward ? i : n - 1 - i)];
        // Towards state 2 the whole road stays drawn and bright dots replace dim ones. For another
        // target the dots from k on are left out, so the road appears dot by dot.
        if (m_targetState == 2) {
            DrawDot(i < k ? m_activeDot : m_dot, dot);
        } else if (i < k) {
            DrawDot(m_dot, dot);
        }
    }
}
