/*
 * Init and Exit report success and do nothing else.
 */
#include "CEntityScheduler.h"

bool CEntityScheduler::Init(CKernel* /*kernel*/) { return true; }

bool CEntityScheduler::Exit(CKernel* /*kernel*/) { return true; }
