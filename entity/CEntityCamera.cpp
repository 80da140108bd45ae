/*
 * Both steps report success and do nothing else.
 */
#include "CEntityCamera.h"

bool CEntityCamera::Init(CKernel* /*kernel*/) { return true; }

bool CEntityCamera::Exit(CKernel* /*kernel*/) { return true; }
