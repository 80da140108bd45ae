/*
 * Builds the title bar of a form from a layout template and fits its width to the title. Loading
 * creates the bar's elements first, then fills them by name. Each change of the text runs the
 * layout again, and elements the template lacks are skipped.
 */
#include "controls/CTmpForm.h"

#include "CGuiManager.h"
#include "controls/CTmpFrame.h"
#include "controls/ControlHost.h"
#include "widgets/CLabel.h"

void CTmpForm::LoadFromXml(const CXmlNode& node) {
    CForm::LoadFromXml(node);
    m_purchase = node.GetAttrBool("purchase", true);
    m_reserveWidth = node.GetAttrInt("reservewidth", 0);
    const std::string text = node.GetAttrString("text", "");
    const bool hideBack = node.GetAttrBool("hide_back_btn", false);
    tmpframe::BuildTemplate(kTitleTemplate, this);
    // Must follow the template build, which creates the label that receives the text and is
    // measured.
    SetText(text);
    m_titleElement = FindElement("tmp_title");
    if (CElement* back = FindElement("btn_back")) back->SetVisible(!hideBack);
    if (m_purchase) {
        if (CElement* group = FindElement("gb_purchase")) group->SetVisible(true);
        if (CElement* gold = FindElement("lbl_gold_num"))
            if (auto* label = dynamic_cast<CLabel*>(gold))
                label->SetString(std::to_string(controlhost::CorpsGold()));
        if (CElement* medal = FindElement("lbl_medal_num"))
            if (auto* label = dynamic_cast<CLabel*>(medal))
                label->SetString(std::to_string(controlhost::CorpsMedal()));
    }
    // Comes last so that the animation states can also bind to the elements just built.
    tmpframe::RebindAnim(*this);
}

void CTmpForm::SetText(const std::string& text) {
    CForm::SetText(text);
    if (CElement* label = FindElement("lbl_title")) label->SetText(text);
    LayoutTitle();
}

void CTmpForm::LayoutTitle() {
    auto* label = dynamic_cast<CLabel*>(FindElement("lbl_title"));
    CElement* back = FindElement("img_title_back");
    CElement* button = FindElement("btn_back");
    if (label == nullptr) return;
    // An earlier short title may have left the label at a fixed width, so it is made adaptive
    // again before measuring.
    label->SetAdaptive(true);
    DoLayout();
    const float textWidth = label->GetTextWidth(false);
    label->SetWidth(textWidth);
    float barWidth = 0.0f;
    // With a left margin of 75, a 150 wide title gets a 200 wide label and a bar of 75 + 200 + 70
    // = 345, while a 260 wide one gets 75 + 260 + 90 = 425.
    if (textWidth < kMinTitleWidth) {
        label->SetAdaptive(false);
        label->SetWidth(kMinTitleWidth);
        label->SetHTextAlign(kAlignCenter);
        label->SetMargin({CGuiManager::GetUnsafeInsets().left + 75.0f, 0.0f, 0.0f, 0.0f});
        barWidth = label->GetMarginRect().left + kMinTitleWidth + 70.0f;
    } else {
        barWidth = label->GetMarginRect().left + textWidth + 90.0f;
    }
    if (back != nullptr) back->SetWidth(barWidth);
    if (button != nullptr) button->SetWidth(barWidth);
}
