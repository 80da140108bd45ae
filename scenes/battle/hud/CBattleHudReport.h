#pragma once

#include <vector>

#include "battle/hud/CBattleHudPart.h"

class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleInfo;
class CElement;
namespace Game::ProtoBuf {
class ConquestLogItemArgs;
}

// The report panel that slides in from the right: the conquest log, the
// city list and the diplomacy list on three tabs (the rogue generals in a
// rogue battle), and the log banner with its news dots.
class CBattleHudReport : public CBattleHudPart {
public:
    explicit CBattleHudReport(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    void Listen(CBattleHudEvents& events) override;
    // Registers the panel's buttons with the screen.
    void Bind();

    // Slides the panel in or out; nothing while it moves.
    void SetShown(bool shown);
    bool IsShown() const { return m_shown; }
    bool IsMoving() const { return m_moving; }
    void SetTab(int tab) { m_tab = tab; }
    int GetTab() const { return m_tab; }
    // The open tab's list, for the battle as it is now.
    void RefreshContent();
    // The open panel follows the battle.
    void RefreshIfShown();
    void ShowCountryInfo(const CBattleFactionInfo* faction);
    void RefreshDefaultBuildingOrder();
    void RefreshConquestLog();
    // The log's scroll viewer at the end that holds the newest line.
    void ShowNewestLogLine();
    void ShowCityReportFor(CBattleInfo* battle);
    void RefreshDiplomacyReport();
    // A new item of the conquest log: the banner and the report's dots.
    void OnConquestLogItem(const Game::ProtoBuf::ConquestLogItemArgs& item);

    // Capital first, then key areas, then the highest level facility.
    static void SortCities(std::vector<CBattleAreaInfo*>& cities, const CBattleInfo& battle);
    static bool IsCity(const CBattleAreaInfo* area);
    static void SetBuildingOrderImage(CElement* element, int order);

private:
    bool m_shown = false;
    bool m_moving = false;
    // 0 the log (or the rogue generals), 1 the cities, 2 diplomacy.
    int m_tab = 0;

    void FillCityRow(CElement* row, CBattleAreaInfo* area, bool capital) const;
    void OnSwitchClick();
    void OnTabClick(CElement* sender);
    // The camera goes to the city; it is selected now or once the outer affairs close.
    void OnCityClick(CElement* sender);
    void OnDiplomacyClick(CElement* sender);
    // The battle's default building order: 0, 1, 2, then 0 again.
    void OnDefaultBuildingOrderClick();
};
