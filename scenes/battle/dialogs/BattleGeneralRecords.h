#pragma once

#include <memory>
#include <vector>

#include "model/faction/CBattleFactionInfo.h"

class CBankGeneralInfo;
class CBattleInfo;
class CDataSystem;
class CKernel;

// What the in-battle general pickers share: a faction's generals as bank
// records (the form the general sorts and cards read), the sort option the
// battle keeps between openings, and a general's expedition strength.
namespace BattleDialogs {

// Bank records of battle generals, each beside its faction record. Owns the
// bank records; the faction records belong to their faction.
class CBattleGeneralRecords {
    std::vector<std::unique_ptr<CBankGeneralInfo>> m_owned;
    std::vector<const CBattleFactionInfo::SGeneral*> m_sources;

public:
    CBattleGeneralRecords();
    ~CBattleGeneralRecords();
    CBattleGeneralRecords(const CBattleGeneralRecords&) = delete;
    CBattleGeneralRecords& operator=(const CBattleGeneralRecords&) = delete;

    // A record of the general, at its battle level; null without a setting.
    CBankGeneralInfo* Add(const CDataSystem& data, const CBattleFactionInfo::SGeneral& general);
    void Clear();
    // The faction record of the bank record; null for one not made here.
    const CBattleFactionInfo::SGeneral* SourceOf(const CBankGeneralInfo* record) const;
};

// The option the battle keeps (one above 13 is stored back as 12); 12
// without a battle.
int RememberedSortOption(CBattleInfo* battle);
// The strength rate 0..1 of the general in the current expedition; false
// when the expedition has no record of it.
bool FindExpeditionStrength(CKernel* kernel, int generalId, float& rate);
// Above this rate a general of an expedition is alive.
inline constexpr float kAliveStrength = 1.1920929e-7f;

}  // namespace BattleDialogs
