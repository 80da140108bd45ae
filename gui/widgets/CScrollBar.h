#pragma once

#include <cstdint>
#include <string>

#include "CElement.h"

class knImage;

namespace GUI {

// The thin bar a scroll viewer shows for each direction: its image, or a
// rectangle of its colour; nothing while the colour's alpha is 0. It owns
// its image.
class CScrollBar : public CElement {
protected:
    uint32_t m_barColor = 0;
    knImage* m_image = nullptr;

    void OnRender() override;

public:
    CScrollBar() { m_typeName = "ScrollBar"; }
    ~CScrollBar() override;

    // An empty name leaves the bar without image.
    void SetImage(const std::string& name);
    void SetBarColor(uint32_t rgba);
    uint32_t GetBarColor() const { return m_barColor; }
    const knImage* GetImage() const { return m_image; }
    void SetDrawMode(int32_t mode) { m_drawMode = mode; }
};

}  // namespace GUI
