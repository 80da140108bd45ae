#pragma once

#include "input/IKeyboard.h"
#include "widgets/CLabel.h"

// A label that reports a touch on it as a click (the screen opens the
// platform's text input then) without stopping the touch; the text input
// edits it as its IEditBox.
class CEditBox : public CLabel, public IEditBox {
protected:
    int32_t m_inputType = 0;
    int32_t m_maxLength = 0;

public:
    CEditBox();
    void LoadFromXml(const CXmlNode& node) override;
    int OnEvent(const SGuiEventRecord& event) override;

    void SetMaxLength(int32_t length) { m_maxLength = length; }
    int32_t GetInputType() const { return m_inputType; }

    std::string GetEditText() const override { return GetStringValue(); }
    int GetMaxLength() const override { return m_maxLength > 0 ? m_maxLength : -1; }
    void SetEditText(const std::string& text) override { SetString(text); }
};
