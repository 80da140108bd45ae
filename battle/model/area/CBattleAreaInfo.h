#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "buff/CBattleBuffableInfo.h"
#include "buff/IBuffableObject.h"
#include "model/CBattleAttrableInfo.h"
#include "model/CBattleSymbolableInfo.h"
#include "model/SBattlePoint.h"

namespace Game::ProtoBuf {
class BattleAreaArgs;
}

class CBattleBuildingInfo;
class CBattleFactionInfo;
class CBattleGridInfo;
class CBattleInfo;
class CBattleLegionInfo;
class CMovieInfo;
class IBattleDisplay;
struct SBuffSetting;
struct SCitySetting;
struct SFacilitySetting;
struct SItemSetting;
struct SProvinceSetting;
struct STerrainSetting;
struct STerrainTypeSetting;
struct STroopSetting;

// The values buff results write on an area. ResetBuffState empties them all.
struct BattleAreaProps {
    bool IgnoreFunc = false;
    bool IgnoreCoc = false;
    int ExtraMarchCostMobility = 0;
    int ExtraSupplyTroopCost = 0;
    int ExtraUpgradeFacilityCost = 0;
    // Per cent.
    int ExtraTotalIncome = 0;
    int ExtraCoinIncome = 0;
    int ExtraTechIncome = 0;
    int ExtraFoodIncome = 0;
    int ExtraManaIncome = 0;
    std::map<int, int> ExtraTroopIdLevels;
    std::map<int, int> ExtraTroopTypeLevels;
    std::map<int, int> ExtraSupplyTroopIdCosts;
    std::map<int, int> ExtraSupplyTroopTypeCosts;
    std::map<int, int> ExtraPathCostMobilities;
    std::vector<int> CityAreaBuffs;
    std::map<int, std::vector<int>> CityFuncBuffs;
    std::vector<int> CityLegionBuffs;
};

// One area of the battle map: a group of cells owned, entered, fought over
// and taxed as a whole. The battle owns it; it owns its display, its held-back
// legions (sub-legions) and its buff instances, and links its cells, the
// legion standing on it and its main building.
class CBattleAreaInfo : public CBattleAttrableInfo,
                        public CBattleSymbolableInfo,
                        public CBattleBuffableInfo,
                        public IBuffableObject {
public:
    static constexpr int kSeaType = 10100;
    static constexpr int kRiverType = 10900;
    static constexpr int kGroundType = 10000;
    static constexpr int kProtectorFacilityType = 11;
    static constexpr int kShipTroop = 41101;

    // Orders the covered areas by id, so that passes over them repeat.
    struct SById {
        bool operator()(const CBattleAreaInfo* a, const CBattleAreaInfo* b) const {
            return a->m_id < b->m_id;
        }
    };
    using TAreaList = std::vector<CBattleAreaInfo*>;

private:
    std::unique_ptr<IBattleDisplay> m_display;
    CBattleInfo& m_battle;
    int m_id = 0;
    const SCitySetting* m_city = nullptr;
    const SProvinceSetting* m_province = nullptr;
    int m_factionId = 0;
    int m_teamId = 0;
    int m_legionDir = 0;
    SBattlePoint m_centerPos;
    int m_centerDir = 0;
    int m_status = 0;
    bool m_primary = false;
    bool m_isKey = false;
    int m_embattlePrivilege = -1;
    std::map<int, std::unique_ptr<CBattleLegionInfo>> m_subLegions;
    std::vector<const SItemSetting*> m_treasureItems;
    CBattleLegionInfo* m_legion = nullptr;
    CBattleBuildingInfo* m_building = nullptr;
    std::vector<CBattleGridInfo*> m_cells;
    std::vector<const STerrainTypeSetting*> m_terrainTypes;
    TAreaList m_neighborCache;
    int m_extraBuffId = 0;
    BattleAreaProps m_props;
    BattleAreaProps m_propsBackup;
    bool m_snapshotTaken = false;
    std::map<int, TAreaList> m_rings;
    bool m_neighborCacheValid = false;
    bool m_nearOcean = false;
    bool m_nearRiver = false;
    int m_customBuildingLimit = 0;
    CBattleAreaInfo* m_protector = nullptr;
    std::set<CBattleAreaInfo*, SById> m_coveredAreas;
    std::deque<std::unique_ptr<CMovieInfo>> m_pendingMovies;

    void AppendIncome(int which, int64_t* sum) const;
    int GetIncome(int which) const;

public:
    // Registration is the battle's (CBattleInfo::AddArea); see Create.
    CBattleAreaInfo(CBattleInfo& battle, int id, int cityId);
    virtual ~CBattleAreaInfo();
    CBattleAreaInfo(const CBattleAreaInfo&) = delete;
    CBattleAreaInfo& operator=(const CBattleAreaInfo&) = delete;

    // Builds an area and registers it with the battle.
    static CBattleAreaInfo* Create(CBattleInfo& battle, int id, int cityId);

    // ---- IBuffableObject ----
    int GetId() const override { return m_id; }
    int GetObjType() const override { return kObjArea; }
    int GetFactionId() const override { return m_factionId; }
    CBattleAreaInfo* GetArea() override { return this; }
    void Refresh() override { Refresh(false); }
    CBattleInfo& GetBattle() const override { return m_battle; }
    // The general of the legion standing here; null without one.
    const IBuffGeneral* GetGeneral() const override;
    // Drops the permanent instances and empties the props.
    void ResetBuffState() override;
    void CollectBuffTargets(const SBuffSetting& setting, IBuffableObject* other,
                            std::vector<IBuffableObject*>& out) override;
    // Records for legions, troops, buildings and factions go to the area's
    // legion, building or owner; the rest are the area's keys, then the common ones.
    bool CheckCondition(const SBuffCondition& condition) override;
    bool ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other) override;
    SBuffCondition BoostCondition(const SBuffCondition& condition, IBuffableObject* other) override;
    SBuffResult BoostResult(const SBuffResult& result, IBuffableObject* other) override;
    void CollectActiveBuffs(TSettings& out) override;
    void CountDownBuff(const SBuffSetting& setting) override;
    bool InsertBuff(const SBuffSetting& setting, int source) override;
    bool AppendBuff(const SBuffSetting& setting, int source) override;
    bool ReplaceBuff(const SBuffSetting& setting, int source) override;
    bool RemoveBuff(const SBuffSetting& setting) override;
    bool ClearTypeBuffs(int type) override;
    bool DelayTypeBuffs(int type) override;

protected:
    IBuffableObject& GetBuffHolder() override { return *this; }

public:
    std::size_t GetMemorySize() const { return sizeof(*this); }
    IBattleDisplay* GetDisplay() const { return m_display.get(); }

    // ---- Records ----
    void LoadFromArgs(const Game::ProtoBuf::BattleAreaArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleAreaArgs* args) const;

    // ---- Values ----
    const SCitySetting* GetCity() const { return m_city; }
    int GetCityId() const;
    CBattleFactionInfo* GetFaction() const;
    // Also moves a garrison legion with the area and, outside the editor, the
    // city caches of a primary area.
    void SetFactionId(int id);
    int GetTeamId() const { return m_teamId; }
    void SetTeamId(int id) { m_teamId = id; }
    int GetLegionDir() const { return m_legionDir; }
    SBattlePoint GetCenterPos() const { return m_centerPos; }
    void SetCenterPos(SBattlePoint pos) { m_centerPos = pos; }
    int GetCenterDir() const { return m_centerDir; }
    int GetStatus() const { return m_status; }
    void SetStatus(int status) { m_status = status; }
    bool IsPrimary() const { return m_primary; }
    void SetPrimary(bool primary) { m_primary = primary; }
    bool IsKey() const { return m_isKey; }
    void SetKey(bool key) { m_isKey = key; }
    int GetEmbattlePrivilege() const { return m_embattlePrivilege; }
    void SetEmbattlePrivilege(int privilege) { m_embattlePrivilege = privilege; }
    int GetExtraBuffId() const { return m_extraBuffId; }
    void SetExtraBuffId(int id) { m_extraBuffId = id; }
    BattleAreaProps& GetProps() { return m_props; }
    const BattleAreaProps& GetProps() const { return m_props; }
    int GetCustomBuildingLimit() const { return m_customBuildingLimit; }
    CBattleAreaInfo* GetProtector() const { return m_protector; }
    void SetProtector(CBattleAreaInfo* area) { m_protector = area; }
    const std::set<CBattleAreaInfo*, SById>& GetCoveredAreas() const { return m_coveredAreas; }
    bool IsNearOcean() const { return m_nearOcean; }
    bool IsNearRiver() const { return m_nearRiver; }

    // ---- City and province ----
    // The primary area of the area's city (the area itself when primary).
    CBattleAreaInfo* GetCityArea() const;
    // The province of the stage's conquest that lists the area's city (cached once found).
    const SProvinceSetting* GetProvinceSetting();

    // ---- Cells, legion and building ----
    const std::vector<CBattleGridInfo*>& GetCells() const { return m_cells; }
    CBattleGridInfo* GetFirstCell() const { return m_cells.empty() ? nullptr : m_cells.front(); }
    // Called by the cell's SetArea.
    void AddCell(CBattleGridInfo* cell);
    void RemoveCell(CBattleGridInfo* cell);
    CBattleLegionInfo* GetLegion() const { return m_legion; }
    // The link half the legion keeps (CBattleLegionInfo::SetArea sets both).
    void SetLegionLink(CBattleLegionInfo* legion) { m_legion = legion; }
    CBattleBuildingInfo* GetBuilding() const { return m_building; }
    // Cleared by a main building that goes away.
    void SetBuildingLink(CBattleBuildingInfo* building) { m_building = building; }
    // A new legion of the area's owner with the troop and the ship troop; null
    // when a legion already stands here.
    CBattleLegionInfo* CreateLegion(int troopId);
    // In ascending id order; returns their number.
    int GetSubLegions(std::vector<CBattleLegionInfo*>& out) const;
    // Stores the legion under its id; a different legion under the id is destroyed.
    void AddSubLegion(std::unique_ptr<CBattleLegionInfo> legion);
    // Takes the reserve's legion of the id out; null when the reserve has none.
    std::unique_ptr<CBattleLegionInfo> TakeSubLegion(int id);
    const std::vector<const SItemSetting*>& GetTreasureItems() const { return m_treasureItems; }
    void AddTreasureItem(const SItemSetting* item);
    void ClearTreasureItems() { m_treasureItems.clear(); }

    // ---- Refresh, movies and buff state ----
    // Redraws the area, its cells, legion and building, with neighbours the
    // adjacent areas too, and plays the queued movies.
    void Refresh(bool withNeighbors);
    // Dropped while the controller skips.
    void QueueMovie(std::unique_ptr<CMovieInfo> movie);
    std::unique_ptr<CMovieInfo> TakePendingMovie();
    std::size_t GetPendingMovieCount() const { return m_pendingMovies.size(); }
    void SnapshotProps();
    void RestoreProps();
    std::string GetDebugText();

    // ---- Neighbourhoods, ranges and distances ----
    // Step distance between the first cells of two areas (0 when one has none).
    static int GetAreaDistance(const CBattleAreaInfo& a, const CBattleAreaInfo& b);
    void ComputeNeighborAreas(TAreaList& out) const;
    const TAreaList& GetNeighborAreas();
    int GetNeighborAreasCached(TAreaList& out) const;
    void ComputeRings();
    int GetRing(TAreaList& out, int n) const;
    // Appends, depth first, the areas reached by walks of 1..n steps.
    void CollectWithinSteps(TAreaList& out, int n);
    void GetAreasWithin(TAreaList& out, int n);
    void GetAreasInRange(TAreaList& out, int minRange, int maxRange);
    // Walking straight from `from` onto `target`, the area one step past it.
    static CBattleAreaInfo* GetAreaBeyond(CBattleAreaInfo* from, CBattleAreaInfo* target, int maxSteps);
    void CollectAreasByRangeCode(int code, IBuffableObject* other, TAreaList& out);
    bool HasFreeNeighbor();
    int GetEntryCost() const;
    void MarkBuffsDirty();
    void MarkBuffsDirtyInRange(int code);
    void MarkNearbyBuffsDirty();
    // Drops the links to areas that are going away.
    void ForgetAreas(const std::unordered_set<const CBattleAreaInfo*>& gone);

    // ---- Income, terrain and city ----
    const std::vector<const STerrainTypeSetting*>& GetTerrainTypes() const { return m_terrainTypes; }
    bool HasTerrainType(int typeId) const;
    void RefreshTerrainTypes();
    // A spent fortification goes and its garrison follows its strength; a
    // legion without strength is defeated.
    void ResolveCasualties();
    int GetIncomeCoin() const;
    int GetIncomeTech() const;
    int GetIncomeFood() const;
    int GetIncomeMana() const;
    int GetCityLevel() const;
    // out may be null; returns the count.
    int GetCityBuildings(std::vector<CBattleBuildingInfo*>* out) const;
    void SpreadFortress();
    // 0..30.
    int GetTroopExtraLevel(const STroopSetting& troop, const CBattleFactionInfo* faction) const;
    void GetBuildableTerrains(std::vector<const STerrainSetting*>& out) const;
};
