#pragma once

#include "CElement.h"

// The root of every screen's layout: optionally modal (it swallows the
// touches its children leave), optionally drawn over a half-black backdrop,
// with an opening sound; it is neither updated nor drawn until all its
// resources have loaded.
class CForm : public CElement {
protected:
    bool m_anim = false;
    bool m_modal = false;
    bool m_fade = false;
    bool m_showing = true;
    bool m_updatedOnce = false;

    // The backdrop, before the form's own drawing and its children.
    void OnBeginRender() override;

public:
    static constexpr const char* kDefaultSound = "sfx_pop2.wav";

    CForm();
    ~CForm() override = default;

    // Before the first update showing follows readiness both ways; after it
    // showing only turns on.
    void CheckResourceReady() override;
    void LoadFromXml(const CXmlNode& node) override;
    bool IsSwallowTouch() const override { return m_modal; }
    void Render() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override;

    // Plays "audio/" + sound once; the screens call it when the form opens.
    void PlayOpenSound();
    // The form's title text.
    virtual void SetTitle(const std::string& title) { SetText(title); }

    bool IsAnim() const { return m_anim; }
    bool IsModal() const { return m_modal; }
    void SetModal(bool modal) { m_modal = modal; }
    bool IsFade() const { return m_fade; }
    void SetFade(bool fade) { m_fade = fade; }
    bool IsShowing() const { return m_showing; }
};
