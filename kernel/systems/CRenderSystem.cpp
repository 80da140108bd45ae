#include "systems/CRenderSystem.h"

#include "CKernel.h"
#include "graphics/knGraphics.h"

bool CRenderSystem::Init(CKernel* kernel) {
    const SScreenLayout& screen = kernel->GetScreen();
    // Landscape only: the hosts start the kernel with orientation code 0.
    knGraphics::GetInstance()->Init(screen.designWidth, screen.designHeight, 0, screen.screenWidth,
                                    screen.screenHeight);
    return true;
}

bool CRenderSystem::Exit(CKernel* /*kernel*/) {
    knGraphics::GetInstance()->DestroyShaders();
    return true;
}
