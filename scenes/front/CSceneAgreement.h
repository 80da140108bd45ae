#pragma once

#include "CSceneBase.h"

// "SceneAgreement" (form "form_agreement"): the user agreement the player
// accepts before playing. Agree is enabled once the text has been scrolled
// to its end (at once when it fits its box); agreeing clears "ShowAgreement"
// and closes the screen, declining quits the game. Main thread only.
class CSceneAgreement : public CSceneBase {
public:
    static constexpr const char* kName = "SceneAgreement";
    static constexpr int kParagraphs = 10;
    // The viewport of the text, in design units.
    static constexpr float kViewport = 550.0f;

    // Whether a text of that height, scrolled by offset (0 at the start,
    // negative further down), has been read to its end in the viewport: its
    // end lies within a unit of the viewport's bottom, or it fits.
    static bool IsReadToEnd(float offset, float textHeight, float viewport);

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnExit() override;
    void OnReady() override {}
    bool OnBack(CKernel* kernel) override;
    bool OnTapOutside(CKernel* kernel) override;
    // The mouse wheel scrolls the text: a notch up (a > 0) goes back up.
    void OnZoom(CKernel* kernel, float& a, float& b, float& c) override;
};
