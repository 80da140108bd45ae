/*
 * Entry loads the form and keeps a link to its repeater, and each later AddLine appends one row
 * there and writes the text into that row's label.
 */
#include "dev/CSceneTestText.h"

#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

bool CSceneTestText::OnEntry(const IVarSet& /*arguments*/) {
    if (LoadForm("form_test_text", true)) m_texts = dynamic_cast<CRepeater*>(FindElement("rpt_texts"));
    return true;
}

void CSceneTestText::AddLine(const std::string& text) {
    if (m_texts == nullptr) return;
    CRepeaterItem* item = m_texts->AddItems(1);
    if (item == nullptr) return;
    if (auto* label = dynamic_cast<CLabel*>(item->FindElement("lbl_text"))) label->SetString(text);
}
