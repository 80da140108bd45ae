#include "CUserActionSystem.h"

bool CUserActionSystem::Init(CKernel* /*kernel*/) { return true; }

bool CUserActionSystem::Exit(CKernel* /*kernel*/) { return true; }
