/*
 * Turns a margin given as fractions into distances on each layout pass: Measure works from the
 * offered space, Arrange from the final size, and the base class then sees plain distances. The
 * fractions are kept apart from m_margin, so repeated passes do not compound.
 */
#include "controls/CElementByRadio.h"

#include <cmath>

namespace {

constexpr float kSetterEpsilon = 0.001f;

float Part(float space, float fraction) { return std::isfinite(space) ? space * fraction : 0.0f; }

}  // namespace

CElementByRadio::CElementByRadio() { m_typeName = "ElementByRadio"; }

void CElementByRadio::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    // At this point m_margin still holds the loaded fractions; the first layout pass overwrites
    // it.
    m_marginRatio = m_margin;
}

void CElementByRadio::SetMargin(const SGuiEdges& margin) {
    if (std::fabs(m_marginRatio.left - margin.left) < kSetterEpsilon &&
        std::fabs(m_marginRatio.top - margin.top) < kSetterEpsilon &&
        std::fabs(m_marginRatio.right - margin.right) < kSetterEpsilon &&
        std::fabs(m_marginRatio.bottom - margin.bottom) < kSetterEpsilon) {
        return;
    }
    m_marginRatio = margin;
    SetLayoutDirty();
}

void CElementByRadio::ApplyRatio(const knVec2& space) {
    // A left fraction of 0.1 in a space 400 wide gives 40.
    m_margin = {Part(space.x, m_marginRatio.left), Part(space.y, m_marginRatio.top),
                Part(space.x, m_marginRatio.right), Part(space.y, m_marginRatio.bottom)};
}

void CElementByRadio::Measure(const knVec2& available) {
    ApplyRatio(available);
    CElement::Measure(available);
}

void CElementByRadio::Arrange(const knVec2& finalSize, bool hidden) {
    ApplyRatio(finalSize);
    CElement::Arrange(finalSize, hidden);
}
