#include "CIAPSystem.h"

bool CIAPSystem::Init(CKernel* /*kernel*/) { return true; }

bool CIAPSystem::Exit(CKernel* /*kernel*/) { return true; }
