/*
 * Gates the base element's update, late update and drawing on one showing flag, which the
 * readiness check follows both ways until the first update and afterwards only turns on.
 */
#include "CForm.h"

#include "systems/CSoundManager.h"
#include "graphics/knGraphics.h"

CForm::CForm() {
    m_typeName = "Form";
    m_isForm = true;
}

void CForm::CheckResourceReady() {
    CElement::CheckResourceReady();
    if (!m_updatedOnce) {
        m_showing = m_ready;
    } else if (m_ready) {
        m_showing = true;
    }
}

void CForm::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_anim = node.GetAttrBool("anim", false);
    m_modal = node.GetAttrBool("modal", false);
    m_fade = node.GetAttrBool("fade", false);
    // The base load reads the same attribute with an empty default, so this must follow it.
    m_sound = node.GetAttrString("sound", kDefaultSound);
}

void CForm::Update(float dt) {
    // Set even while the form is not showing.
    m_updatedOnce = true;
    if (m_showing) CElement::Update(dt);
}

void CForm::LateUpdate(float dt) {
    if (m_showing) CElement::LateUpdate(dt);
}

void CForm::Render() {
    if (m_showing) CElement::Render();
}

void CForm::OnBeginRender() {
    if (m_fade) knGraphics::GetInstance()->RenderScreenFade(m_finalAlpha * 0.5f);
}

void CForm::PlayOpenSound() {
    if (m_sound.empty()) return;
    if (CSoundManager* sounds = CSoundManager::GetInstance()) sounds->PlayEffect("audio/" + m_sound, false);
}
