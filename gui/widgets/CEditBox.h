#pragma once

#include "widgets/CLabel.h"

// A label that reports a touch on it as a click (the screen opens the
// platform's text input then) without stopping the touch.
class CEditBox : public CLabel {
protected:
    int32_t m_inputType = 0;
    int32_t m_maxLength = 0;

public:
    CEditBox();
    void LoadFromXml(const CXmlNode& node) override;
    int OnEvent(const SGuiEventRecord& event) override;

    void SetMaxLength(int32_t length) { m_maxLength = length; }
    int32_t GetMaxLength() const { return m_maxLength; }
    int32_t GetInputType() const { return m_inputType; }
};
