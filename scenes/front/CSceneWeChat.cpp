/*
 * Shows a form that needs no arguments or state; a tap outside closes it through the scene manager
 * and returns true even without one.
 */
#include "front/CSceneWeChat.h"

#include "ports/ISceneManager.h"

bool CSceneWeChat::Init(CKernel* /*kernel*/) { return true; }

bool CSceneWeChat::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneWeChat::OnEntry(const IVarSet& /*arguments*/) { return LoadForm("form_wechat", true); }

void CSceneWeChat::OnExit() { UnloadForm(); }

bool CSceneWeChat::OnTapOutside(CKernel* /*kernel*/) {
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
    return true;
}
