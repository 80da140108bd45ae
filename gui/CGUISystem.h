#pragma once

#include <memory>

#include "IEntity.h"
#include "anim/CGUIActionManager.h"
#include "ports/IGuiRoot.h"

// The system "GUISystem": sets the one GUI manager up with the screen, the
// language, the text table and the layout files, steps it every frame, lays
// its forms out after the kernel's entities, and draws the GUI tree. It is
// the kernel's GUI root. It owns the GUI action manager, which it steps
// after the tree so that a tween's value is the one drawn.
class CGUISystem : public IEntity, public IGuiRoot {
    // Created by Init, deleted by Exit.
    std::unique_ptr<CGUIActionManager> m_actionManager;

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
    IGuiActionManager* GetActionManager() override { return m_actionManager.get(); }

    CGUIActionManager* GetGuiActionManager() const { return m_actionManager.get(); }
    // Orientation codes 2 and 3 exchange the reported width and height.
    static void OrientSize(int orientation, int& width, int& height);
};
