/*
 * Answers questions about two factions for the diplomacy screens: the attitude between them, the
 * functions on offer, possible alliance targets and the buffs that shift favour. The functions
 * keep no state of their own and work from the battle model and the data tables passed in through
 * it. Those that fill a vector clear it first, so callers may reuse one.
 */
#include "battle/diplomacy/DiplomacyQueries.h"

#include <algorithm>
#include <string>

#include "command/BattleDiplomacyCommands.h"
#include "data/ConquestTables.h"
#include "data/StageTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/SBuffSetting.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"

namespace diplomacyquery {

namespace {

constexpr int kDomainTradeOnly = 1;
constexpr int kTradeRole = 5;

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool SameGroup(const CBattleFactionInfo& a, const CBattleFactionInfo& b) {
    return a.GetMasterFaction() == b.GetMasterFaction();
}

// Goes from the stage to its conquest and from there to the country's row. The result is 0 when no
// such row is found.
int RoleOf(const CBattleInfo& battle, const CBattleFactionInfo& faction) {
    const CDataSystem& data = battle.GetData();
    int conquestId = 0;
    std::vector<const SStageSetting*> stages;
    const int stageId = battle.GetRefStageId();
    GetStageSettings(data, stages, [stageId](const SStageSetting* row) { return row->Id == stageId; });
    if (!stages.empty()) conquestId = stages.front()->ConquestId;
    const SConquestCountrySetting* row = FindConquestCountry(data, conquestId, faction.GetCountryId());
    return row != nullptr ? row->Role : 0;
}

}  // namespace

void GetAliveFactionsByAgreement(CBattleFactionInfo& faction, int agreement,
                                 std::vector<CBattleFactionInfo*>& out) {
    out.clear();
    std::vector<CBattleFactionInfo*> others;
    faction.GetAliveOtherFactions(&others);
    for (CBattleFactionInfo* other : others) {
        const SBattleRelation* relation = faction.GetBattle().FindRelation(faction.GetId(), other->GetId());
        // Factions without a relation record are left out, even when the agreement asked for is 0.
        if (relation != nullptr && relation->Agreement == agreement) out.push_back(other);
    }
}

// The grade gap, raised to MinStance if it is lower, then held within -3 to 3. Grades 5 and 1 give
// 4, cut to 3; grades 1 and 3 with a MinStance of -1 give -1 instead of -2.
int GetAttitude(const CBattleFactionInfo& faction, const CBattleFactionInfo& other) {
    const int gap = faction.GetDominanceGradeIndex() - other.GetDominanceGradeIndex();
    return std::clamp(std::max(faction.GetProps().MinStance, gap), -3, 3);
}

// The result is a list of function codes in a fixed order. The agreement argument counts only in
// the trade-only domain; elsewhere the level comes from the relation itself.
std::vector<int> ListFunctions(CBattleInfo& battle, CBattleFactionInfo& p, CBattleFactionInfo& s,
                               int agreement) {
    std::vector<int> out;
    if (battle.GetDomain() == kDomainTradeOnly) {
        if (agreement >= 1 && RoleOf(battle, s) == kTradeRole) out.push_back(14);
        return out;
    }
    CBattleFactionInfo* masterOfP = p.GetMasterFaction();
    SBattleRelation* relation = battle.GetRelation(p.GetId(), s.GetId());
    const bool exhort = CanExhort(p, s, relation);
    auto agreementList = [&] {
        if (relation == nullptr) return;
        const bool oneGroup = SameGroup(p, s);
        const int level = relation->Agreement;
        const bool free = !p.IsVassal() && !s.IsVassal() && !oneGroup;
        if (oneGroup || level != 0) out.push_back(5);
        // For two free factions without exhorting, level 0 gives 4, 6; level 1 gives 5, 2, 6;
        // level 2 gives 5, 0, 3, 6; and level 3 gives 5, 1, 6, 9.
        if (free && level < 3) out.push_back(level == 0 ? 4 : level == 1 ? 2 : 0);
        if (free && level > 1) out.push_back(level == 3 ? 1 : 3);
        if (exhort) out.push_back(7);
        out.push_back(6);
        if (level == 3) out.push_back(9);
    };
    if (!p.IsVassal()) {
        if (!s.IsVassal()) {
            agreementList();
        } else if (s.GetMasterFaction() == &p) {
            out = {5, 6, 10, 11, 12};
        } else {
            out = {13, 6};
            if (exhort) out.push_back(7);
        }
        return out;
    }
    // From here p is a vassal, so the relation's level no longer matters, only whether s is a
    // vassal too, p's own master or neither.
    if (s.IsVassal()) {
        out = {13, 6};
    } else if (&s == masterOfP) {
        out = {5, 6};
    } else {
        out = {6};
    }
    return out;
}

bool GetUniteAllianceTargets(CBattleFactionInfo& player, CBattleFactionInfo& ally,
                             std::vector<CBattleFactionInfo*>& out) {
    out.clear();
    std::vector<CBattleFactionInfo*> others;
    player.GetAliveOtherFactions(&others);
    for (CBattleFactionInfo* target : others) {
        if (target != &ally && CBattleUniteAllianceCommand::CanUnite(player, ally, *target))
            out.push_back(target);
    }
    return !out.empty();
}

void CollectFavourModifiers(const CBattleFactionInfo& a, const CBattleFactionInfo& b,
                            std::vector<SFavourModifier>& gains, std::vector<SFavourModifier>& losses) {
    gains.clear();
    losses.clear();
    const CBuffDefinitions& definitions = GetBuffDefinitions(a.GetBattle().GetData());
    // The buffs of a come before those of b, and one that both carry is entered twice.
    for (const CBattleFactionInfo* faction : {&a, &b}) {
        for (const auto& buff : faction->GetBuffs()) {
            if (buff == nullptr) continue;
            const SBuffSetting* setting = definitions.Find(buff->Id);
            if (setting == nullptr) continue;
            int amount = 0;
            for (const auto& result : setting->Results) {
                if (result == nullptr) continue;
                // Only the end of the name is compared, so the function may carry any prefix.
                if (EndsWith(result->Func, "ExtraDiplomacyPlusFavor+")) amount += result->FirstArg;
                if (EndsWith(result->Func, "ExtraDiplomacyMinusFavor+")) amount -= result->FirstArg;
            }
            // A buff is entered once with its net amount: +5 and -2 make a gain of 3, while +2 and
            // -2 cancel out and leave no entry. Losses keep their minus sign.
            if (amount > 0) gains.push_back({buff->Id, amount, buff->Round});
            if (amount < 0) losses.push_back({buff->Id, amount, buff->Round});
        }
    }
}

}  // namespace diplomacyquery
