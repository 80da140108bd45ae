/*
 * Draws a back image behind a group and keeps its colour and alpha in step with the element. The
 * image is owned through a raw pointer that SetBackImageName replaces and the destructor frees; a
 * null pointer means no background, and drawing and colouring then do nothing.
 */
#include "widgets/CGroup.h"

#include "image/CImageResource.h"
#include "image/knImage.h"

CGroup::CGroup() {
    m_typeName = "Group";
    m_drawMode = kExtNineSlice;
}

CGroup::~CGroup() {
    if (m_backImage == nullptr) return;
    CImageResource::GetInstance()->ReleaseImage(m_backImage);
    delete m_backImage;
}

void CGroup::SetBackImageName(const std::string& name) {
    if (m_backImage != nullptr) {
        CImageResource::GetInstance()->ReleaseImage(m_backImage);
        delete m_backImage;
        m_backImage = nullptr;
    }
    // An empty name just removes the background.
    if (!name.empty()) {
        m_backImage =
            CImageResource::GetInstance()->CreateImage(name, static_cast<EExtMode>(BackImageMode()));
    }
    ApplyColor();
}

void CGroup::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    // A group is nine-sliced unless its layout names a mode.
    const char* drawMode = node.GetAttrString("drawmode", "");
    // The base load runs first, so the default has to be set again after it.
    if (drawMode[0] == '\0') m_drawMode = kExtNineSlice;
    SetBackImageName(node.GetAttrString("backimage", ""));
}

void CGroup::SetAlpha(float alpha) {
    CElement::SetAlpha(alpha);
    // The base call comes first so that m_finalAlpha is up to date when it is handed to the image.
    if (m_backImage != nullptr) m_backImage->SetAlpha(m_finalAlpha, -1);
}

void CGroup::ApplyColor() {
    if (m_backImage == nullptr) return;
    m_backImage->SetColor(m_color, -1);
    m_backImage->SetAlpha(m_finalAlpha, -1);
}

void CGroup::OnRender() {
    if (m_backImage == nullptr) return;
    m_backImage->RenderByUI(m_localRect.left, m_localRect.top, m_localRect.right, m_localRect.bottom,
                            m_renderMatrix, static_cast<EExtMode>(BackImageMode()));
}

CGroupBox::CGroupBox() { m_typeName = "GroupBox"; }

int32_t CGroupBox::BackImageMode() const { return kExtNineSlice; }

void CGroupBox::LoadFromXml(const CXmlNode& node) {
    // The base load is called directly, passing over CGroup's draw mode handling, since
    // BackImageMode here is nine-slice whatever m_drawMode holds.
    CElement::LoadFromXml(node);
    SetBackImageName(node.GetAttrString("backimage", ""));
}
