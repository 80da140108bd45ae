#pragma once

#include "battle/hud/CBattleHudPart.h"

class CElement;

// The sliding menus: the conquest's with its science and reward buttons over
// the conquest's resource box, and the rogue's relic cells with their tips
// beside the rogue mana; the player's flag that opens them, and the way in
// to a challenge conquest's total-score ladder.
class CBattleHudMenus : public CBattleHudPart {
public:
    explicit CBattleHudMenus(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    void Listen(CBattleHudEvents& events) override;
    // Caches the resource box; the ladder's button and the rogue menu for the battle's mode.
    void OnFormLoaded() override;
    void OnFormUnloaded() override;
    // Registers the menus' buttons with the screen.
    void Bind();

    void SlideConquestMenu(bool open);
    void SlideRogueMenu(bool open);
    bool IsConquestMenuOpen() const { return m_conquestMenuOpen; }
    bool IsRogueMenuOpen() const { return m_rogueMenuOpen; }
    // One cell per relic the battle carries, in type and level order.
    void RefreshRogueRelics();
    void RefreshRogueMana();
    CElement* GetCountryResInfo() const { return m_countryResInfo; }

private:
    // Cached by OnFormLoaded; it points into the form.
    CElement* m_countryResInfo = nullptr;
    // The two sliding menus: open and moving flags.
    bool m_conquestMenuOpen = false;
    bool m_conquestMenuMoving = false;
    bool m_rogueMenuOpen = false;
    bool m_rogueMenuMoving = false;

    void ConquestMenuSlideDone(bool open);
    void RogueMenuSlideDone(bool open);
    // The player's flag and the menu switches: the mode's menu, or the country's name.
    void OnMenuSwitchClick(CElement* sender);
    void OnConquestMenuCloseClick(CElement* sender);
    void OnConquestRewardClick(CElement* sender);
    void OnScienceClick(CElement* sender);
    // The relic's name and the buffs it gives.
    void OnRelicClick(CElement* sender);
    void OnTotalScoreRewardClick(CElement* sender);
};
