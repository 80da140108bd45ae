#include "CSceneDailyGift.h"

bool& CSceneDailyGift::OpenedOnce() {
    static bool opened = false;
    return opened;
}

bool CSceneDailyGift::Init(CKernel* /*kernel*/) { return true; }

bool CSceneDailyGift::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneDailyGift::OnEntry(const IVarSet& /*arguments*/) { return LoadForm(kForm, true); }

void CSceneDailyGift::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {}

void CSceneDailyGift::OnExit() { UnloadForm(); }

bool CSceneDailyGift::RefreshDailyGiftButton(CKernel* /*kernel*/, CSceneBase* /*menu*/) { return false; }
