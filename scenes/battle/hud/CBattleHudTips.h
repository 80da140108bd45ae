#pragma once

#include <string>
#include <vector>

#include "battle/hud/CBattleHudPart.h"

class CBattleGoalInfo;
class CBattleInfo;
class CElement;
class CSceneTip;

// The HUD's tips: the one tip box of the form shown at a time with the
// base-info box's income and expense rows, the buttons that open a tip (the
// missions, the day, the role, the rogue scores and mana, the report's
// counts, a country's flag and a relation), and the builders that fill the
// tip scene for missions, goals, areas and the day.
class CBattleHudTips : public CBattleHudPart {
public:
    explicit CBattleHudTips(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    void OnFormUnloaded() override;
    // Registers the buttons that open tips with the screen.
    void Bind();
    // Shows the box, hiding the one open before; the open box toggles.
    void Toggle(CElement* box);
    void HideOpen();
    CElement* GetOpenBox() const { return m_openBox; }
    // The income and expense rows of the base-info tip.
    void FillResourceChanges();
    static CElement* AddResourceChangeRow(CElement* list, const std::string& icon, int value);

    static void ShowMissionTip(CSceneTip* tip, const CBattleGoalInfo* mission, const CElement* anchor);
    static void ShowMissionGroupTip(CSceneTip* tip, const std::vector<CBattleGoalInfo*>& missions,
                                    const CElement* anchor);
    static void ShowCampaignGoalTip(CSceneTip* tip, const CBattleInfo* battle, const CElement* anchor);
    static void ShowAreaTip(CSceneTip* tip, const std::vector<std::string>& nameKeys,
                            const std::vector<std::string>& buffs, const std::vector<std::string>& fetters,
                            const std::vector<std::string>& states, const CElement* anchor);
    // The widening of an area tip of height `height` on a screen of `screenHeight`.
    static float AreaTipWidthFactor(float height, float screenHeight, const std::string& language);
    static void ShowTimeWeatherTip(CSceneTip* tip, const CElement* anchor, int time, int weather,
                                   float width);
    static void ShowElementTipBeside(CSceneTip* tip, const CElement* anchor);

private:
    // A box of the form (base-info tip and the like); null when none was shown.
    CElement* m_openBox = nullptr;

    void OnBaseInfoClick(CElement* sender);
    // The conquest's first open mission of each group, or the campaign's goals.
    void OnMissionClick(CElement* sender);
    void OnDayClick(CElement* sender);
    void OnNameTipClick(CElement* sender);
};
