/*
 * Sizes a tip form to the texts it is given and keeps it on screen. A show operation loads its
 * form, fills the labels and runs a layout, because text can only be measured afterwards. Where a
 * width is settled first, a second layout wraps the text to it before the height is read. The
 * finished size then goes to PlaceInsideScreen. The button, a tap outside and the timer in
 * OnUpdate all end in Close, which asks the scene manager to close the scene by name.
 */
#include "dialogs/CSceneTip.h"

#include <algorithm>
#include <cmath>

#include "CElement.h"
#include "CGuiManager.h"
#include "SGuiEventRecord.h"
#include "ports/ISceneManager.h"
#include "widgets/CLabel.h"

namespace {

// Dereferences the element unchecked, as does VerticalMargins, so callers test the label for null
// first.
float HorizontalMargins(const CElement* element) {
    const SGuiEdges margin = element->GetMargin();
    return margin.left + margin.right;
}

float VerticalMargins(const CElement* element) {
    const SGuiEdges margin = element->GetMargin();
    return margin.top + margin.bottom;
}

float TextWidth(const CLabel* label) { return label != nullptr ? label->GetTextWidth(true) : 0.0f; }
float TextHeight(const CLabel* label) { return label != nullptr ? label->GetTextHeight() : 0.0f; }

float AtLeastMinimum(float width) { return width <= CSceneTip::kMinWidth ? CSceneTip::kMinWidth : width; }

// The bottom of an element inside its form, from its layout.
float Bottom(const CElement* element) {
    // Reads the arranged size, so a layout must have run since the last change of height or the
    // result is stale.
    return element != nullptr ? element->GetY() + element->GetArrangedSize().y : 0.0f;
}

}  // namespace

CSceneTip::CSceneTip() { m_name = kName; }

bool CSceneTip::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_tip", &CSceneTip::GuiEvent_OnBtnTipClick);
    return true;
}

bool CSceneTip::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneTip::OnEntry(const IVarSet& /*arguments*/) { return true; }

// Does nothing once m_closing is set, so a tap and the timer coming together do not ask for a
// second close.
void CSceneTip::Close() {
    if (m_closing) return;
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
}

void CSceneTip::OnUpdate(CKernel* /*kernel*/, float dt) {
    // Zero and negative times mean no timer. The countdown ends at or below zero, so after expiry
    // this same test stops later updates from calling Close again.
    if (!(m_autoCloseTime > 0.0f)) return;
    m_autoCloseTime -= dt;
    if (m_autoCloseTime <= 0.0f) Close();
}

bool CSceneTip::OnTapOutside(CKernel* /*kernel*/) {
    Close();
    return true;
}

void CSceneTip::GuiEvent_OnBtnTipClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    static_cast<CSceneTip*>(scene)->Close();
}

bool CSceneTip::Load(const char* formName) {
    LoadForm(formName, false);
    return m_form != nullptr;
}

// A missing element, or one that is not a CLabel, gives null; the show operations carry on and
// count its text as zero size.
CLabel* CSceneTip::SetLabel(const char* name, const std::string& text, bool isKey) {
    auto* label = dynamic_cast<CLabel*>(FindElement(name));
    if (label == nullptr) return nullptr;
    if (isKey) {
        label->SetText(text);
    } else {
        label->SetString(text);
    }
    return label;
}

void CSceneTip::PlaceInsideScreen(float x, float y) {
    if (m_form == nullptr) return;
    const knVec2 screen = CGuiManager::GetInstance()->GetScreenDesignSize();
    const float width = m_form->GetWidth();
    const float height = m_form->GetHeight();
    // The upper limit is applied first and the lower last, so a form too large for the screen
    // keeps its left and top edges visible. On a screen 960 wide, a form of 200 stops at x = 750,
    // while one of 1000 gets -50 from the min and then 10 from the max.
    x = std::max(kScreenGap, std::min(x, screen.x - width - kScreenGap));
    y = std::max(kScreenGap, std::min(y, screen.y - height - kScreenGap));
    m_form->SetPosition(x, y);
}

void CSceneTip::ShowNameTip(const std::string& text, float x, float y, bool isKey, float width, float height,
                            uint32_t colour) {
    if (!Load("form_tip1")) return;
    CLabel* name = SetLabel("lbl_name", text, isKey);
    if (name != nullptr) name->SetTextColor(colour);
    // The name wraps: measured as wide as the screen allows, or at the given width.
    m_form->SetWidth(width == 0.0f ? CGuiManager::GetInstance()->GetScreenDesignSize().x - 2.0f * kScreenGap
                                   : width);
    m_form->DoLayout();
    if (width == 0.0f) {
        // A text 150 wide with margins of 20 gives 210. Without the label the width falls to 0 and
        // the minimum raises it to 100.
        width = name != nullptr ? TextWidth(name) + HorizontalMargins(name) + 40.0f : 0.0f;
        width = AtLeastMinimum(width);
    }
    // The height below depends on where the lines break, so the form is laid out again at its
    // final width before the text is measured.
    m_form->SetWidth(width);
    m_form->DoLayout();
    if (height == 0.0f) height = name != nullptr ? TextHeight(name) + VerticalMargins(name) + 20.0f : 0.0f;
    m_form->SetHeight(height);
    PlaceInsideScreen(x - width / 2.0f, y - height);
}

void CSceneTip::ShowNameDescTip(const std::string& name, const std::string& desc, float x, float y,
                                bool nameIsKey, bool descIsKey, float width, float height) {
    if (!Load("form_tip2")) return;
    CLabel* nameLabel = SetLabel("lbl_name", name, nameIsKey);
    CLabel* descLabel = SetLabel("lbl_desc", desc, descIsKey);
    m_form->DoLayout();
    if (width == 0.0f) {
        const float margins = descLabel != nullptr ? HorizontalMargins(descLabel) : 0.0f;
        // The wider of the two texts decides, with the description's margins: 80.5 and 150.2 with
        // margins of 24 make 174.2, rounded up to 175, then 215.
        width =
            AtLeastMinimum(std::ceil(std::max(TextWidth(nameLabel), TextWidth(descLabel)) + margins) + 40.0f);
    }
    m_form->SetWidth(width);
    m_form->DoLayout();
    if (height == 0.0f) {
        const float margins = descLabel != nullptr ? VerticalMargins(descLabel) : 0.0f;
        // Only the description's text and margins enter the height; 61.2 plus 30 rounds up to 92
        // and gives 96.
        height = std::ceil(TextHeight(descLabel) + margins) + 4.0f;
    }
    m_form->SetHeight(height);
    PlaceInsideScreen(x - width / 2.0f, y - height);
}

void CSceneTip::ShowTextTip(const std::string& text, float x, float y, bool isKey, int hAnchor, int vAnchor) {
    if (!Load("form_tip3")) return;
    CLabel* name = SetLabel("lbl_name", text, isKey);
    m_form->DoLayout();
    const float width = name != nullptr ? TextWidth(name) + HorizontalMargins(name) + 40.0f : 0.0f;
    const float height = name != nullptr ? TextHeight(name) + VerticalMargins(name) + 20.0f : 0.0f;
    // With a width of 120 and x = 500 the left edge lands at 440 for anchor 1, 380 for anchor 2
    // and 500 otherwise. The final clamp may still move it.
    if (hAnchor == 1) {
        x -= width / 2.0f;
    } else if (hAnchor == 2) {
        x -= width;
    }
    if (vAnchor == 0) {
        y -= height;
    } else if (vAnchor == 1) {
        y -= height / 2.0f;
    }
    m_form->SetSize(width, height);
    PlaceInsideScreen(x, y);
}

void CSceneTip::ShowTitledTip(const std::string& name, const std::string& desc, const std::string& extra,
                              float x, float y, bool nameIsKey, bool descIsKey, bool extraIsKey, float width,
                              float height) {
    if (!Load("form_tip4")) return;
    CLabel* nameLabel = SetLabel("lbl_name", name, nameIsKey);
    CLabel* descLabel = SetLabel("lbl_desc", desc, descIsKey);
    CLabel* extraLabel = SetLabel("lbl_extra", extra, extraIsKey);
    m_form->DoLayout();
    if (width == 0.0f) {
        const float margins = descLabel != nullptr ? HorizontalMargins(descLabel) : 0.0f;
        // The extra text takes no part in this width; its label is later given the description's
        // arranged width.
        width =
            AtLeastMinimum(std::ceil(std::max(TextWidth(nameLabel), TextWidth(descLabel)) + margins) + 20.0f);
    }
    CElement* descBox = FindElement("gbox_desc");
    CElement* lineBox = FindElement("gbox_line");
    if (descBox != nullptr) descBox->SetWidth(width);
    m_form->SetWidth(width);
    m_form->DoLayout();
    // Label heights are fixed only after the layout at the final width, so that they match the
    // wrapped lines summed for the box below.
    if (descLabel != nullptr) descLabel->SetHeight(TextHeight(descLabel));
    if (extraLabel != nullptr) extraLabel->SetHeight(TextHeight(extraLabel));
    if (descBox != nullptr) {
        const float lineHeight = lineBox != nullptr ? lineBox->GetHeight() : 0.0f;
        // A NaN height of the line box counts as zero, as it would otherwise turn the whole sum,
        // and then the form's height, into NaN.
        descBox->SetHeight(TextHeight(descLabel) + (std::isnan(lineHeight) ? 0.0f : lineHeight) +
                           TextHeight(extraLabel));
    }
    const float descWidth = descLabel != nullptr ? descLabel->GetArrangedSize().x : 0.0f;
    for (const char* element : {"lbl_extra", "img_line", "gbox_line"}) {
        if (CElement* found = FindElement(element)) found->SetWidth(descWidth);
    }
    // Bottom needs the box's new position and size, hence one more layout. Without "gbox_desc" the
    // measured height is just 7.
    m_form->DoLayout();
    if (height == 0.0f) height = std::ceil(Bottom(descBox)) + 7.0f;
    m_form->SetHeight(height);
    PlaceInsideScreen(x - width / 2.0f, y - height);
}
