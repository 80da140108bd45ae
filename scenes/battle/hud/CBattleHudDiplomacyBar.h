#pragma once

#include "battle/hud/CBattleHudPart.h"

class CBattleFactionInfo;
class CBattleInfo;
class CElement;
class IScene;
struct SBattleRequirement;

// The diplomacy bar: the flags of the requests waiting for the player, the
// dialogs a request or a foreign faction opens, the dominance and province
// dialogs of the conquest and the province-buff point.
class CBattleHudDiplomacyBar : public CBattleHudPart {
public:
    explicit CBattleHudDiplomacyBar(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    void Listen(CBattleHudEvents& events) override;
    // Registers the bar's buttons and scene events with the screen.
    void Bind();
    // Rebuilds the list once after a request that needed no dialog.
    void Update(float dt) override;

    // The camera goes to the faction, then its diplomacy panel opens; not while
    // input is blocked, under auto-play or without a human player.
    void OpenPanel(CBattleFactionInfo* faction);
    // The diplomacy screen of a faction tapped in the outer-affair view.
    void OpenWithFaction(CBattleFactionInfo* faction);
    // The request's dialog: a join-battle request, an offer or a demand.
    void OpenRequest(const SBattleRequirement& request);
    // A computer side's request: listed, or answered at once under auto-play.
    void OnRequest(const SBattleRequirement* request);
    // A dominance or province dialog, only on the player's own turn with input open.
    IScene* OpenOwnDialog(const char* scene);
    // The current player's waiting diplomacy requests as flag buttons.
    void RefreshRequests();
    // The requests, and the report's diplomacy tab while it is open.
    void RefreshList();
    // The red point of "btn_province_buff": some province of the conquest can be
    // managed and paid for, and the province dialog is not open.
    void RefreshProvincePoint();
    static bool IsKnownFaction(const CBattleInfo& battle, int factionId);

private:
    // Set by a diplomacy item that needs no dialog; the frame rebuilds the list.
    bool m_listDirty = false;

    void OnItemClick(CElement* sender);
    // The leader of the faction whose turn it is warns of an invasion.
    void PlayInvasionWarning();
};
