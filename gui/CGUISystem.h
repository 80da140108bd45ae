#pragma once

#include "IEntity.h"
#include "ports/IGuiRoot.h"

// The system "GUISystem": sets the one GUI manager up with the screen, the
// language, the text table and the layout files, steps it every frame, lays
// its forms out after the kernel's entities, and draws the GUI tree. It is
// the kernel's GUI root.
class CGUISystem : public IEntity, public IGuiRoot {
public:
    CGUISystem() = default;
    ~CGUISystem() override = default;

    // Always true.
    bool Init(CKernel* kernel) override;
    // Ends the forms, the image sheets and the shape set, then the manager.
    bool Exit(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    // Draws the GUI tree.
    void Render(CKernel* kernel) override;

    // Measures, arranges and transforms every top-level element within the
    // screen size in design units.
    static void LayoutPass(int width, int height);

    // ---- IGuiRoot ----
    int OnTouch(const SGuiEvent& event) override;
    void Layout(int width, int height) override { LayoutPass(width, height); }
    void LateUpdate(float dt) override;
    void SetEventReceiver(IEventReceiver* receiver) override;
};
