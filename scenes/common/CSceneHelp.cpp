/*
 * Fills the help form on entry, one repeater row per tip. A form without the repeater still opens,
 * just without tips.
 */
#include "common/CSceneHelp.h"

#include <cstdio>

#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

CSceneHelp::CSceneHelp() { m_name = "SceneHelp"; }

bool CSceneHelp::Init(CKernel* /*kernel*/) { return true; }

bool CSceneHelp::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneHelp::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_help", true)) return false;
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_tips"));
    if (rows == nullptr) return true;
    // Emptying first keeps the form's own rows from mixing with those added below.
    rows->SetItemCount(0, true);
    char text[32];
    for (int i = 1; i <= kTipCount; ++i) {
        CElement* row = rows->AddItems(1);
        if (row == nullptr) continue;
        std::snprintf(text, sizeof(text), "tips_%d", i);
        // The tip gets a text key such as tips_1, while the number label gets the literal string
        // "1.".
        if (CElement* tip = row->FindElement("lbl_tips")) tip->SetText(text);
        std::snprintf(text, sizeof(text), "%d.", i);
        if (auto* number = dynamic_cast<CLabel*>(row->FindElement("lbl_tips_num"))) number->SetString(text);
        // Rows that come out disabled lose their background image.
        if (!row->IsEnabled()) {
            if (CElement* back = row->FindElement("img_bg")) back->Hide();
        }
    }
    return true;
}
