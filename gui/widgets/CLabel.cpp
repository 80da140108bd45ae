/*
 * Shows a text through one of two engine objects, a knText with a registered font or a
 * knSysFontLabel, over an optional back image. The setters store values and mark the layout dirty;
 * ArrangeChildren then sets the alignment flags, lays the text out, fits it and finds its offset
 * in the box. UpdateTransform turns that offset into pixels and OnRender draws there. Members and
 * LayoutText sizes are in design units, and the content scale is applied on the way into the
 * engine objects.
 */
#include "widgets/CLabel.h"

#include <cmath>

#include "CGuiManager.h"
#include "font/knFontManager.h"
#include "image/CImageResource.h"
#include "image/knImage.h"
#include "image/knSysFontLabel.h"
#include "text/knStringTable.h"
#include "text/knText.h"
#include "util/StringUtils.h"

namespace {

// Ties a layout name to the element's alignment and to the drawing flag. Left and top have flag 0,
// which is also what FlagOf returns for an unlisted alignment.
struct SAlignRow {
    const char* name;
    int32_t align;
    // The text drawing's flag for it.
    int32_t flag;
};

const SAlignRow kHTextAligns[] = {
    {"left", CElement::kAlignLeft, 0},
    {"center", CElement::kAlignCenter, knText::kAlignCentre},
    {"right", CElement::kAlignRight, knText::kAlignRight},
};

const SAlignRow kVTextAligns[] = {
    {"bottom", CElement::kAlignBottom, knText::kAlignBottom},
    {"center", CElement::kAlignMiddle, knText::kAlignMiddle},
    {"top", CElement::kAlignTop, 0},
};

// Names match in any letter case; an unknown one gives the fallback. The row count is deduced, so
// a table can grow freely.
template <size_t N>
int32_t AlignByName(const SAlignRow (&rows)[N], const char* name, int32_t fallback) {
    for (const SAlignRow& row : rows) {
        if (StrEqualNoCase(row.name, name)) return row.align;
    }
    return fallback;
}

template <size_t N>
int32_t FlagOf(const SAlignRow (&rows)[N], int32_t align) {
    for (const SAlignRow& row : rows) {
        if (row.align == align) return row.flag;
    }
    return 0;
}

}  // namespace

CLabel::CLabel() { m_typeName = "Label"; }

CLabel::~CLabel() {
    if (m_backImage == nullptr) return;
    CImageResource::GetInstance()->ReleaseImage(m_backImage);
    delete m_backImage;
}

// Dropping the system text keeps the label to one kind of text object. The new object has no text
// or spacing yet: callers follow with ApplyBlanks, and the text comes with SetText or the next
// LayoutText. m_activeFont is the font the object really has, which can be m_font2 while m_font
// stays.
void CLabel::NewTextObject(const std::string& font) {
    m_systemText.reset();
    m_textObject = std::make_unique<knText>();
    m_textObject->SetFont(font);
    m_activeFont = font;
}

void CLabel::ApplyBlanks() {
    if (!m_textObject) return;
    const float s = CGuiManager::GetContentScale();
    m_textObject->SetCharSpacing(m_horBlank * s);
    m_textObject->SetLineSpacing(m_verBlank * s);
}

void CLabel::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    const std::string sysFont = node.GetAttrString("sysfont", "");
    m_fontSize = node.GetAttrInt("fontsize", kDefaultFontSize);
    m_breakWords = node.GetAttrBool("breakwords", false);
    m_adaptive = node.GetAttrBool("adaptive", false);
    if (m_adaptive) {
        m_maxTextWidth = node.GetAttrFloat("maxWidth", -1.0f);
        // A width limit can only be met by wrapping, so it switches word breaking on.
        if (m_maxTextWidth > 0.0f) m_breakWords = true;
    }
    m_horBlank = node.GetAttrFloat("horblank", 0.0f);
    m_verBlank = node.GetAttrFloat("verblank", 0.0f);
    const std::string backImage = node.GetAttrString("backimage", "");
    const std::string literal = node.GetAttrString("string", "");
    m_font = node.GetAttrString("font", kDefaultFont);
    // Defaulting to the first font turns the font change in ArrangeChildren off.
    m_font2 = node.GetAttrString("font2", m_font.c_str());
    m_maxLineChangeFont = node.GetAttrInt("maxlinechangefont", 1);
    m_disabledColor = node.GetAttrRGBA("fontcolorwhendisabled", 0);
    m_hTextAlign = AlignByName(kHTextAligns, node.GetAttrString("htextalign", "center"), kAlignCenter);
    m_vTextAlign = AlignByName(kVTextAligns, node.GetAttrString("vtextalign", "center"), kAlignMiddle);

    if (!sysFont.empty()) {
        m_sysFont = knFontManager::GetInstance().GetSystemFontName(sysFont);
        m_textObject.reset();
        m_systemText = std::make_unique<knSysFontLabel>();
    } else {
        m_sysFont.clear();
        NewTextObject(m_font);
        ApplyBlanks();
        SetLayoutDirty();
    }
    // A literal string wins and is shown as it is; otherwise the text already held is used as a
    // key for the string table.
    if (!literal.empty()) {
        SetString(literal);
    } else if (!m_text.empty()) {
        SetText(m_text);
    }
    if (!backImage.empty()) {
        m_backImage =
            CImageResource::GetInstance()->CreateImage(backImage, static_cast<EExtMode>(m_drawMode));
    }
    ApplyColor();
}

void CLabel::NotifyTextChanged() {
    SetLayoutDirty();
    if (m_parent != nullptr) m_parent->OnEvent(SGuiEventRecord::GuiEvent(kEventTextChanged, this));
}

// Without a string table the key itself is shown. A knText gets the text at once, wrapped to the
// last arranged width, or unwrapped while that is still 0; a system text waits for LayoutText.
// Unlike SetString, this notifies the parent even when the text is the same.
void CLabel::SetText(const std::string& key) {
    knStringTable* table = CGuiManager::GetTextTable();
    m_text = table != nullptr ? table->GetString(key.c_str()) : key;
    if (m_textObject) {
        const float width = m_pixelSize.x;
        if (m_breakWords && width > 0.0f) {
            m_textObject->SetTextWrapped(m_text.c_str(), width);
        } else {
            m_textObject->SetText(m_text.c_str());
        }
    }
    NotifyTextChanged();
    ApplyColor();
}

// Returns 1 if the text changed, else 0 with no layout or event. The engine object gets the new
// text in the next LayoutText.
int CLabel::SetString(const std::string& text) {
    if (text == m_text) return 0;
    m_text = text;
    m_stringValue = text;
    NotifyTextChanged();
    return 1;
}

// Also turns a system font label into a knText one, as NewTextObject drops the system text.
void CLabel::SetFont(const std::string& font) {
    NewTextObject(font);
    ApplyBlanks();
    m_font = font;
    ApplyColor();
    SetLayoutDirty();
}

bool CLabel::SetFontFile(const std::string& path) {
    if (m_systemText) return false;
    // The first font is remembered, so a second file is added against the layout's font and not
    // against the name made for the first file.
    if (m_layoutFont.empty()) m_layoutFont = m_font;
    const std::string name = knFontManager::GetInstance().AddFileFont(path, m_layoutFont);
    if (name.empty()) return false;
    // Tested before SetFont changes m_font. Without it a label with one font would seem to have
    // two, and long texts would switch back to the old one.
    const bool oneFont = m_font2 == m_font;
    SetFont(name);
    if (oneFont) m_font2 = name;
    // The last arranged box until the next arrange pass.
    const float s = CGuiManager::GetContentScale();
    LayoutText({m_pixelSize.x / s, m_pixelSize.y / s});
    return true;
}

void CLabel::SetBlank(float hor, float ver) {
    m_horBlank = hor;
    m_verBlank = ver;
    ApplyBlanks();
    SetLayoutDirty();
}

// The drawing flags and offsets are worked out only in ArrangeChildren, so a new alignment needs
// an arrange pass to show.
void CLabel::SetHTextAlign(int32_t align) {
    m_hTextAlign = align;
    MarkArrangeDirtyUp();
}

void CLabel::SetVTextAlign(int32_t align) {
    m_vTextAlign = align;
    MarkArrangeDirtyUp();
}

void CLabel::SetAdaptive(bool adaptive) {
    m_adaptive = adaptive;
    MarkArrangeDirtyUp();
}

void CLabel::SetTextColor(uint32_t rgba) {
    SetColor(rgba);
    ApplyColor();
}

void CLabel::InitLabel(const std::string& id, const SGuiEdges& margin, const std::string& font,
                       const std::string& text, bool lookUp) {
    m_id = id;
    SetMargin(margin);
    // The font comes first, so that SetText finds a text object to fill.
    SetFont(font);
    if (lookUp) {
        SetText(text);
    } else {
        SetString(text);
    }
}

float CLabel::GetTextWidth(bool widest) const {
    const float s = CGuiManager::GetContentScale();
    if (m_systemText) return static_cast<float>(m_systemText->GetWidth()) / s;
    if (!m_textObject) return 0.0f;
    return m_textObject->GetLineWidth(0, m_breakWords || widest) / s;
}

float CLabel::GetTextHeight() const {
    const float s = CGuiManager::GetContentScale();
    if (m_systemText) return static_cast<float>(m_systemText->GetHeight()) / s;
    if (!m_textObject) return 0.0f;
    return m_textObject->GetHeight() / s;
}

// Takes design units: at scale 1.5 a font size of 20 and a width of 200 go out as 30 and 300
// pixels. The system font gets the alignment flags here, so ArrangeChildren sets them beforehand.
void CLabel::LayoutText(const knVec2& size) {
    const float s = CGuiManager::GetContentScale();
    if (m_systemText) {
        m_systemText->SetFont(m_sysFont, static_cast<int>(static_cast<float>(m_fontSize) * s),
                              m_hFlag | m_vFlag, static_cast<int>(size.x * s), static_cast<int>(size.y * s));
        m_systemText->SetText(m_text);
    } else if (m_textObject) {
        ApplyBlanks();
        if (m_breakWords && size.x > 0.0f) {
            m_textObject->SetTextWrapped(m_text.c_str(), size.x * s);
        } else {
            m_textObject->SetText(m_text.c_str());
        }
    }
    ApplyColor();
}

// Relies on the text having been laid out, as it measures the engine object. A set width keeps the
// offered one; otherwise the text's width counts, capped by maxWidth: 500 against a limit of 300
// gives 300 and tooWide. An infinite offer leaves that axis to the text, and with both infinite
// the cap is not applied.
CLabel::SAdaptiveBox CLabel::ComputeAdaptiveBox(const knVec2& offered) const {
    const float tw = GetTextWidth(true);
    const float th = GetTextHeight();
    if (!(tw > 0.0f) || !(th > 0.0f)) return {{0.0f, 0.0f}, false};
    const bool wideOpen = std::isinf(offered.x);
    const bool tallOpen = std::isinf(offered.y);
    if (wideOpen && tallOpen) return {{tw, th}, false};
    SAdaptiveBox box;
    if (!wideOpen && !std::isnan(m_width)) {
        box.size.x = offered.x;
    } else {
        box.tooWide = m_maxTextWidth > 0.0f && tw > m_maxTextWidth;
        box.size.x = box.tooWide ? m_maxTextWidth : tw;
    }
    box.size.y = std::isnan(m_height) || tallOpen ? th : offered.y;
    return box;
}

// Wrapping narrower changes the measured size, so layout and measuring alternate. With maxWidth
// 300, a text measured at 390 is laid out again at 300; if it now measures 290, the box is 290
// wide. If one word keeps it at 350, the loop ends when a pass brings no gain and the box stays
// 300. kMaxAdaptivePasses bounds the work.
knVec2 CLabel::LayoutAndFit(const knVec2& size) {
    LayoutText(size);
    m_lastAdaptivePasses = 1;
    if (!m_adaptive) return size;
    SAdaptiveBox box = ComputeAdaptiveBox(size);
    // A text that cannot wrap below maxWidth stops once its width no longer shrinks.
    float lastWidth = GetTextWidth(true);
    while (box.tooWide && m_lastAdaptivePasses < kMaxAdaptivePasses) {
        LayoutText(box.size);
        ++m_lastAdaptivePasses;
        const float width = GetTextWidth(true);
        box = ComputeAdaptiveBox(size);
        if (!(width < lastWidth)) break;
        lastWidth = width;
    }
    return box.size;
}

void CLabel::ArrangeChildren(knVec2& size) {
    m_hFlag = FlagOf(kHTextAligns, m_hTextAlign);
    m_vFlag = FlagOf(kVTextAligns, m_vTextAlign);
    const bool twoFonts = m_breakWords && m_font2 != m_font && m_textObject;
    // An earlier pass may have left the second font on; starting from the first lets a shortened
    // text return to it.
    if (twoFonts && m_activeFont != m_font) {
        m_textObject->SetFont(m_font);
        m_activeFont = m_font;
    }
    knVec2 box = LayoutAndFit(size);
    // With the default limit of 1, a text that wraps to two lines is laid out again in the second
    // font.
    if (twoFonts && m_textObject->GetLineCount() > m_maxLineChangeFont) {
        m_textObject->SetFont(m_font2);
        m_activeFont = m_font2;
        box = LayoutAndFit(size);
    }
    m_adaptiveBox = box;
    const float s = CGuiManager::GetContentScale();
    // A system text is placed by its corner: 80 wide in a box of 200, it gets offset 60 for centre
    // and 120 for right. A knText counts as 0 wide, giving 100 and 200, the point its drawing
    // flags align it to.
    const float picW = m_systemText ? static_cast<float>(m_systemText->GetWidth()) / s : 0.0f;
    const float picH = m_systemText ? static_cast<float>(m_systemText->GetHeight()) / s : 0.0f;
    m_textOffsetX = m_hTextAlign == kAlignLeft    ? 0.0f
                    : m_hTextAlign == kAlignRight ? box.x - picW
                                                  : (box.x - picW) * 0.5f;
    m_textOffsetY = m_vTextAlign == kAlignTop      ? 0.0f
                    : m_vTextAlign == kAlignBottom ? box.y - picH
                                                   : (box.y - picH) * 0.5f;
    CElement::ArrangeChildren(size);
}

void CLabel::UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) {
    // The base goes first, because the text position is built on the m_localRect it leaves.
    CElement::UpdateTransform(parentPosition, clipRect, force);
    const float s = CGuiManager::GetContentScale();
    m_textX = m_localRect.left + m_textOffsetX * s;
    m_textY = m_localRect.top + m_textOffsetY * s;
}

void CLabel::OnRender() {
    if (m_backImage != nullptr) {
        m_backImage->RenderByUI(m_localRect.left, m_localRect.top, m_localRect.right, m_localRect.bottom,
                                m_renderMatrix, static_cast<EExtMode>(m_drawMode));
    }
    if (m_systemText) {
        m_systemText->RenderByUI(m_textX, m_textY, m_renderMatrix);
    } else if (m_textObject) {
        m_textObject->DrawTextWithMtxByUI(m_textX, m_textY, m_renderMatrix, m_hFlag | m_vFlag);
    }
}

void CLabel::ApplyColor() {
    // A disabled colour of 0 means none was given. Otherwise it replaces the normal colour but
    // keeps that colour's alpha.
    const uint32_t color = !m_enabled && m_disabledColor != 0
                               ? GuiColorWithAlpha(m_disabledColor, GuiColorAlpha(m_color))
                               : m_color;
    if (m_backImage != nullptr) {
        m_backImage->SetColor(color, -1);
        m_backImage->SetAlpha(m_finalAlpha, -1);
    }
    if (m_textObject) {
        m_textObject->SetColor(color);
        m_textObject->SetAlpha(m_finalAlpha);
    }
    if (m_systemText) {
        m_systemText->SetColor(color);
        m_systemText->SetAlpha(m_finalAlpha);
    }
}

void CLabel::SetColor(uint32_t rgba) {
    CElement::SetColor(rgba);
    if (m_backImage != nullptr) m_backImage->SetColor(m_color, -1);
}

void CLabel::SetAlpha(float alpha) {
    CElement::SetAlpha(alpha);
    ApplyColor();
}

void CLabel::OnEnableChanged() {
    CElement::OnEnableChanged();
    // The choice between normal and disabled colour is made in ApplyColor, so it has to run again
    // when the state changes.
    ApplyColor();
}
