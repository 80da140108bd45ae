#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "buff/CBattleInstanceBuffs.h"
#include "model/IBattleObject.h"
#include "model/faction/SFactionProps.h"

namespace Game::ProtoBuf {
class BattleFactionArgs;
}

class CBattleAreaInfo;
class CBattleInfo;
class CBattleLegionInfo;
class IBattleDisplay;
struct SBattleRelation;
struct SConquestCountrySetting;
struct SConquestFeatRankSetting;
struct SCountrySetting;
struct SDominanceGradeSetting;
struct SIdeaSetting;

// One job of the dominance system and the general who fills it.
struct SDominanceJob {
    int Id = 0;
    int GeneralId = 0;
    bool Enabled = false;
};

// A request another faction has sent to this one, keyed by the sender.
struct SBattleRequirement {
    int SrcFactionId = 0;
    int AimFactionId = 0;
    int NewAgreement = 0;
    int NeedCoin = 0;
    int NeedFood = 0;
    int SendTime = 0;
    int SendCoin = 0;
    int SendFood = 0;
    // Not saved: the request has been put to the player.
    bool Asked = false;
};

// A computer's move of this turn as the map marks it: kind 0 a march, 1 an
// attack; -1 for a missing area.
struct STurnMoveRecord {
    static constexpr int kMarch = 0;
    static constexpr int kAttack = 1;
    static constexpr int kMarkValue = 20;
    int kind = 0;
    int fromAreaId = 0;
    int toAreaId = 0;
    int legionId = 0;
    int value = 0;
    bool operator==(const STurnMoveRecord&) const = default;
    bool SameMove(const STurnMoveRecord& other) const {
        return kind == other.kind && fromAreaId == other.fromAreaId && toAreaId == other.toAreaId;
    }
};

// A side of the battle: its resources, its place in a group of allies and
// vassals, its country, dominance grade, jobs, generals, the requests sent to
// it, its counters and the property block its buffs write. The battle owns
// every faction in its registry; areas and legions name theirs by id. Main
// thread only, like the whole model.
class CBattleFactionInfo final : public IBattleObject, public CBattleInstanceBuffs {
public:
    static constexpr int kMaxResource = 99999;
    // One of the faction's generals (model/faction/SFactionGeneral.h).
    struct SGeneral;

private:
    CBattleInfo& m_battle;
    std::unique_ptr<IBattleDisplay> m_display;
    int m_id = 0;
    int m_orderIndex = -1;

    // ---- Record values ----
    int m_color = 0;
    int m_capitalId = 0;
    const SCountrySetting* m_country = nullptr;
    int m_groupId = 0;
    bool m_isPlayer = false;
    std::vector<STurnMoveRecord> m_turnMoveRecords;
    int m_strengthPercent = 100;
    int m_incomePercent = 100;
    int m_troopExtraLevel = 0;
    int m_failingCondition = 3;
    bool m_failed = false;
    bool m_onTurn = false;
    bool m_inited = false;
    int m_leaderId = 0;
    const SDominanceGradeSetting* m_grade = nullptr;
    std::vector<int> m_dominanceOptions;
    std::map<int, SDominanceJob> m_jobs;
    std::vector<int> m_tempBuffIds;
    std::vector<int> m_legionBuffIds;
    std::vector<int> m_troopBuffIds;
    int m_attributes = 0;
    int m_tag = 0;
    int m_ambition = 0;
    int m_coin = 0;
    int m_tech = 0;
    int m_food = 0;
    int m_mana = 0;
    int m_feat = 0;
    int m_credit = 0;
    int m_diplomacyProc = 0;
    const SIdeaSetting* m_idea = nullptr;
    int m_baseDominancePower = 0;
    int m_baseIncome[4] = {0, 0, 0, 0};
    int m_keyKilling = 0;
    int m_foodLackPercent = 0;
    std::set<int> m_defGeneralIds;
    std::set<int> m_claimIds;
    std::string m_exclusiveEventIds;
    std::string m_exclusiveGoalIds;
    int m_slaveOrder = 0;
    int m_targetFactionId = 0;
    int m_slaveTargetFactionId = 0;
    int m_aiProfileId = 0;
    std::map<int, int> m_devices;
    std::map<int, int> m_mercenaries;
    std::map<int, int> m_tradeRecords;
    std::map<int, SBattleRequirement> m_requirements;
    std::map<std::string, int> m_actionRecords;
    std::vector<std::unique_ptr<SGeneral>> m_generals;
    std::map<int, SGeneral*> m_generalIndex;
    std::set<int> m_heldProvinces;
    std::set<int> m_groupHeldProvinces;
    std::set<int> m_provinceManagers;
    std::vector<int> m_conquerCountryIds;
    // The faction that last took an area from this one; 0 none. Not saved.
    int m_lastTakerId = 0;

    // ---- Buff state ----
    SFactionProps m_props;
    SFactionProps m_backupProps;
    bool m_snapshotHeld = false;
    CBattleFactionInfo* m_contrast = nullptr;
    bool m_diplomacyPending = false;

    // ---- Caches, -1 when stale ----
    mutable int m_primaryAreaCount = -1;
    mutable int m_incomeCache[4] = {-1, -1, -1, -1};
    mutable int m_foodUpkeep = -1;
    mutable int m_tradeValue = -1;
    mutable int m_tradeLevel = -1;
    mutable int m_selectedCount = -1;
    mutable std::vector<int> m_selectedAttributes;

    void Notify(int event);
    bool SetResource(int& slot, int value, int low, int high, int event);
    int GetIncome(int which, bool bonus) const;
    int GetTribute(int which) const;
    bool IsConquest() const;
    // Counts the factions of the battle (in id order) the predicate holds for;
    // with a list, fills it (sorted by order index when asked).
    template <class Pred>
    int FilterFactions(std::vector<CBattleFactionInfo*>* out, Pred pred, bool sort) const;
    template <class Pred>
    int FilterAreas(std::vector<CBattleAreaInfo*>* out, Pred pred) const;
    template <class Pred>
    int FilterLegions(std::vector<CBattleLegionInfo*>* out, Pred pred) const;

public:
    // Registers itself under the id (replacing and destroying a faction there).
    CBattleFactionInfo(CBattleInfo& battle, int id);
    ~CBattleFactionInfo();
    CBattleFactionInfo(const CBattleFactionInfo&) = delete;
    CBattleFactionInfo& operator=(const CBattleFactionInfo&) = delete;

    // Builds a faction and registers it (replacing one of the same id).
    static CBattleFactionInfo* Create(CBattleInfo& battle, int id);

    // ---- IBattleObject and IBuffableObject ----
    std::size_t GetMemorySize() const override { return sizeof(*this); }
    // Queues the display for one redraw.
    void Refresh() override;
    IBattleDisplay* GetDisplay() const { return m_display.get(); }
    int GetId() const override { return m_id; }
    int GetObjType() const override { return kObjFaction; }
    int GetFactionId() const override { return m_id; }
    CBattleAreaInfo* GetArea() override { return nullptr; }
    int GetBuffObjType() const override { return 10; }
    CBattleInfo& GetBattle() const override { return m_battle; }
    void ResetBuffState() override;
    bool CheckCondition(const SBuffCondition& condition) override;
    bool ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other) override;
    IBuffableObject* GetContrast() override;
    void SetContrast(IBuffableObject* object) override;
    void CollectActiveBuffs(TSettings& out) override;

    // ---- Record ----
    void LoadFromArgs(const Game::ProtoBuf::BattleFactionArgs& args);
    // Writes the faction into an empty record: each value only when a reader
    // would not rebuild it from the default.
    void SaveToArgs(Game::ProtoBuf::BattleFactionArgs* args) const;
    // The second-phase set-up of play, once.
    void EnsureInited();
    bool IsInited() const { return m_inited; }

    // ---- Identity ----
    int GetOrderIndex() const { return m_orderIndex; }
    void SetOrderIndex(int index) { m_orderIndex = index; }
    int GetColor() const { return m_color; }
    void SetColor(int color) { m_color = color; }
    int GetCapitalId() const { return m_capitalId; }
    void SetCapitalId(int id) { m_capitalId = id; }
    const SCountrySetting* GetCountry() const { return m_country; }
    // 0 without a country row.
    int GetCountryId() const;
    // Unknown ids leave the faction without a country.
    void SetCountryId(int country);
    const SIdeaSetting* GetIdea() const { return m_idea; }
    // Ids of 0 or less and unknown ids leave the idea unchanged.
    void SetIdea(int id);
    int GetGroupId() const { return m_groupId; }
    void SetGroupId(int id) { m_groupId = id; }
    bool IsPlayer() const { return m_isPlayer; }
    void SetPlayer(bool player) { m_isPlayer = player; }
    int GetStrengthPercent() const { return m_strengthPercent; }
    int GetIncomePercent() const { return m_incomePercent; }
    void SetIncomePercent(int percent) { m_incomePercent = percent; }
    int GetTroopExtraLevel() const { return m_troopExtraLevel; }
    void SetTroopExtraLevel(int level) { m_troopExtraLevel = level; }
    int GetFailingCondition() const { return m_failingCondition; }
    void SetFailingCondition(int bits) { m_failingCondition = bits; }
    bool IsFailed() const { return m_failed; }
    // Back in play (a scripted event revives it).
    void ClearFailed() { m_failed = false; }
    void MarkFailed() { m_failed = true; }
    bool IsOnTurn() const { return m_onTurn; }
    void SetOnTurn(bool on) { m_onTurn = on; }
    int GetLeaderId() const { return m_leaderId; }
    void SetLeaderId(int id) { m_leaderId = id; }
    int GetBaseDominancePower() const { return m_baseDominancePower; }
    void SetBaseDominancePower(int power) { m_baseDominancePower = power; }
    int GetTag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    int GetAttributes() const { return m_attributes; }
    // The country's attribute ids whose bit is set in Attributes, in the country's order.
    const std::vector<int>& GetSelectedAttributes() const;
    bool IsDiplomacyPending() const { return m_diplomacyPending; }
    void ClearDiplomacyPending() { m_diplomacyPending = false; }
    int GetDiplomacyProc() const { return m_diplomacyProc; }
    void SetDiplomacyProc(int code) { m_diplomacyProc = code; }
    int GetKeyKilling() const { return m_keyKilling; }
    void SetKeyKilling(int count) { m_keyKilling = count; }
    // "+%d+" within "+list+": whole ids between plus signs only.
    bool HasExclusiveEvent(int id) const;
    bool HasExclusiveGoal(int id) const;

    // ---- Resources ----
    // Each setter does nothing for the current value; otherwise it stores the
    // value clamped and notifies its event with the faction as data, also when
    // the clamped value equals the old one.
    int GetCoin() const { return m_coin; }
    void SetCoin(int coin);
    int GetTech() const { return m_tech; }
    void SetTech(int tech);
    int GetFood() const { return m_food; }
    void SetFood(int food);
    int GetMana() const { return m_mana; }
    void SetMana(int mana);
    int GetFeat() const { return m_feat; }
    void SetFeat(int feat);
    int GetCredit() const { return m_credit; }
    // Kept within 0..100.
    void SetCredit(int credit) { m_credit = credit < 0 ? 0 : credit > 100 ? 100 : credit; }
    // The computer vassal's ambition follows its order.
    int GetAmbition() const;
    void SetAmbition(int ambition);
    int GetFoodLackPercent() const { return m_foodLackPercent; }

    // ---- Counters, devices, mercenaries ----
    void IncreaseActionCount(const std::string& name);
    int GetActionCount(const std::string& name) const;
    const std::map<std::string, int>& GetActionRecords() const { return m_actionRecords; }
    // Only ids of an item (a troop) row.
    void SetDeviceCount(int itemId, int count);
    void SetMercenaryCount(int troopId, int count);
    void AddMercenary(int troopId, int count);
    const std::map<int, int>& GetDevices() const { return m_devices; }
    const std::map<int, int>& GetMercenaries() const { return m_mercenaries; }
    // The troop stock is the mercenary table: takes the units when the stock
    // of the troop holds them (an emptied entry goes); false, and nothing
    // taken, when it does not.
    bool ConsumeTroopStock(int troopId, int units);

    // ---- Generals ----
    // A general of the id, appended and indexed (an older one of the id stays
    // listed but leaves the index).
    SGeneral* AddGeneral(int generalId);
    // The player's generals at set-up: the profile's, or the trial stage's own.
    void TakeSourceGenerals();
    void PrepareTrialGenerals();
    bool RemoveGeneral(int generalId);
    void ClearGenerals();
    SGeneral* FindGeneral(int generalId) const;
    const std::vector<std::unique_ptr<SGeneral>>& GetGeneralList() const { return m_generals; }
    // 99 for the computer or in domain 1; else the stage's seats (30 without
    // a stage row), plus the dominance grade's generals in a conquest.
    int GetMaxGenerals() const;
    // The generals in service reach GetMaxGenerals (in an expedition, the
    // legions with a general).
    bool IsGeneralCountFull() const;

    // ---- Incomes, upkeep and turn ----
    int GetIncomeCoin(bool bonus) const { return GetIncome(0, bonus); }
    int GetIncomeTech(bool bonus) const { return GetIncome(1, bonus); }
    int GetIncomeFood(bool bonus) const { return GetIncome(2, bonus); }
    int GetIncomeMana(bool bonus) const { return GetIncome(3, bonus); }
    int GetTributeCoin() const { return GetTribute(0); }
    int GetTributeTech() const { return GetTribute(1); }
    int GetFoodUpkeep() const;
    int GetFoodCost() const;
    void BeginTurn();
    // The skill cooldowns of the legion count down by one turn.
    static void RefreshLegionForTurn(CBattleLegionInfo& legion);
    // The turn's march and attack marks, one per kind, source and destination.
    void AddTurnMoveRecord(const STurnMoveRecord& record);
    const std::vector<STurnMoveRecord>& GetTurnMoveRecords() const { return m_turnMoveRecords; }
    // Clears the march trail of each recorded legion still in the battle, then the records.
    void ClearTurnRecords();

    // ---- Power, grade and jobs ----
    int GetOwnPower() const;
    int GetPower() const;
    const SDominanceGradeSetting* GetDominanceGrade() const { return m_grade; }
    // The grade row's position in its table; 0 without a grade.
    int GetDominanceGradeIndex() const;
    const SDominanceGradeSetting* FindDominanceGrade(int power, int gradeId) const;
    bool UpdateDominanceGrade();
    int& GetDominanceOptionSlot(int index);
    int GetDominanceOption(int gradeId);
    const std::vector<int>& GetDominanceOptions() const { return m_dominanceOptions; }
    SDominanceJob* AddDominanceJob(int jobId);
    void ClearDominanceJobs() { m_jobs.clear(); }
    // False when the faction has no job of the id.
    bool RemoveDominanceJob(int jobId) { return m_jobs.erase(jobId) > 0; }
    const std::map<int, SDominanceJob>& GetDominanceJobs() const { return m_jobs; }
    // False with three zeros when the job, its row or its general is missing.
    bool GetJobCost(int jobId, int& coin, int& tech, int& food) const;
    void GetJobsCost(int& coin, int& tech, int& food) const;
    void EnableJobs(bool enabled);
    bool HasJobWithGeneral(int generalId) const;

    // ---- Trade ----
    void AddTradeRecord(int itemId, int count);
    const std::map<int, int>& GetTradeRecords() const { return m_tradeRecords; }
    int GetTradeValue() const;
    // The faction's row of the current conquest's countries; null outside one.
    const SConquestCountrySetting* GetRoleSetting() const;
    // The highest feat rank of the faction's role that its feat reaches; null for none.
    const SConquestFeatRankSetting* GetFeatRank() const;
    // Appends the buffs the job gives; false when the job, its row or its general is missing.
    bool GetJobBuffIds(int jobId, std::vector<int>& out) const;
    int GetKoreaTradeLevel() const;

    // ---- Groups and relations ----
    bool IsVassal() const;
    bool IsIndependent() const { return !IsVassal(); }
    CBattleFactionInfo* GetMasterFaction() const;
    bool IsEnemyOf(const CBattleFactionInfo& other) const;
    int GetSlaveOrder() const { return m_slaveOrder; }
    void SetSlaveOrder(int order) { m_slaveOrder = order; }
    int GetSlaveTargetFactionId() const { return m_slaveTargetFactionId; }
    // The AI preference set the battle file names for this side; 0 for none.
    int GetAIProfileId() const { return m_aiProfileId; }
    void SetSlaveTargetFactionId(int id) { m_slaveTargetFactionId = id; }
    CBattleFactionInfo* GetSlaveTargetFaction() const;
    CBattleFactionInfo* GetTargetFaction() const;
    void ValidateSlaveOrder();
    int GetRelationElapsedRound(const CBattleFactionInfo* other) const;
    const std::set<int>& GetClaimIds() const { return m_claimIds; }
    void AddClaimId(int id) { m_claimIds.insert(id); }
    // None when no faction has the id.
    void SetTargetFactionId(int id);
    const std::set<int>& GetProvinceManagers() const { return m_provinceManagers; }
    const std::set<int>& GetHeldProvinces() const { return m_heldProvinces; }
    const std::set<int>& GetGroupHeldProvinces() const { return m_groupHeldProvinces; }
    bool RemoveProvinceManager(int provinceId) { return m_provinceManagers.erase(provinceId) > 0; }
    const std::vector<int>& GetConquerCountryIds() const { return m_conquerCountryIds; }
    void AddConquerCountryId(int countryId) { m_conquerCountryIds.push_back(countryId); }
    void ClearHeldProvinces() {
        m_heldProvinces.clear();
        m_groupHeldProvinces.clear();
    }
    void AddHeldProvince(int provinceId) { m_heldProvinces.insert(provinceId); }
    void AddGroupHeldProvince(int provinceId) { m_groupHeldProvinces.insert(provinceId); }
    void AddProvinceManager(int provinceId) { m_provinceManagers.insert(provinceId); }
    int GetLastTakerId() const { return m_lastTakerId; }
    void SetLastTakerId(int factionId) { m_lastTakerId = factionId; }

    // ---- Requests ----
    SBattleRequirement* AddRequirement(int srcFactionId);
    void ClearRequirements();
    // False when the sender has no request here.
    bool RemoveRequirement(int srcFactionId);
    // A request that can no longer be answered: its sides failed, serve
    // another or already stand where it would take them.
    bool IsRequirementObsolete(const SBattleRequirement& request) const;
    // Drops every obsolete request; how many went.
    int RemoveObsoleteRequirements();
    const std::map<int, SBattleRequirement>& GetRequirements() const { return m_requirements; }
    // The earliest request (smallest round sent, then smaller sender id); with
    // all false only those not yet asked.
    SBattleRequirement* GetNextRequirement(bool all);

    // ---- Distances ----
    int GetAreaShortestDistance(const CBattleFactionInfo& other) const;
    int GetAreaShortestDistanceWithGroup(const CBattleFactionInfo& other) const;
    int GetDistanceTo(const CBattleFactionInfo& other) const;

    // ---- Collections ----
    int GetAliveSlaveFactions(std::vector<CBattleFactionInfo*>* out) const;
    int GetAliveGroupFactions(std::vector<CBattleFactionInfo*>* out) const;
    int GetAliveOtherFactions(std::vector<CBattleFactionInfo*>* out) const;
    int GetAliveEnemyFactions(std::vector<CBattleFactionInfo*>* out) const;
    // The faction's areas in play, in the battle's list order.
    void GetAreas(std::vector<CBattleAreaInfo*>& out) const;
    int GetPrimaryAreas(std::vector<CBattleAreaInfo*>* out) const;
    int GetPrimaryAreaCount() const;
    // The faction's legions on areas in play, in id order.
    int GetLegions(std::vector<CBattleLegionInfo*>* out) const;
    int GetAliveLegions(std::vector<CBattleLegionInfo*>* out) const;
    // Owned primary areas whose building's type is of the level or above.
    int GetPrimaryAreasN(int level, std::vector<CBattleAreaInfo*>* out) const;
    // Key areas the group holds, by owner or by the legion on them.
    int GetKeyAreas(std::vector<CBattleAreaInfo*>* out) const;
    // As GetKeyAreas, and the key areas no legion stands on.
    int GetKeyAreasIncFree(std::vector<CBattleAreaInfo*>* out) const;
    // Owned areas in play with a bit of the mask in their symbol.
    int GetSymbolAreas(int mask, std::vector<CBattleAreaInfo*>* out) const;
    bool HasAnyArea() const;
    bool HasCity(int cityId) const;
    // The first owned area of the battle's list with symbol bit 1; null for none.
    CBattleAreaInfo* GetFirstSymbolArea() const;
    // The owned primary area nearest the centre of them all, other than the one left out.
    CBattleAreaInfo* GetCentralPrimaryArea(const CBattleAreaInfo* leftOut) const;
    // The city ids of the owned primary areas.
    void GetCityIds(std::set<int>& out) const;
    int GetGroupPrimaryAreaCount() const;
    // Key legions of the group, wherever they stand.
    int GetKeyLegions(std::vector<CBattleLegionInfo*>* out) const;
    // Legions with an order, a target and mobility left: the ones that may still act.
    int GetAimedLegions(std::vector<CBattleLegionInfo*>* out) const;
    int GetSoldierLegions(std::vector<CBattleLegionInfo*>* out) const;
    int GetGeneralLegions(std::vector<CBattleLegionInfo*>* out) const;
    // Each legion standing in a building follows the building's guard order.
    void ApplyBuildingOrders();

    // ---- Props and the trial snapshot ----
    const SFactionProps& GetProps() const { return m_props; }
    SFactionProps& GetProps() { return m_props; }
    // Keeps the props aside for a trial evaluation; the restore brings them back.
    void SnapshotProps();
    void RestoreProps();
    bool IsSnapshotHeld() const { return m_snapshotHeld; }
    int GetExtraTroopLevel() const { return m_props.ExtraTroopLevel; }
    int GetExtraTroopIdLevel(int troopId) const;
    int GetExtraTroopTypeLevel(int troopType) const;
    const std::vector<int>& GetLegionBuffIds() const { return m_legionBuffIds; }
    const std::vector<int>& GetTroopBuffIds() const { return m_troopBuffIds; }
};
