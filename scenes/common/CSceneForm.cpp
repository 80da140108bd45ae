#include "common/CSceneForm.h"

#include "CSceneTmpForm.h"
#include "SGuiEventRecord.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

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
