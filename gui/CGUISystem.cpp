/*
 * Connects the kernel to the GUI manager singleton and owns the action manager. Init sets up the
 * manager from the kernel's screen, language and layout files and registers this system as the GUI
 * root; Exit undoes this. In between, updates, drawing, layout and touches are forwarded to the
 * manager, and are skipped when PeekInstance yields null.
 */
#include "CGUISystem.h"

#include <string>
#include <utility>
#include <vector>

#include "CGuiCreatorBase.h"
#include "controls/CControlFactory.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "systems/CTextSystem.h"

bool CGUISystem::Init(CKernel* kernel) {
    m_actionManager = std::make_unique<CGUIActionManager>();
    // Without a kernel only the action manager exists, and Init still succeeds.
    if (kernel == nullptr) return true;
    // The GUI's pixels are the drawing device's logical units; its design
    // units are those over the device scale.
    const SScreenLayout& screen = kernel->GetScreen();
    const SGuiEdges insets{screen.insets[0], screen.insets[1], screen.insets[2], screen.insets[3]};
    int width = screen.designWidth;
    int height = screen.designHeight;
    // Must precede the manager's Init, which takes the oriented size.
    OrientSize(kernel->GetOrientation(), width, height);
    const char* language = kernel->GetSettings().GetString("Language");
    CTextSystem* text = kernel->GetTextSystem();
    CGuiManager::GetInstance()->Init(
        width, height, insets, kernel->GetLayoutFiles(), text != nullptr ? &text->GetStringTable() : nullptr,
        language != nullptr ? language : "", CControlFactory::GetInstance(), screen.deviceScale);
    kernel->SetGuiRoot(this);
    return true;
}

// Orientations 2 and 3 turn 1280 x 720 into 720 x 1280; other values leave the size alone.
void CGUISystem::OrientSize(int orientation, int& width, int& height) {
    if (orientation == 2 || orientation == 3) std::swap(width, height);
}

bool CGUISystem::Exit(CKernel* kernel) {
    // Clears the root only if it is still this system, so another one registered since is kept.
    if (kernel != nullptr && kernel->GetGuiRoot() == this) kernel->SetGuiRoot(nullptr);
    if (CGuiManager* manager = CGuiManager::PeekInstance()) manager->Shutdown();
    CGuiManager::DestroyInstance();
    m_actionManager.reset();
    return true;
}

void CGUISystem::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (CGuiManager* manager = CGuiManager::PeekInstance()) manager->Update(dt);
    if (m_actionManager) m_actionManager->Update(dt);
}

void CGUISystem::Render(CKernel* /*kernel*/) {
    if (CGuiManager* manager = CGuiManager::PeekInstance()) manager->Render();
}

void CGUISystem::LayoutPass(int width, int height) {
    if (CGuiManager* manager = CGuiManager::PeekInstance()) {
        manager->LayoutForms(static_cast<float>(width), static_cast<float>(height));
    }
}

int CGUISystem::OnTouch(const SGuiEvent& event) {
    CGuiManager* manager = CGuiManager::PeekInstance();
    // Without a manager the touch is answered with 0.
    return manager != nullptr ? manager->OnTouch(SGuiEventRecord(event)) : 0;
}

void CGUISystem::LateUpdate(float dt) {
    if (CGuiManager* manager = CGuiManager::PeekInstance()) manager->LateUpdate(dt);
}

void CGUISystem::SetEventReceiver(IEventReceiver* receiver) {
    CGuiManager::GetInstance()->SetReceiver(receiver);
}
