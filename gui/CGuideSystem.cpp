/*
 * Gives the kernel a touch filter to own at Init, and Exit releases nothing.
 */
#include "CGuideSystem.h"

#include <memory>

#include "CGuideTouchHandler.h"
#include "CKernel.h"

bool CGuideSystem::Init(CKernel* kernel) {
    if (kernel != nullptr) kernel->SetTouchFilter(std::make_unique<CGuideTouchHandler>());
    return true;
}

bool CGuideSystem::Exit(CKernel* /*kernel*/) { return true; }
