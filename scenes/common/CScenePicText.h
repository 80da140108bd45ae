#pragma once

#include "CSceneBase.h"

class CGUIActionManager;

// A picture with a scrolling text and, for a stage, a button that starts its
// battle ("form_pic_text"). Arguments: int stage id, int battle value,
// string picture name (a plain image name), string text key. Its sprites fade
// from grey to full colour over the first second; a touch outside
// "gbox_click_close" after the 0.3 s intro closes it.
class CScenePicText : public CSceneBase {
public:
    static constexpr const char* kColourUniform = "u_sprite_hsl";
    static constexpr float kIntroSeconds = 0.3f;

private:
    CGUIActionManager* m_actions = nullptr;
    CElement* m_back = nullptr;
    CElement* m_picture = nullptr;
    CElement* m_content = nullptr;
    int m_stageId = 0;
    int m_battleValue = 0;
    bool m_introRunning = false;
    // The colour record: kind, then four floats.
    int m_colourKind = 3;
    float m_colour[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    float m_fadeProgress = 0.0f;

    bool TextFits() const;
    void StartIntro();
    void EndIntro();
    void Close();
    static void GuiEvent_OnBtnStageFightClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    // Only a plain name: no folder, no parent step, not absolute.
    static bool IsPlainImageName(const std::string& name);

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;

    bool IsIntroRunning() const { return m_introRunning; }
    float GetColourComponent(int index) const { return m_colour[index]; }
};
