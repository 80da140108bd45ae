#pragma once

#include <memory>
#include <string>

#include "CElement.h"

class knImage;
class knSysFontLabel;
class knText;

// One text, drawn with a bitmap font or, when the layout names a system font,
// as a picture the platform's text drawing renders. The text is laid out in
// the arrange pass: wrapped at the label's width, optionally in a shrink-to-
// fit box capped at maxWidth, and in a second font when it wraps to too many
// lines. It owns its text objects and back image. Main thread only.
class CLabel : public CElement {
public:
    static constexpr const char* kDefaultFont = "font_text_2";
    static constexpr int32_t kDefaultFontSize = 24;
    // The adaptive box is laid out at most this many times a pass.
    static constexpr int kMaxAdaptivePasses = 8;
    // Notification code of a changed text.
    static constexpr int kEventTextChanged = 16;

    struct SAdaptiveBox {
        knVec2 size;
        bool tooWide = false;
    };

protected:
    int32_t m_hTextAlign = kAlignCenter;
    int32_t m_vTextAlign = kAlignMiddle;
    std::unique_ptr<knText> m_textObject;
    std::unique_ptr<knSysFontLabel> m_systemText;
    knImage* m_backImage = nullptr;
    std::string m_sysFont;
    std::string m_stringValue;
    uint32_t m_disabledColor = 0;
    int32_t m_hFlag = 2;
    int32_t m_vFlag = 0x20;
    float m_horBlank = 0.0f;
    float m_verBlank = 0.0f;
    float m_textOffsetX = 0.0f;
    float m_textOffsetY = 0.0f;
    float m_textX = 0.0f;
    float m_textY = 0.0f;
    int32_t m_fontSize = kDefaultFontSize;
    bool m_adaptive = false;
    float m_maxTextWidth = -1.0f;
    bool m_breakWords = false;
    int32_t m_maxLineChangeFont = 1;
    std::string m_font2;
    // The layout's font, which a font file's text takes its look from.
    std::string m_layoutFont;
    // The font the text object now uses (the font or font2).
    std::string m_activeFont;
    knVec2 m_adaptiveBox;
    int m_lastAdaptivePasses = 0;

    void OnEnableChanged() override;
    void OnRender() override;
    void ApplyColor() override;

    void NewTextObject(const std::string& font);
    void ApplyBlanks();
    void NotifyTextChanged();
    // Lays the text out and fits the adaptive box; the box used for the anchor.
    knVec2 LayoutAndFit(const knVec2& size);
    SAdaptiveBox ComputeAdaptiveBox(const knVec2& offered) const;

public:
    CLabel();
    ~CLabel() override;

    void LoadFromXml(const CXmlNode& node) override;
    void SetAlpha(float alpha) override;
    void SetColor(uint32_t rgba) override;
    void SetFont(const std::string& font) override;
    // A string-table key; the text is its entry.
    void SetText(const std::string& key) override;
    void MeasureChildren(const knVec2& constraint, knVec2& result) override {
        CElement::MeasureChildren(constraint, result);
    }
    void ArrangeChildren(knVec2& size) override;
    void UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) override;

    // A literal text; 0 (nothing changed) when it is the current text, else 1.
    virtual int SetString(const std::string& text);
    // Lays the text out for a box of that design size.
    virtual void LayoutText(const knVec2& size);

    void SetFont2(const std::string& name) { m_font2 = name; }
    // Draws the text in the font file at the path (a font the program
    // stored), looking as the layout's font does, and lays the text out
    // again; the same path once more picks up a file written anew. False
    // (the font kept) without the file or for a system-font label.
    bool SetFontFile(const std::string& path);
    void SetBlank(float hor, float ver);
    float GetHorBlank() const { return m_horBlank; }
    float GetVerBlank() const { return m_verBlank; }
    void SetHTextAlign(int32_t align);
    void SetVTextAlign(int32_t align);
    void SetAdaptive(bool adaptive);
    void SetTextColor(uint32_t rgba);
    void SetBreakWords(bool on) {
        m_breakWords = on;
        SetLayoutDirty();
    }
    // Design units.
    float GetTextWidth(bool widest) const;
    float GetTextHeight() const;
    void InitLabel(const std::string& id, const SGuiEdges& margin, const std::string& font,
                   const std::string& text, bool lookUp);

    int32_t GetHTextAlign() const { return m_hTextAlign; }
    int32_t GetVTextAlign() const { return m_vTextAlign; }
    int32_t GetHFlag() const { return m_hFlag; }
    int32_t GetVFlag() const { return m_vFlag; }
    bool IsBreakWords() const { return m_breakWords; }
    bool IsAdaptive() const { return m_adaptive; }
    float GetMaxTextWidth() const { return m_maxTextWidth; }
    bool IsSystemFont() const { return m_systemText != nullptr; }
    const std::string& GetSysFont() const { return m_sysFont; }
    const std::string& GetActiveFont() const { return m_activeFont; }
    const std::string& GetFont2() const { return m_font2; }
    const std::string& GetStringValue() const { return m_stringValue; }
    const knText* GetTextObject() const { return m_textObject.get(); }
    const knSysFontLabel* GetSystemText() const { return m_systemText.get(); }
    knVec2 GetTextOffset() const { return {m_textOffsetX, m_textOffsetY}; }
    knVec2 GetAdaptiveBox() const { return m_adaptiveBox; }
    int GetLastAdaptivePasses() const { return m_lastAdaptivePasses; }
    const knImage* GetBackImage() const { return m_backImage; }
};
