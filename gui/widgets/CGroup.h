#pragma once

#include "CElement.h"

class knImage;

// A plain container with an optional back image drawn over its rectangle
// with its draw mode ("extend" unless the layout says otherwise).
class CGroup : public CElement {
protected:
    knImage* m_backImage = nullptr;

    void OnRender() override;
    void ApplyColor() override;
    // The mode the back image is drawn with.
    virtual int32_t BackImageMode() const { return m_drawMode; }
    void SetBackImageName(const std::string& name);

public:
    CGroup();
    ~CGroup() override;

    void LoadFromXml(const CXmlNode& node) override;
    void SetAlpha(float alpha) override;
    const knImage* GetBackImage() const { return m_backImage; }
};

// A container whose back image is always drawn nine-sliced.
class CGroupBox : public CGroup {
protected:
    int32_t BackImageMode() const override;

public:
    CGroupBox();
    void LoadFromXml(const CXmlNode& node) override;
};
