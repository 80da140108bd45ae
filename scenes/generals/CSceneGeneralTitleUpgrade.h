#pragma once

#include <string>
#include <vector>

#include "CSceneBase.h"

class CBankGeneralInfo;
class CGeneralBank;
struct SGeneralLevelSetting;
struct SGeneralSetting;
struct SGeneralTitleSetting;

// "SceneGeneralTitleUpgrade": the full-screen celebration of a general's
// new title (mode 1, form "form_general_title_upgrade") or of a general just
// obtained (mode 0, form "form_general_get"). Arguments: int mode (any other
// value counts as 0), int general id; the openers grant the general first.
// The bank is the local corps'; the general is borrowed from it. Nothing is
// written. Back is ignored; a fill that finds a row missing closes the
// screen. Main thread only.
class CSceneGeneralTitleUpgrade : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGeneralTitleUpgrade";
    static constexpr const char* kTitleForm = "form_general_title_upgrade";
    static constexpr const char* kGetForm = "form_general_get";
    static constexpr const char* kSound = "sfx_rankup2.wav";
    static constexpr const char* kNameLight = "effect_ui7";
    static constexpr const char* kStarEffect = "effect_ui701";
    static constexpr const char* kChangedEvent = "SceneEvent_BankGeneralTitleChanged";
    static constexpr int kAbilityCount = 4;

    // One of the four ability rows: its value with the old and the new title.
    struct SAbilityRow {
        int oldValue = 0;
        int newValue = 0;
    };
    // A text row under the abilities: its caption key and its value text.
    struct STextRow {
        std::string caption;
        std::string value;
    };

private:
    CGeneralBank* m_bank = nullptr;
    int m_mode = 0;
    CBankGeneralInfo* m_general = nullptr;
    bool m_filled = false;
    std::vector<SAbilityRow> m_abilities;
    std::vector<STextRow> m_textRows;

    bool FillTitleUpgrade();
    bool FillGeneralGet(int generalId);
    // The ability rows, then the text rows gathered before.
    void FillRows(const std::vector<SAbilityRow>& rows, bool compare);
    void FitBackAnimation();
    void PlayAnimations(bool nameLight);
    void FadeInCloseText();

public:
    // Ability i (1-4): Abilities[i] x (100 + the title's percent) / 100 + the level's plus.
    static int AbilityValue(const SGeneralSetting& setting, int ability, const SGeneralTitleSetting& title,
                            const SGeneralLevelSetting& level);

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnAfterEntry(bool entered) override;
    bool OnBack(CKernel* /*kernel*/) override { return false; }

    // Lights the owned general's title star, then fades in the closing text.
    void PlaySpineStarAnim();

    int GetMode() const { return m_mode; }
    bool IsFilled() const { return m_filled; }
    const std::vector<SAbilityRow>& GetAbilityRows() const { return m_abilities; }
    const std::vector<STextRow>& GetTextRows() const { return m_textRows; }
};
