#pragma once

#include <string>
#include <vector>

#include "CMapLayer.h"
#include "graphics/knVertex.h"

struct SStrategyArrow;
struct SStrategyArrowNode;

// The strategy's order arrows and fight marks between areas in the
// strategic view: an arrow waits 0.2 s after it is made, grows over 0.5 s
// and carries its legion's icon at its tip; finished arrows are rebuilt
// only when the icon size changes. Camera 1.
class CMapStrategicLayer final : public CMapLayer {
    float m_arrowScale = 0.0f;
    bool m_hasScale = false;
    std::vector<knVertex> m_scratch;
    std::vector<SStrategyArrowNode>* Nodes() const;
    bool AnimationPermitted() const;
    void BuildArrow(SStrategyArrow& arrow, float width);

protected:
    void Draw() override;

public:
    using CMapLayer::CMapLayer;

    std::string GetName() const override { return "MapStrategicLayer"; }
    void OnUpdate(CKernel* kernel, float dt) override;

    float GetArrowScale() const { return m_arrowScale; }
};
