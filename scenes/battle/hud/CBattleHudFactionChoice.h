#pragma once

#include "battle/hud/CBattleHudPart.h"
#include "data/SBag.h"

class CBattleFactionInfo;
class CElement;
struct SCountrySetting;

// The conquest's choice of side before the first turn: the title and save
// box over the map, the side panels of the faction the map picked, and the
// buttons that take it, open its challenge or show its rewards.
class CBattleHudFactionChoice : public CBattleHudPart {
public:
    explicit CBattleHudFactionChoice(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    void Listen(CBattleHudEvents& events) override;
    // The choice's boxes start hidden.
    void OnFormLoaded() override;
    // Registers the choice's buttons with the screen.
    void Bind();

    // The chosen faction becomes the player's, with its sound.
    void Choose();
    // Takes the chosen faction, asking first when a save would be covered.
    void OnOkClick();
    void OnChallengeOkClick();
    // The chosen country's rewards not yet earned, in the reward dialog.
    void OnRewardClick();

    CBattleFactionInfo* GetChosenFaction() const { return m_chosen; }
    const SBag& GetRewardBag() const { return m_rewardBag; }
    // True while the side panels slide.
    bool IsSelecting() const { return m_selecting; }

private:
    CBattleFactionInfo* m_chosen = nullptr;
    // The report button as it was before the choice hid it.
    bool m_accuseBeforeChoice = false;
    // The chosen side's rewards, shown by the reward dialog while it is open.
    SBag m_rewardBag;
    bool m_selecting = false;

    void ShowTitle();
    void Leave();
    // The side panels slide in with the chosen faction, or out.
    void ShowInfo(bool shown);
    void FillInfo();
    static void SetDiplomacyTypeButton(CElement* box, int type);
    static void AddFlagRow(CElement* list, const SCountrySetting* country);
};
