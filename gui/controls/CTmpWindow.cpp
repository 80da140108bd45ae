#include "controls/CTmpWindow.h"

#include <algorithm>
#include <memory>

#include "CGuiManager.h"
#include "controls/CTmpFrame.h"
#include "controls/ControlHost.h"
#include "image/knImage.h"
#include "widgets/CButton.h"
#include "widgets/CGroup.h"
#include "widgets/CHGroup.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"

namespace {

// The title plate of a window: its top edge above the frame, its height, and
// the height of the title's row laid over it.
constexpr float kPlateTop = -14.0f;
constexpr float kPlateHeight = 88.0f;
constexpr float kTitleRowHeight = 40.0f;
// The inner window's plate, inside its top edge.
constexpr float kInnerPlateLeft = 32.0f;
constexpr float kInnerPlateRight = 28.0f;
constexpr float kInnerPlateTop = 2.0f;

template <class T>
T* Add(CElement& parent, bool atBack) {
    return static_cast<T*>(parent.AddChild(std::make_unique<T>(), atBack));
}

// The title bar's row: centred both ways, as wide as the bar, 40 high, its
// children centred.
CHGroup* AddTitleRow(CElement& bar, float width) {
    auto* row = Add<CHGroup>(bar, false);
    row->SetHAlign(CElement::kAlignCenter);
    row->SetVAlign(CElement::kAlignMiddle);
    row->SetSize(width, kTitleRowHeight);
    row->SetHLayoutAlign(CElement::kAlignCenter);
    return row;
}

void AddTitleLabel(CElement& row, const std::string& key, uint32_t color) {
    auto* label = Add<CLabel>(row, false);
    label->InitLabel(tmpframe::kTitleLabel, {}, "font_text_4", key, true);
    label->SetTextColor(color);
    label->SetHTextAlign(CElement::kAlignLeft);
    label->SetAdaptive(true);
    label->SetHAlign(CElement::kAlignCenter);
    label->SetHeight(40.0f);
}

GUI::CButton* AddCloseButton(CElement& frame, const SGuiEdges& margin) {
    auto* button = Add<GUI::CButton>(frame, false);
    button->Setup(tmpframe::kCloseButton, margin, "ui_btn_close.png", "ui_btn_close.png", true);
    // As big as its picture, at the frame's top right corner: left without
    // a size it would cover the whole frame and take every touch.
    const knImage* picture = button->GetImage(0);
    const float scale = CGuiManager::GetContentScale();
    if (picture != nullptr && scale > 0.0f) {
        button->SetSize(picture->GetSrcW() / scale, picture->GetSrcH() / scale);
    } else {
        button->SetSize(0.0f, 0.0f);
    }
    button->SetHAlign(CElement::kAlignRight);
    button->SetVAlign(CElement::kAlignTop);
    return button;
}

}  // namespace

// ---- CTmpWindow ----

void CTmpWindow::LoadFromXml(const CXmlNode& node) {
    CForm::LoadFromXml(node);
    BuildFrame(node);
    const bool close = node.GetAttrBool("close", true);
    if (close && node.GetAttrBool("defaultclose", true)) tmpframe::RegisterClose(kCloseSound);
}

void CTmpWindow::BuildFrame(const CXmlNode& node) {
    const bool close = node.GetAttrBool("close", true);
    const bool title = node.GetAttrBool("title", true);
    const float titleWidth = node.GetAttrFloat("title_width", 720.0f);
    const uint32_t titleColor = node.GetAttrRGBA("title_color", kDefaultTitleColor);
    const bool smallFrame = node.GetAttrBool("small_frame", false);

    auto* background = Add<CImage>(*this, true);
    background->InitImage("inner_background", {12, 13, 12, 13}, "ui_win_base.png", kExtNineSlice);
    auto* clip = Add<CGroupBox>(*background, true);
    clip->SetClipped(true);
    clip->SetDrawModeNumber(kExtStretch);
    auto* watermark = Add<CImage>(*clip, true);
    watermark->InitTexture({}, "image/ui_win_wmk.png", knTextureRect{});
    watermark->SetDrawMode(kExtTile, 0, 0, 0, 0);
    auto* border = Add<CImage>(*background, true);
    if (smallFrame) {
        border->InitImage("", {-13, -14, -11, -11}, "ui_frm_2.png", kExtNineSlice);
    } else {
        border->InitImage("", {-27, -28, -24, -22}, "ui_frm.png", kExtNineSlice);
    }
    if (title) {
        auto* bar = Add<CImage>(*this, false);
        bar->InitImage("inner_win_title", {0, kPlateTop, 0, 0}, "ui_pnl_title.png", kExtHorizontal);
        // The plate never overhangs its window. The title's row lies over the
        // plate as the window's own child (an image does not place children),
        // centred on it both ways.
        const float plateWidth = m_width > 0.0f ? std::min(titleWidth, m_width) : titleWidth;
        bar->SetWidth(plateWidth);
        bar->SetHAlign(kAlignCenter);
        bar->SetVAlign(kAlignTop);
        CHGroup* row = AddTitleRow(*this, plateWidth);
        row->SetVAlign(kAlignTop);
        row->SetMargin({0.0f, kPlateTop + (kPlateHeight - kTitleRowHeight) * 0.5f, 0.0f, 0.0f});
        AddTitleLabel(*row, m_text, titleColor);
        // The title alone in its row: as wide as the plate, its text centred.
        if (auto* label = dynamic_cast<CLabel*>(row->FindElement(tmpframe::kTitleLabel))) {
            label->SetAdaptive(false);
            label->SetWidth(plateWidth);
            label->SetHTextAlign(kAlignCenter);
        }
    }
    if (close) AddCloseButton(*this, {-45, -45, 0, 0});
    tmpframe::RebindAnim(*this);
    if (!m_anim) controlhost::PlaySound(kDefaultSound);
}

void CTmpWindow::SetTitle(const std::string& title) { tmpframe::SetFrameTitle(*this, title); }

// ---- CTmpElement ----

void CTmpElement::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    BuildFrame(node);
    // Also without a close button of its own: one in the layout closes the screen.
    tmpframe::RegisterClose("");
}

void CTmpElement::BuildFrame(const CXmlNode& node) {
    const bool close = node.GetAttrBool("close", true);
    const bool title = node.GetAttrBool("title", true);
    const uint32_t titleColor = node.GetAttrRGBA("title_color", kDefaultTitleColor);

    auto* background = Add<CImage>(*this, true);
    background->InitImage("inner_background", {-21, -19, -21, -19}, "ui_frm.png", kExtNineSlice);
    background->SetProhibitParentDependency(true);
    if (title) {
        auto* bar = Add<CImage>(*this, false);
        bar->InitImage("inner_win_title", {kInnerPlateLeft, kInnerPlateTop, kInnerPlateRight, 0},
                       "ui_pnl_title.png", kExtHorizontal);
        bar->SetHAlign(kAlignLeft);
        bar->SetVAlign(kAlignTop);
        // The plate spans the element between its side margins; the title's
        // row lies over it as the element's own child, centred on it.
        const float plateWidth = std::max(0.0f, m_width - kInnerPlateLeft - kInnerPlateRight);
        bar->SetWidth(plateWidth);
        CHGroup* row = AddTitleRow(*this, plateWidth);
        row->SetHAlign(kAlignLeft);
        row->SetVAlign(kAlignTop);
        row->SetMargin(
            {kInnerPlateLeft, kInnerPlateTop + (kPlateHeight - kTitleRowHeight) * 0.5f, 0.0f, 0.0f});
        // Added in front one after the other: the right dot ends up first.
        auto* left = Add<CImage>(*row, false);
        left->InitImage("img_title_dot_left", {-60, 0, 0, 0}, "ui_ico_title_dot.png", kExtNatural);
        left->SetVAlign(kAlignMiddle);
        left->SetHAlign(kAlignLeft);
        AddTitleLabel(*row, m_text, titleColor);
        auto* right = Add<CImage>(*row, false);
        right->InitImage("img_title_dot_right", {60, 0, 0, 0}, "ui_ico_title_dot.png", kExtNatural);
        right->SetVAlign(kAlignMiddle);
        right->SetHAlign(kAlignLeft);
    }
    if (close) {
        GUI::CButton* button = AddCloseButton(*this, {-42, -34, 0, 0});
        button->SetSound(GUI::CButton::kDefaultSound);
    }
    tmpframe::RebindAnim(*this);
}

void CTmpElement::SetTitle(const std::string& title) { tmpframe::SetFrameTitle(*this, title); }
