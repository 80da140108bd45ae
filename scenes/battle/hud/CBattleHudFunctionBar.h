#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "battle/hud/CBattleHudPart.h"

class CBattleAreaInfo;
class CBattleLegionInfo;
class CElement;
class IBattleCommand;

// The function bar of the selected area: which of its 25 buttons it offers,
// the active skill on button 0 with its tip, and what a click runs (a
// command, a screen over the battle, or a map tool).
class CBattleHudFunctionBar : public CBattleHudPart {
public:
    static constexpr int kButtons = 25;

    explicit CBattleHudFunctionBar(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    void Listen(CBattleHudEvents& events) override;
    void OnFormLoaded() override;
    void OnFormUnloaded() override;
    // Registers the bar's buttons with the screen.
    void Bind();

    // The buttons the selected area offers now, and the area panel after.
    void Refresh();
    void Run(int index);
    // Shows exactly the buttons of the ids.
    void Show(const std::vector<int>& ids);
    // The function ids the bar offers now, in index order.
    std::vector<int> GetShown() const;
    CElement* GetButton(int index) const {
        return index >= 0 && index < kButtons ? m_buttons[static_cast<std::size_t>(index)] : nullptr;
    }

private:
    // Cached by OnFormLoaded; they point into the form.
    CElement* m_bar = nullptr;
    std::array<CElement*, kButtons> m_buttons{};

    // The active-skill state of button 0; lists id 0 when the legion has a skill.
    void RefreshActiveSkill(CBattleLegionInfo& legion, std::vector<int>& ids);
    void UseSkill();
    void ShowSkillTip(bool shown);
    void Aim();
    // Puts the selected legion's march back (function 16).
    void UndoLastMarch();
    void OpenWithArea(const char* scene, void* pointer);
    // A skill cast closes the skill tip.
    void OnCommandPushed(IBattleCommand* command);
};
