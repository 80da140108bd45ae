#pragma once

#include <vector>

class CBattleFactionInfo;
class CBattleInfo;

// The questions the diplomacy dialogs ask of the battle model: who stands
// in which agreement, what a faction's attitude is, which functions a pair
// allows, whom an ally may be invited to fight and what moves the favour.
namespace diplomacyquery {

// Living factions of other groups with which the faction holds the agreement.
void GetAliveFactionsByAgreement(CBattleFactionInfo& faction, int agreement,
                                 std::vector<CBattleFactionInfo*>& out);
// max(minimum stance, grade row of the faction - grade row of the other), within -3..3.
int GetAttitude(const CBattleFactionInfo& faction, const CBattleFactionInfo& other);
// The panel's functions for the player and the selected faction, in order.
std::vector<int> ListFunctions(CBattleInfo& battle, CBattleFactionInfo& player, CBattleFactionInfo& selected,
                               int agreement);
// The player's other-group factions but the ally that the ally may be called on
// to fight, in order; true when there is one.
bool GetUniteAllianceTargets(CBattleFactionInfo& player, CBattleFactionInfo& ally,
                             std::vector<CBattleFactionInfo*>& out);

struct SFavourModifier {
    int buffId = 0;
    int amount = 0;
    int rounds = 0;
};
// Per buff of either faction, its summed favour results ("PlusFavor" adds,
// "MinusFavor" takes away) with its rounds left, into gains or losses by sign.
void CollectFavourModifiers(const CBattleFactionInfo& a, const CBattleFactionInfo& b,
                            std::vector<SFavourModifier>& gains, std::vector<SFavourModifier>& losses);

}  // namespace diplomacyquery
