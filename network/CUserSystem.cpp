#include "CUserSystem.h"

bool CUserSystem::Init(CKernel* /*kernel*/) { return true; }

bool CUserSystem::Exit(CKernel* /*kernel*/) { return true; }
