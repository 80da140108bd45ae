#pragma once

#include "CSceneBase.h"

class CProgressBar;
class CSlider;

// "SceneOption": the player's settings. From the main menu (argument 0, form
// "form_option") the volumes, game speed, effects, colour strength, the
// language and the account box; from a battle (argument 1, form
// "form_option_battle") the area grid and legion size instead of language
// and account. Volumes and colour apply while the sliders move; accept
// writes every value, cancel restores what was heard and seen before. Main
// thread only.
class CSceneOption : public CSceneBase {
public:
    static constexpr const char* kName = "SceneOption";
    static constexpr int kMenuMode = 0;
    static constexpr int kBattleMode = 1;

private:
    int m_mode = kMenuMode;
    int m_languageIndex = 0;
    int m_gameSpeed = 1;
    int m_gameEffect = 1;
    int m_areaGrid = 1;
    int m_legionSize = 1;
    int m_colour = 0;
    // The volumes when the screen opened, for cancel.
    int m_musicVolume = 0;
    int m_soundVolume = 0;
    CSlider* m_musicSlider = nullptr;
    CSlider* m_soundSlider = nullptr;
    CSlider* m_colourSlider = nullptr;
    CProgressBar* m_musicBar = nullptr;
    CProgressBar* m_soundBar = nullptr;
    CProgressBar* m_colourBar = nullptr;

    void BindVolumes();
    void BindChoices();
    void SetMusic(int value);
    void SetSound(int value);
    void SetColour(int value);
    void ShowSpeed();
    void ShowEffect();
    void ShowSwitch(const char* shown, const char* hidden, int value);
    void ShowLanguage();
    void RefreshAccount();
    int ColourStep() const;
    void Accept();
    // The volumes and colour as they were when the screen opened.
    void Restore();
    void Cancel();

public:
    // The sound manager's music volume for a music percent: the percent
    // times the audio system's gain (0 while a rewarded video plays).
    static void ApplyMusicVolume(CKernel* kernel, int percent);

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    bool OnBack(CKernel* kernel) override;
    void OnChildSceneClosed(const std::string& name) override;

    int GetMode() const { return m_mode; }
    int GetGameSpeed() const { return m_gameSpeed; }
    int GetGameEffect() const { return m_gameEffect; }
    int GetLanguageIndex() const { return m_languageIndex; }
    int GetColour() const { return m_colour; }
};
