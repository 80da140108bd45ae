#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CElement.h"

class knText;

// The drag state of a text box: the last five samples of the tracked touch,
// the fling it leaves, and the scroll range of the view over the content.
struct CTextDragTracker {
    struct SSample {
        float x = 0.0f;
        float y = 0.0f;
        float time = 0.0f;
    };
    static constexpr int kSamples = 5;

    SSample samples[kSamples];
    int newest = 0;
    int count = 0;
    knVec2 last;
    int32_t touchId = 0;
    knVec2 start;
    knVec2 direction;
    float speed = 0.0f;
    float deceleration = 0.0f;
    float elapsed = 0.0f;
    bool moved = false;
    bool touching = false;
    knVec2 viewSize;
    knVec2 offset;
    knVec2 contentSize;

    void AddSample(float x, float y);
    bool LargerX() const { return contentSize.x > viewSize.x; }
    bool LargerY() const { return contentSize.y > viewSize.y; }
};

// A stack of text lines in one bitmap font, bottom-aligned, that the player
// drags vertically with a fling and a spring-back at the ends. Touches are
// never consumed. The owner fills the lines. Main thread only.
class CTextBox : public CElement {
public:
    // A move shorter than this (pixels, on both axes) is no drag yet.
    static constexpr float kDeadZone = 8.0f;

protected:
    std::vector<std::string> m_lines;
    int32_t m_maxRows = 100;
    int32_t m_rowBlank = 5;
    std::unique_ptr<knText> m_textObject;
    CTextDragTracker m_drag;
    float m_scrollY = 0.0f;

    void OnRender() override;
    void OnUpdate(float dt) override;
    void ComputeFling();

public:
    CTextBox();
    ~CTextBox() override;

    void LoadFromXml(const CXmlNode& node) override;
    int OnEvent(const SGuiEventRecord& event) override;

    // Sets the scroll range up for the element's current pixel size.
    void SetMaxRows(int32_t rows);
    void SetLines(std::vector<std::string> lines) { m_lines = std::move(lines); }
    void AddLine(const std::string& line) { m_lines.push_back(line); }
    // Pixels between the tops of two lines.
    float GetStep() const;
    // The tops (pixels, from the element's top, before scrolling) of the lines drawn.
    std::vector<float> GetLineTops() const;

    const std::vector<std::string>& GetLines() const { return m_lines; }
    const CTextDragTracker& GetDrag() const { return m_drag; }
    float GetScrollY() const { return m_scrollY; }
    int32_t GetMaxRows() const { return m_maxRows; }
    int32_t GetRowBlank() const { return m_rowBlank; }
};
