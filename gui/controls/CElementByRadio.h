#pragma once

#include "CElement.h"

// A plain container whose "margin" is a fraction of the space its parent
// offers; the margin rectangle holds the distances of the last layout pass.
class CElementByRadio : public CElement {
protected:
    SGuiEdges m_marginRatio;

    // The distances of the fractions in that space (an unbounded side gives 0).
    void ApplyRatio(const knVec2& space);

public:
    CElementByRadio();
    ~CElementByRadio() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    SGuiEdges GetMargin() const override { return m_marginRatio; }
    void SetMargin(const SGuiEdges& margin) override;
    void Measure(const knVec2& available) override;
    void Arrange(const knVec2& finalSize, bool hidden) override;
};
