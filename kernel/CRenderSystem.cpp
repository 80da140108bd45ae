/*
 * Does no device work yet; both lifecycle steps simply return true.
 */
#include "CRenderSystem.h"

bool CRenderSystem::Init(CKernel* /*kernel*/) { return true; }

bool CRenderSystem::Exit(CKernel* /*kernel*/) { return true; }
