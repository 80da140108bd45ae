/*
 * Draws a scroll bar as a tinted image or, without one, as a filled rectangle. The colour is
 * stored in the bar and pushed into the image, so colour and image may be set in either order.
 */
#include "widgets/CScrollBar.h"

#include "graphics/knGraphics.h"
#include "image/CImageResource.h"
#include "image/knImage.h"

namespace GUI {

CScrollBar::~CScrollBar() { SetImage(""); }

void CScrollBar::SetImage(const std::string& name) {
    // ReleaseImage still takes the old object, so the delete follows it. Doing this first makes an
    // empty name a plain clean-up, which the destructor relies on.
    if (m_image != nullptr) {
        knImage* old = m_image;
        CImageResource::GetInstance()->ReleaseImage(old);
        delete old;
        m_image = nullptr;
    }
    if (name.empty()) return;
    m_image = CImageResource::GetInstance()->CreateImage(name, static_cast<EExtMode>(m_drawMode));
    if (m_image != nullptr) m_image->SetColor(m_barColor, -1);
}

void CScrollBar::SetBarColor(uint32_t rgba) {
    m_barColor = rgba;
    if (m_image != nullptr) m_image->SetColor(rgba, -1);
}

void CScrollBar::OnRender() {
    if (GuiColorAlpha(m_barColor) == 0) return;
    if (m_image != nullptr) {
        m_image->RenderByUI(m_localRect.left, m_localRect.top, m_localRect.right, m_localRect.bottom,
                            m_renderMatrix, static_cast<EExtMode>(m_drawMode));
        return;
    }
    knGraphics::GetInstance()->RenderRect(m_localRect.left, m_localRect.top, m_localRect.right,
                                          m_localRect.bottom, m_renderMatrix, m_barColor, 1);
}

}  // namespace GUI
