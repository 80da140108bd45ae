#pragma once

class CBattleFactionInfo;
class CBattleGameController;
struct SBattleRelation;

// The game controller's rules of a computer turn and of the drift of
// relations: what a computer faction does before its behaviour tree thinks,
// which diplomacy request the player is asked, and the round start's
// agreements, surrenders and rebellions. Main thread only.
class CBattleDiplomacyRules {
    CBattleGameController& m_controller;

    bool RunConquestRules(CBattleFactionInfo& s, CBattleFactionInfo& p);
    // A trading conquest: the computer buys one of its trade offers it can pay.
    bool TryTradeOffer(CBattleFactionInfo& s);

public:
    explicit CBattleDiplomacyRules(CBattleGameController& controller) : m_controller(controller) {}

    // Requests from factions that are gone or failed can never be answered,
    // and a pending request holds the end of the turn: they are dropped.
    void DropStaleRequests(CBattleFactionInfo& faction);

    // The controller's own commands of a computer turn, before its tree
    // thinks; true when one was pushed.
    bool RunFactionRules(CBattleFactionInfo& s);
    // Raises event 50 with the player's next request; only on the player's turn.
    bool TryAskPlayerDiplomacy();

    // The state the relation's favour leads to.
    static int NextRelationState(const SBattleRelation& relation);
    void UpdateRelationState(CBattleFactionInfo& a, CBattleFactionInfo& b, SBattleRelation& relation);
    // The much weaker of the two may give itself up to the stronger.
    void TrySurrender(CBattleFactionInfo& a, CBattleFactionInfo& b);
    // A vassal may turn on its independent leader.
    void TryRebel(CBattleFactionInfo& a, CBattleFactionInfo& b);
    bool GetRebelChance(CBattleFactionInfo& vassal, CBattleFactionInfo& master, int* chance);
    int GetSurrenderChance(CBattleFactionInfo& a, CBattleFactionInfo& b);
    bool CanUniteAgainst(CBattleFactionInfo& a, CBattleFactionInfo& b, CBattleFactionInfo& c);
    // The favour a drifts towards b this round.
    int GetFavorChange(CBattleFactionInfo& a, CBattleFactionInfo& b, const SBattleRelation* relation,
                       bool withBuffs);

    // The chances of the computer's asks to the player (per cent).
    static int GetTributeChance(int favor, bool always);
    static int GetAssistChance(int favor, bool always);
    static int GetPeaceChance(int ownPower, int otherPower);
};
