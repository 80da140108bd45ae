#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CSceneTmpForm.h"

class CDataSystem;
class CElement;
class CGeneralBank;
struct SFetterSetting;

// "SceneFetters" (form "form_fetters", full screen with the top bar): every
// fetter of the table, one at a time; its generals (owned or not), whether
// it is in force and the buffs of its stages, with a list popup to jump to
// any fetter. Opened with (int fetter id) from the general screens' fetter
// lists, or with nothing (the first fetter) by the mode screens' side button.
// It removes an open "SceneGeneralBattleInfo" 0.1 s after entry. The general
// bank is the corps'; main thread only.
class CSceneFetters : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneFetters";
    static constexpr const char* kForm = "form_fetters";
    static constexpr float kRowHeight = 34.0f;
    static constexpr float kPanelHeight = 115.0f;
    static constexpr float kRemovalDelay = 0.1f;
    static constexpr uint32_t kOwnedTint = 0xFFFFFFFFu;
    static constexpr uint32_t kOwnedName = 0xFFDAF7FEu;
    static constexpr uint32_t kMissingTint = 0xFF828282u;
    static constexpr uint32_t kMissingName = 0xFF2C3133u;
    static constexpr uint32_t kGrey = 0xFF787878u;
    static constexpr uint32_t kLit = 0xFFE9F0EFu;
    static constexpr uint32_t kBelow = 0xFF787878u;

    // What the player's bank makes of one fetter.
    struct SFetterState {
        // Every listed general has a row and is owned (not locked).
        bool allOwned = false;
        int owned = 0;
        // The owned generals' title Levels.
        int titleSum = 0;
        // The highest stage reached while all are owned; -1 for none.
        int reached = -1;
        bool inForce = false;
    };
    static SFetterState Evaluate(const CDataSystem& data, const CGeneralBank* bank,
                                 const SFetterSetting& fetter);

private:
    CGeneralBank* m_bank = nullptr;
    const SFetterSetting* m_fetter = nullptr;
    std::vector<const SFetterSetting*> m_fetters;
    CElement* m_group = nullptr;
    bool m_expanded = false;
    float m_removalTimer = 0.0f;
    int m_stageRows = 0;
    // Transitions under way; touches stay blocked until the last ends.
    int m_running = 0;

    // Draws the current fetter into its group; false when nothing could be drawn.
    bool DrawFetter();
    void FillHead(CElement* head, int generalId) const;
    void FillStages(const SFetterState& state);
    void UpdateArrows();
    int IndexOf(const SFetterSetting* fetter) const;
    void ChangeTo(const SFetterSetting* fetter);
    void AnimatePanel(bool expand, const std::function<void()>& then);
    // Runs a fade of the element with the touches blocked, then the callback.
    void Fade(CElement* element, int from, int to, float seconds, const std::function<void()>& then);
    void BeginTransition();
    void EndTransition();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;

    const SFetterSetting* GetFetter() const { return m_fetter; }
    const std::vector<const SFetterSetting*>& GetFetters() const { return m_fetters; }
    CElement* GetGroup() const { return m_group; }
    bool IsExpanded() const { return m_expanded; }
    float GetRemovalTimer() const { return m_removalTimer; }
    int GetStageRows() const { return m_stageRows; }

    void ShowPrevious();
    void ShowNext();
    // Makes the fetter of the id current (nothing for the current or an unknown one).
    void SelectFetter(int fetterId);
    void SetExpanded(bool expanded);
    void ShowFetterList();
    void HideFetterList();
    void OpenGeneral(int generalId);
    void ShowTips(CElement* button);
    // Redraws the current fetter after a change of the bank.
    void Refresh();
};
