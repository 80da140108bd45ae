#pragma once

#include <string>
#include <vector>

#include "CSceneBase.h"

class CElement;

// A developer screen listing the game's sound effects, one a row
// ("form_test_sound"); a tap on a row plays its sound once.
class CSceneTestSound : public CSceneBase {
    std::vector<std::string> m_sounds;
    IEntity* m_audio = nullptr;

    static void GuiEvent_OnBtnCloseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSoundsClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    static constexpr const char* kName = "SceneTestSound";
    static constexpr int kSoundCount = 87;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    // The arguments are not read; the list is made anew on every entry.
    bool OnEntry(const IVarSet& arguments) override;
    const std::vector<std::string>& GetSounds() const { return m_sounds; }
};
