#pragma once

#include <cstdint>
#include <vector>

#include "CElement.h"

class knImage;

// Dotted curved paths between pairs of points: each path is a row of dot
// sprites spaced evenly along a Bezier curve bent sideways, optionally
// blinking. It owns its dot sprite.
class CLinesBox : public CElement {
public:
    enum : int32_t { kNew = 0, kSteady = 1, kBlinking = 2 };
    static constexpr const char* kDefaultDot = "path_point.png";

    struct SPath {
        int32_t state = kNew;
        // Sideways offset of the control point, in 1/200 of the span.
        int32_t bend = 0;
        float blink = 0.0f;
        int32_t blinkDir = 1;
        knVec2 from;
        knVec2 to;
        uint32_t color = 0xFFFFFFFFu;
        // Pixel positions.
        std::vector<knVec2> dots;
    };

protected:
    knImage* m_dotSprite = nullptr;
    float m_pointSpace = 0.0f;
    std::vector<SPath> m_lines;

    void OnUpdate(float dt) override;
    void OnRender() override;
    void PlaceDots(SPath& path) const;

public:
    CLinesBox();
    ~CLinesBox() override;

    void LoadFromXml(const CXmlNode& node) override;
    void MeasureChildren(const knVec2& constraint, knVec2& result) override {
        CElement::MeasureChildren(constraint, result);
    }
    void ArrangeChildren(knVec2& size) override { CElement::ArrangeChildren(size); }
    // Copies the paths and places their dots.
    void SetLines(const std::vector<SPath>& lines);
    const std::vector<SPath>& GetLines() const { return m_lines; }
    // The control point of the curve from s to e with that bend.
    static knVec2 ControlPoint(const knVec2& s, const knVec2& e, int32_t bend);
    // Dot positions along the curve, `spacing` apart (none for a spacing
    // at or below 0 or a curve shorter than one).
    static std::vector<knVec2> DotsAlong(const knVec2& s, const knVec2& e, int32_t bend, float spacing);
};
