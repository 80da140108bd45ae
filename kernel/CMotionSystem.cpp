/*
 * Placeholder system whose start and end do nothing and report success.
 */
#include "CMotionSystem.h"

bool CMotionSystem::Init(CKernel* /*kernel*/) { return true; }

bool CMotionSystem::Exit(CKernel* /*kernel*/) { return true; }
