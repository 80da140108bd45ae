#include "CSceneBase.h"

bool CSceneBase::Init(CKernel* /*kernel*/) { return true; }

bool CSceneBase::Exit(CKernel* /*kernel*/) { return true; }
