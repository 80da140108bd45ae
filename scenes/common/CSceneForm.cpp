#include "common/CSceneForm.h"

#include <cstdio>

#include "CSceneTmpForm.h"
#include "SGuiEventRecord.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

bool CSceneForm::Init(CKernel* /*kernel*/) {
    // A form with the top bar: its back leaves as the back key does, its store
    // buttons open the store.
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_back",
                     [](CKernel* kernel, CElement*, CSceneBase* scene) { scene->OnBack(kernel); });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_purchase", &CSceneTmpForm::OpenPurchaseFromTopBar);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_purchase_l", &CSceneTmpForm::OpenPurchaseFromTopBar);
    return true;
}

bool CSceneForm::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneForm::OnEntry(const IVarSet& arguments) {
    const char* name = arguments.GetCount() > 0 ? arguments.GetString(0) : nullptr;
    return LoadForm(name != nullptr ? name : "", true);
}

bool CSceneForm::OnBack(CKernel* /*kernel*/) {
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
    return false;
}

CSceneHelp::CSceneHelp() { m_name = "SceneHelp"; }

bool CSceneHelp::Init(CKernel* /*kernel*/) { return true; }

bool CSceneHelp::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneHelp::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_help", true)) return false;
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_tips"));
    if (rows == nullptr) return true;
    rows->SetItemCount(0, true);
    char text[32];
    for (int i = 1; i <= kTipCount; ++i) {
        CElement* row = rows->AddItems(1);
        if (row == nullptr) continue;
        std::snprintf(text, sizeof(text), "tips_%d", i);
        if (CElement* tip = row->FindElement("lbl_tips")) tip->SetText(text);
        std::snprintf(text, sizeof(text), "%d.", i);
        if (auto* number = dynamic_cast<CLabel*>(row->FindElement("lbl_tips_num"))) number->SetString(text);
        if (!row->IsEnabled()) {
            if (CElement* back = row->FindElement("img_bg")) back->Hide();
        }
    }
    return true;
}
