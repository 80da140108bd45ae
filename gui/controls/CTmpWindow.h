#pragma once

#include <string>

#include "CForm.h"

// A popup form that builds its frame, title bar and close button in code;
// the close button closes the top screen unless the layout asks otherwise.
class CTmpWindow : public CForm {
public:
    static constexpr uint32_t kDefaultTitleColor = 0xFF142439u;  // 57, 36, 20, 255: dark on the light plate
    static constexpr const char* kCloseSound = "sfx_click2.wav";

protected:
    // The frame of the attributes.
    void BuildFrame(const CXmlNode& node);

public:
    CTmpWindow() { m_typeName = "TmpWindow"; }
    ~CTmpWindow() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    void SetTitle(const std::string& title) override;
};

// An element with the look of an inner window: frame, title bar and close button.
class CTmpElement : public CElement {
public:
    static constexpr uint32_t kDefaultTitleColor = 0xFF0B9FDDu;  // 221, 159, 11, 255

protected:
    void BuildFrame(const CXmlNode& node);

public:
    CTmpElement() { m_typeName = "TmpElement"; }
    ~CTmpElement() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    virtual void SetTitle(const std::string& title);
};
