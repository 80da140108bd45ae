#include "CEntityProgress.h"

bool CEntityProgress::Init(CKernel* /*kernel*/) { return true; }

bool CEntityProgress::Exit(CKernel* /*kernel*/) { return true; }
