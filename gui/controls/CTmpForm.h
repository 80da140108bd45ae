#pragma once

#include <cstdint>
#include <string>

#include "CForm.h"

// A full-screen form that takes the standard title bar (title, back
// button, the corps' gold and medals) from the layout template
// "tpl_tmpform_title", built in front of its own children.
class CTmpForm : public CForm {
public:
    static constexpr const char* kTitleTemplate = "tpl_tmpform_title";
    // A title narrower than this gets a label of this width, centred.
    static constexpr float kMinTitleWidth = 200.0f;

protected:
    bool m_purchase = true;
    int32_t m_reserveWidth = 0;
    CElement* m_titleElement = nullptr;

public:
    CTmpForm() { m_typeName = "TmpForm"; }
    ~CTmpForm() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    // Also the key of "lbl_title"; the bar is laid out again.
    void SetText(const std::string& text) override;
    // Fits "img_title_back" and "btn_back" to the title.
    void LayoutTitle();

    bool IsPurchase() const { return m_purchase; }
    int32_t GetReserveWidth() const { return m_reserveWidth; }
    CElement* GetTitleElement() const { return m_titleElement; }
};
