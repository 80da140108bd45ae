#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "battle/hud/CBattleHudPart.h"

class CBattleFactionInfo;
class CBattleInfo;
class CElement;

// The turn bar along the top and bottom of the HUD: the round, resources and
// gains of the base info, the day and weather, the scores, the flag of the
// faction on turn, and the auto, end, skip, idle-legion and challenge buttons
// with what they start.
class CBattleHudTurnBar : public CBattleHudPart {
public:
    static constexpr uint32_t kGainColour = 0xff13d004u;
    static constexpr uint32_t kLossColour = 0xff193dd5u;

    explicit CBattleHudTurnBar(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    void Listen(CBattleHudEvents& events) override;
    void OnFormLoaded() override;
    void OnFormUnloaded() override;
    // Registers the bar's buttons and scene events with the screen.
    void Bind();

    // The turn buttons for whose turn it is and the controller's flags.
    void Refresh();
    void RefreshBaseInfo();
    void RefreshChallengeButtons();
    void RefreshDayWeather();
    void RefreshScores();
    void RefreshRoundGains();
    void EndTurn();
    void StartChallenge();
    // Auto-battle on or off (never on in the embattle phase), the turn buttons after.
    void ToggleAutoMode();
    // The player's net coin, food and tech per round; untouched without a player.
    void GetRoundNetGains(int* coin, int* food, int* tech) const;
    void RefreshFeatButton();

    CElement* GetBaseInfo() const { return m_baseInfo; }
    CElement* GetMissionButton() const { return m_mission; }
    CElement* GetAutoButton() const { return m_auto; }
    CElement* GetPauseButton() const { return m_pause; }

    // "+%d" for 0 or more, "%d" below, with the colour of a gain or a loss.
    static std::string FormatGain(int value, uint32_t* colour);
    static bool AllMissionsDone(const CBattleInfo& battle);

private:
    // Cached by OnFormLoaded; they point into the form.
    CElement* m_baseInfo = nullptr;
    CElement* m_playerFaction = nullptr;
    CElement* m_otherFaction = nullptr;
    CElement* m_curCountryFlag = nullptr;
    CElement* m_day = nullptr;
    CElement* m_auto = nullptr;
    CElement* m_idleLegion = nullptr;
    CElement* m_idleGroup = nullptr;
    CElement* m_end = nullptr;
    CElement* m_challenge = nullptr;
    CElement* m_challengeAutoEmbattle = nullptr;
    CElement* m_skip = nullptr;
    CElement* m_mission = nullptr;
    CElement* m_pause = nullptr;
    // Coin, food, tech; then the per-round gains in the same order.
    std::array<CElement*, 6> m_resLabels{};
    int m_idleCursor = 0;

    void OnTurnBegan();
    // The player's role badges beside the resource bar (Domain 1 only).
    void RefreshRoleIcons();
    void RefreshCurrentCountryFlag();
    // Some area of the battle passes the controller's embattle test.
    bool HasEmbattleArea() const;
    // The coin, tech and food events of the controller.
    void RollResourceLabel(int eventId, CBattleFactionInfo* faction);
    void OnAutoClick();
    void OnEndClick();
    void OnSkipClick();
    // The camera goes to the next of the player's idle legions.
    void OnIdleLegionClick();
    void OnChallengeClick();
};
