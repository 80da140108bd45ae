#pragma once

#include <map>
#include <set>
#include <vector>

// The values a faction's buffs write ("Props." keys) and the rest of the game
// reads. The defaults are those of a newly made faction; Reset gives the
// values of a buff recomputation.
struct SFactionProps {
    bool InChaos = false;
    int AidTroopId = 0;
    std::set<int> RecruitableTroopIds;
    int MinStance = -100;
    int MaxMana = 0;
    int MaxFeat = 99999;
    int ExtraUpgradeFacilityCost = 0;
    int ExtraSupplyTroopCost = 0;
    int ExtraRobbedCost = 0;
    int ExtraTacticCost = 0;
    int ExtraTotalIncome = 0;
    int ExtraCoinIncome = 0;
    int ExtraTechIncome = 0;
    int ExtraFoodIncome = 0;
    int ExtraManaIncome = 0;
    int ExtraGeneralLevel = 0;
    int ExtraGeneralTitle = 0;
    int ExtraGeneralRank = 0;
    int ExtraTroopLevel = 0;
    std::map<int, int> ExtraTroopIdLevels;
    std::map<int, int> ExtraTroopTypeLevels;
    std::map<int, int> ExtraSupplyTroopIdCosts;
    std::map<int, int> ExtraSupplyTroopTypeCosts;
    std::map<int, int> ExtraSupplyTroopIdFoods;
    std::map<int, int> ExtraSupplyTroopTypeFoods;
    int ExtraSupplyByCoinCost = 0;
    int ExtraSupplyByTechCost = 0;
    int ExtraSupplyByFoodCost = 0;
    int ExtraDiplomacyCost = 0;
    int ExtraDiplomacyPlusFavor = 0;
    int ExtraDiplomacyMinusFavor = 0;
    int ExtraDiplomacyPlusCredit = 0;
    int ExtraDiplomacyMinusCredit = 0;
    int ExtraDiplomacySuccPercent = 0;
    // A negative guard lets the computer ask this faction for tribute; the
    // percent raises what it asks.
    int TributeGuard = 0;
    int TributePercent = 0;
    int InitialItemsCount = 0;
    int InitialEquipmentsCount = 0;
    int ExtraFindItemPercent = 0;
    int ExtraFindEquipmentPercent = 0;
    std::vector<int> FactionAreaBuffs;
    std::map<int, std::vector<int>> FactionFuncBuffs;
    std::vector<int> FactionLegionBuffs;

    // The values after a recomputation's reset; the recruitable troops stay
    // when asked (a partial recomputation keeps them).
    void Reset(bool manaless, bool keepRecruitable) {
        std::set<int> recruitable = std::move(RecruitableTroopIds);
        *this = SFactionProps();
        if (keepRecruitable) RecruitableTroopIds = std::move(recruitable);
        MaxMana = manaless ? 0 : 1500;
    }
    bool operator==(const SFactionProps&) const = default;
};
