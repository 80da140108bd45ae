#include "CGUISystem.h"

bool CGUISystem::Init(CKernel* /*kernel*/) { return true; }

bool CGUISystem::Exit(CKernel* /*kernel*/) { return true; }
