#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "GameMode.h"
#include "buff/SBuffChain.h"
#include "model/CBattleRegistry.h"
#include "model/IBattleObject.h"
#include "model/SBattlePoint.h"
#include "model/area/SBattlePixelRect.h"
#include "model/faction/SBattleRelation.h"
#include "profile/CItemStorage.h"
#include "util/CRandom.h"

namespace Game::ProtoBuf {
class BattleArgs;
}

class CBattleAnnotationInfo;
class CBattleAreaInfo;
class CBattleBuildingInfo;
class CBattleEventInfo;
class CBattleFactionInfo;
class CBattleGoalInfo;
class CBattleGridInfo;
class CBattleLegionInfo;
class CBattlePassageInfo;
class CBattleRiverInfo;
class CBattleRiverNodeInfo;
class CDataSystem;
class IBattleDisplayFactory;
class IBattleHost;
class IBuffableObject;
struct SChallConquestBuffSetting;
struct SConquestRelationSetting;
struct SMapSetting;
struct SRogueRelicSetting;

// The root of one battle's live model: the battle-wide values, the registries
// that own every battle object by its key, the battle's seeded generator, the
// pack, the relics, the challenge options, the city caches and the set of
// objects whose buffs and displays must be recomputed. The controller owns
// one at a time; everything runs on one thread and takes no locks.
class CBattleInfo final : public IBattleObject {
public:
    static constexpr int kBuiltVersion = 11;
    static constexpr int kDefaultMapId = 100;
    static constexpr int kStatusEnded = 40;
    static constexpr int kEditorMode = 1;
    static constexpr int kUncachedDistance = 2147483647;

    struct SRect {
        int X = 0;
        int Y = 0;
        int Width = 0;
        int Height = 0;
    };
    // One rogue relic: its setting (null when unknown) and its experience. The
    // record's type and level are kept so that an unknown relic saves as it came.
    struct SRelic {
        const SRogueRelicSetting* setting = nullptr;
        int type = 0;
        int level = 0;
        int exp = 0;
    };

    using TFactions = CBattleRegistry<CBattleFactionInfo>::TMap;
    using TGrids = CBattleRegistry<CBattleGridInfo>::TMap;
    using TLegions = CBattleRegistry<CBattleLegionInfo>::TMap;
    using TBuildings = CBattleRegistry<CBattleBuildingInfo>::TMap;
    using TAnnotations = CBattleRegistry<CBattleAnnotationInfo>::TMap;
    using TRivers = CBattleRegistry<CBattleRiverInfo>::TMap;
    using TEvents = CBattleRegistry<CBattleEventInfo>::TMap;
    using TGoals = CBattleRegistry<CBattleGoalInfo>::TMap;

private:
    IBattleHost& m_host;
    IBattleDisplayFactory* m_displays = nullptr;

    // ---- Battle-wide values ----
    int m_version = 0;
    int m_gameMode = 0;
    CRandom m_random;
    int m_rootSeed = 0;
    int m_domain = 0;
    int m_difficulty = 1;
    // The sort of the in-battle general pickers, kept for their next opening.
    int m_generalSortOption = 12;
    int m_shortRange = 0;
    // Diplomacy switches of the model (no file field): agreements and
    // surrenders free and sure; the computer's tribute and assistance asks sure.
    bool m_freeAgreement = false;
    bool m_freeSurrender = false;
    bool m_alwaysTribute = false;
    bool m_alwaysAssist = false;
    bool m_assetVisible = true;
    bool m_autoVisible = true;
    int m_winningMovieId = 0;
    int m_failingMovieId = 0;
    const SMapSetting* m_map = nullptr;
    // The record's MapId, kept also when no map row has it.
    int m_mapId = kDefaultMapId;
    std::string m_fileName;
    std::string m_documentPath;
    std::string m_templatePath;
    int m_refStageId = 0;
    // The famous family (its node) the battle is fought for; 0 for none.
    int m_famousFamilyId = 0;
    int m_score = 0;
    bool m_wonMidway = false;
    float m_coinToFoodRate = 0.0f;
    float m_foodToCoinRate = 0.0f;
    SRect m_rect;
    int m_lastLegionId = 0;
    int m_maxRound = 20;
    int m_currentRound = 0;
    bool m_overRound = false;
    int m_status = 0;
    int m_time = 0;
    int m_weather = 0;
    // Packed RGBA, lowest byte red; not saved. Opaque white (no tint) until a
    // buff sets it.
    uint32_t m_cloudColor = 0xFFFFFFFFu;
    bool m_refreshingBuffs = false;
    int m_customData = 0;
    int m_defaultBuildingAiOrder = 0;
    CBattleFactionInfo* m_currentFaction = nullptr;
    CBattleFactionInfo* m_playerFaction = nullptr;
    CBattleFactionInfo* m_previousFaction = nullptr;
    float m_initedCameraScale = 0.0f;
    SBattlePointF m_initedCameraPos;
    float m_customMiddleScale = 0.0f;
    float m_normalZoomMark = 0.0f;
    float m_strategicZoomMark = 0.0f;
    // The order new buildings of the player's cities follow (0, 1 or 2).
    int m_defaultBuildingOrder = 0;
    bool m_canntChangeLeader = false;
    bool m_isCutting = false;
    bool m_hasCityCaches = false;
    int m_screenSelection = 12;
    bool m_refreshPending = false;
    // What the running path search has spent to reach the area the next step leaves.
    int m_pathSpentCost = 0;
    // The caster's and the target's area of the skill cast that runs; 0 none.
    int m_castSourceAreaId = 0;
    int m_castTargetAreaId = 0;
    // Legions whose troops re-rate their attack after the next recomputation.
    std::set<int> m_rerateLegionIds;
    // Legions already rewarded for as beaten, before the settle removes them.
    std::set<int> m_defeatedLegionIds;

    // ---- Owned state ----
    // The battle's own items and pieces, kept apart from the player's bag.
    CItemStorage m_pack{CItemStorage::EMode::kTemporary};
    std::vector<SRelic> m_relics;
    // Null entries stand for ids that name no option.
    std::vector<const SChallConquestBuffSetting*> m_challengeOptions;
    bool m_hasChallengeOptions = false;
    std::map<int, int> m_cityFactionCaches;
    std::map<int, int> m_cityFactionGroupCaches;
    std::map<int, int> m_cityBorderDistanceCaches;
    std::map<int, int> m_cityCenterDistanceCaches;
    // The dirty set by kind (GetBuffObjType ascending, each kind in the order
    // of arrival) and each entry's kind; an object in it carries the dirty mark.
    std::vector<IBuffableObject*> m_dirtyList;
    std::vector<int> m_dirtyKinds;
    // The lists the refreshes fill, kept between them so that a refresh does not allocate.
    std::vector<IBuffableObject*> m_refreshObjects;
    std::vector<IBuffableObject*> m_refreshFired;
    std::vector<CBattleAreaInfo*> m_refreshAreas;
    // Ids, so that a removal during a pass leaves no stale entry behind.
    std::vector<int> m_eventSnapshot;
    std::vector<int> m_goalSnapshot;
    // Mission goal group -> the main event id of its latest goal.
    std::map<int, int> m_missionChain;
    // The keys of the traces already logged.
    std::set<std::string> m_tracedKeys;
    // Set once an area cache may hold other areas; removals then clean them.
    bool m_areaLinksUsed = false;
    // Set while areas leave together: the lists lose them in one pass.
    bool m_detachingMany = false;
    // Set while BuildFromArgs runs: removals then leave the views alone.
    bool m_building = false;
    // Set when the cells' neighbours are first linked; no cell has one before.
    bool m_cellsLinked = false;
    // The chain of buff settings executing now (pass, fail and apply links).
    SBuffChain m_buffChain;

    // ---- Registries ----
    // Each registry's displaced hook (see the constructor) clears what the
    // battle caches about an object leaving it.
    CBattleRegistry<CBattleFactionInfo> m_factions;
    CBattleRegistry<CBattleGridInfo> m_grids;
    // Cells displaced by a later cell of the same id: out of reach, kept until
    // the battle ends so that nothing is left pointing at freed memory.
    std::vector<std::unique_ptr<CBattleGridInfo>> m_displacedGrids;
    CBattleRegistry<CBattleAreaInfo> m_areas;
    // The areas in the order they were added.
    std::vector<CBattleAreaInfo*> m_areaList;
    std::map<int, CBattleAreaInfo*> m_primaryAreas;
    CBattleRegistry<CBattleLegionInfo> m_legions;
    CBattleRegistry<CBattleLegionInfo> m_aidLegions;
    CBattleRegistry<CBattleBuildingInfo> m_buildings;
    CBattleRegistry<CBattleAnnotationInfo> m_annotations;
    std::vector<std::unique_ptr<CBattlePassageInfo>> m_passages;
    CBattleRegistry<CBattleRiverInfo> m_rivers;
    std::vector<std::unique_ptr<CBattleRiverNodeInfo>> m_riverCourses;
    CBattleRegistry<CBattleEventInfo> m_events;
    CBattleRegistry<CBattleGoalInfo> m_goals;
    // In creation order (the save's), found through the index by pair.
    std::vector<std::unique_ptr<SBattleRelation>> m_relations;
    std::unordered_map<uint64_t, SBattleRelation*> m_relationIndex;

    // The displaced hooks.
    void OnFactionDisplaced(const CBattleFactionInfo& faction);
    void DetachArea(CBattleAreaInfo* area);
    void ForgetAreaLinks(const std::unordered_set<const CBattleAreaInfo*>& gone);
    // Cells of the record or of the template; the template's river courses are kept in `courses`.
    void BuildCells(const Game::ProtoBuf::BattleArgs& args, Game::ProtoBuf::BattleArgs* courses);
    // The steps of BuildFromArgs, in its order.
    void SeedFromArgs(const Game::ProtoBuf::BattleArgs& args);
    // False (with a log line) for an unknown map or a record past the limits.
    bool LoadBattleValues(const Game::ProtoBuf::BattleArgs& args);
    void BuildFactionsAndAreas(const Game::ProtoBuf::BattleArgs& args);
    void BuildRecordCourses(const Game::ProtoBuf::BattleArgs& args,
                            const Game::ProtoBuf::BattleArgs& templateCourses);
    void BuildLegionsAndBuildings(const Game::ProtoBuf::BattleArgs& args);
    void BuildCellMarks(const Game::ProtoBuf::BattleArgs& args, bool editor);
    void BuildRules(const Game::ProtoBuf::BattleArgs& args, bool editor);
    void LoadHoldings(const Game::ProtoBuf::BattleArgs& args);
    void LoadTurnState(const Game::ProtoBuf::BattleArgs& args);
    void ApplyInvasion();
    void SaveHead(Game::ProtoBuf::BattleArgs* args) const;
    void SaveBody(Game::ProtoBuf::BattleArgs* args) const;

public:
    explicit CBattleInfo(IBattleHost& host, IBattleDisplayFactory* displays = nullptr);
    ~CBattleInfo();
    CBattleInfo(const CBattleInfo&) = delete;
    CBattleInfo& operator=(const CBattleInfo&) = delete;

    // ---- Building and saving ----
    // False (with a log line) when the record's map is unknown: the battle
    // is then not usable.
    bool BuildFromArgs(const Game::ProtoBuf::BattleArgs& args);
    void PostLoad();
    void PrepareForPlay();
    // Writes the model into an empty record.
    void SaveToArgs(Game::ProtoBuf::BattleArgs* args) const;

    // ---- IBattleObject ----
    std::size_t GetMemorySize() const override;
    void Refresh() override;

    // ---- Services ----
    IBattleHost& GetHost() const { return m_host; }
    IBattleDisplayFactory* GetDisplayFactory() const { return m_displays; }
    CDataSystem& GetData() const;
    bool IsEditorMode() const;
    CRandom& GetRandom() { return m_random; }
    const CRandom& GetRandom() const { return m_random; }
    SBuffChain& GetBuffChain() { return m_buffChain; }

    // ---- Battle-wide values ----
    int GetVersion() const { return m_version; }
    void SetVersion(int version) { m_version = version; }
    // The number the battle file stores; rules test GetMode.
    int GetGameMode() const { return m_gameMode; }
    void SetGameMode(int mode) { m_gameMode = mode; }
    EGameMode GetMode() const { return GameModeFromInt(m_gameMode); }
    int GetRootSeed() const { return m_rootSeed; }
    int GetDomain() const { return m_domain; }
    void SetDomain(int domain) { m_domain = domain; }
    int GetDifficulty() const { return m_difficulty; }
    void SetDifficulty(int difficulty) { m_difficulty = difficulty; }
    int GetGeneralSortOption() const { return m_generalSortOption; }
    void SetGeneralSortOption(int option) { m_generalSortOption = option; }
    const SMapSetting* GetMapSetting() const { return m_map; }
    int GetMapId() const { return m_mapId; }
    // GridCols and GridRows of the map; 0 without one.
    int GetGridCols() const;
    int GetGridRows() const;
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    const std::string& GetDocumentPath() const { return m_documentPath; }
    void SetDocumentPath(const std::string& path) { m_documentPath = path; }
    const std::string& GetTemplatePath() const { return m_templatePath; }
    void SetTemplatePath(const std::string& path) { m_templatePath = path; }
    int GetRefStageId() const { return m_refStageId; }
    void SetRefStageId(int id) { m_refStageId = id; }
    int GetFamousFamilyId() const { return m_famousFamilyId; }
    void SetFamousFamilyId(int id) { m_famousFamilyId = id; }
    int GetScore() const { return m_score; }
    // Observers hear event 34 when the score changes.
    void SetScore(int score);
    const SRect& GetRect() const { return m_rect; }
    void SetRect(const SRect& rect) { m_rect = rect; }
    SBattlePixelRect GetPixelRect() const;
    int GetLastLegionId() const { return m_lastLegionId; }
    void SetLastLegionId(int id) { m_lastLegionId = id; }
    // The id for a legion made without one: above LastLegionId and above every
    // live legion's id, so that a live legion is never displaced; advances LastLegionId.
    int TakeNewLegionId();
    int GetMaxRound() const { return m_maxRound; }
    void SetMaxRound(int round) { m_maxRound = round; }
    int GetCurrentRound() const { return m_currentRound; }
    void SetCurrentRound(int round) { m_currentRound = round; }
    int GetStatus() const { return m_status; }
    void SetStatus(int status) { m_status = status; }
    int GetWeather() const { return m_weather; }
    // 0 clear, 1 rain and 2 snow also switch the weather effects (gradually).
    void SetWeather(int weather);
    uint32_t GetCloudColor() const { return m_cloudColor; }
    void SetCloudColor(uint32_t color) { m_cloudColor = color; }
    bool IsCutting() const { return m_isCutting; }
    void SetCutting(bool cutting) { m_isCutting = cutting; }
    bool HasCityCaches() const { return m_hasCityCaches; }
    bool IsRefreshPending() const { return m_refreshPending; }
    void SetRefreshPending() { m_refreshPending = true; }
    int GetScreenSelection() const { return m_screenSelection; }
    void SetScreenSelection(int selection) { m_screenSelection = selection; }
    int GetTime() const { return m_time; }
    void SetTime(int time) { m_time = time; }
    int GetCustomData() const { return m_customData; }
    void SetCustomData(int data) { m_customData = data; }
    bool IsOverRound() const { return m_overRound; }
    void SetOverRound(bool over) { m_overRound = over; }
    bool IsWonMidway() const { return m_wonMidway; }
    void SetWonMidway(bool won) { m_wonMidway = won; }
    float GetCoinToFoodRate() const { return m_coinToFoodRate; }
    float GetFoodToCoinRate() const { return m_foodToCoinRate; }
    // Rates from a roll of 100..124: 3 / x / 1.25 and x / 3 / 1.25, x = roll / 100.
    void SetExchangeRoll(int roll);
    int GetShortRange() const { return m_shortRange; }
    bool IsFreeAgreement() const { return m_freeAgreement; }
    void SetFreeAgreement(bool on) { m_freeAgreement = on; }
    bool IsFreeSurrender() const { return m_freeSurrender; }
    void SetFreeSurrender(bool on) { m_freeSurrender = on; }
    bool IsAlwaysTribute() const { return m_alwaysTribute; }
    void SetAlwaysTribute(bool on) { m_alwaysTribute = on; }
    bool IsAlwaysAssist() const { return m_alwaysAssist; }
    void SetAlwaysAssist(bool on) { m_alwaysAssist = on; }
    bool IsAssetVisible() const { return m_assetVisible; }
    void SetAssetVisible(bool visible) { m_assetVisible = visible; }
    bool IsAutoVisible() const { return m_autoVisible; }
    void SetAutoVisible(bool visible) { m_autoVisible = visible; }
    int GetWinningMovieId() const { return m_winningMovieId; }
    int GetFailingMovieId() const { return m_failingMovieId; }
    void SetWinningMovieId(int id) { m_winningMovieId = id; }
    void SetFailingMovieId(int id) { m_failingMovieId = id; }
    int GetDefaultBuildingAiOrder() const { return m_defaultBuildingAiOrder; }
    float GetInitedCameraScale() const { return m_initedCameraScale; }
    void SetInitedCameraScale(float scale) { m_initedCameraScale = scale; }
    SBattlePointF GetInitedCameraPos() const { return m_initedCameraPos; }
    float GetCustomMiddleScale() const { return m_customMiddleScale; }
    // The zooms the map view returns to in its normal and strategic views.
    void SetNormalZoomMark(float zoom) { m_normalZoomMark = zoom; }
    float GetNormalZoomMark() const { return m_normalZoomMark; }
    void SetStrategicZoomMark(float zoom) { m_strategicZoomMark = zoom; }
    float GetStrategicZoomMark() const { return m_strategicZoomMark; }
    void SetDefaultBuildingOrder(int order) { m_defaultBuildingOrder = order; }
    int GetDefaultBuildingOrder() const { return m_defaultBuildingOrder; }
    bool CanntChangeLeader() const { return m_canntChangeLeader; }
    void SetCanntChangeLeader(bool locked) { m_canntChangeLeader = locked; }
    CBattleFactionInfo* GetCurrentFaction() const { return m_currentFaction; }
    void SetCurrentFaction(CBattleFactionInfo* faction) { m_currentFaction = faction; }
    void SetPreviousFaction(CBattleFactionInfo* faction) { m_previousFaction = faction; }
    // Makes the faction the player's (the previous one is no longer) and
    // drops the events and goals exclusive to other players; false for none.
    bool SetPlayerFaction(CBattleFactionInfo* faction);
    CBattleFactionInfo* GetPreviousFaction() const { return m_previousFaction; }
    CBattleFactionInfo* GetPlayerFaction() const { return m_playerFaction; }

    // ---- Owned state ----
    CItemStorage& GetPack() { return m_pack; }
    const CItemStorage& GetPack() const { return m_pack; }
    const std::vector<SRelic>& GetRelics() const { return m_relics; }
    void AddRelic(const SRelic& relic) { m_relics.push_back(relic); }
    void ClearRelics() { m_relics.clear(); }
    const std::vector<const SChallConquestBuffSetting*>& GetChallengeOptions() const {
        return m_challengeOptions;
    }
    bool HasChallengeOptions() const { return m_hasChallengeOptions; }
    // A non-empty list sets Difficulty 2 and drops the goals outside it.
    void SetChallengeOptions(const std::vector<const SChallConquestBuffSetting*>& options);
    std::map<int, int>& GetCityFactionCaches() { return m_cityFactionCaches; }
    std::map<int, int>& GetCityFactionGroupCaches() { return m_cityFactionGroupCaches; }
    std::map<int, int>& GetCityBorderDistanceCaches() { return m_cityBorderDistanceCaches; }
    std::map<int, int>& GetCityCenterDistanceCaches() { return m_cityCenterDistanceCaches; }
    static int GetCityPairKey(int a, int b);
    // 2147483647 for a pair without an entry.
    int GetCityBorderDistance(int cityA, int cityB) const;
    // The smallest cached distance between a city the owner cache maps to A and
    // one it maps to B; Rect Width + Height when no pair is cached.
    int GetOwnerCityDistance(int ownerA, int ownerB, const std::map<int, int>& owners,
                             const std::map<int, int>& distances) const;

    // ---- Dirty set ----
    void AddDirtyObject(IBuffableObject* object);
    // Called by an object that goes away while it may be in the set.
    void RemoveDirtyObject(IBuffableObject* object);
    // The dirty objects by kind (GetBuffObjType ascending), each kind in the order of arrival.
    const std::vector<IBuffableObject*>& GetDirtyObjects() const { return m_dirtyList; }
    void ClearDirtyObjects();
    // Resets and recomputes the buffs of the dirty objects (of everything when
    // the set is empty) while a faction's turn runs; force also in the embattle
    // phase. Returns the number of objects recomputed.
    int RefreshBuffs(bool force);
    // The legion's troops re-rate their attack for its general after the next recomputation.
    void AddRerateLegion(int legionId) { m_rerateLegionIds.insert(legionId); }
    // True the first time a legion is counted as beaten.
    bool NoteDefeatedLegion(int legionId) { return m_defeatedLegionIds.insert(legionId).second; }
    bool IsDefeatedLegion(int legionId) const { return m_defeatedLegionIds.contains(legionId); }
    void ClearDefeatedLegions() { m_defeatedLegionIds.clear(); }

    // ---- Path searches ----
    int GetPathSpentCost() const { return m_pathSpentCost; }
    void SetPathSpentCost(int cost) { m_pathSpentCost = cost; }
    int GetCastSourceAreaId() const { return m_castSourceAreaId; }
    int GetCastTargetAreaId() const { return m_castTargetAreaId; }
    void SetCastAreaIds(int sourceId, int targetId) {
        m_castSourceAreaId = sourceId;
        m_castTargetAreaId = targetId;
    }

    // ---- Factions ----
    const TFactions& GetFactionMap() const { return m_factions.Items(); }
    CBattleFactionInfo* GetFaction(int id) const;
    // Replaces (and destroys) a faction under the same id.
    CBattleFactionInfo* AddFaction(std::unique_ptr<CBattleFactionInfo> faction);
    // In order-index order (the order of the record they came from).
    void GetFactions(std::vector<CBattleFactionInfo*>& out) const;

    // ---- Cells ----
    const TGrids& GetGridMap() const { return m_grids.Items(); }
    CBattleGridInfo* GetGrid(int id) const;
    // Takes over the id's entry; a displaced cell leaves its area and goes out of reach.
    CBattleGridInfo* AddGrid(std::unique_ptr<CBattleGridInfo> cell);
    // None outside 0..GridCols-1 and 0..GridRows-1.
    CBattleGridInfo* GetGridAt(int column, int row) const;
    // Empties the list, then every cell within the bounds (inclusive), in id order.
    void GetGridsInRect(std::vector<CBattleGridInfo*>& out, int minColumn, int minRow, int maxColumn,
                        int maxRow) const;

    // ---- Areas ----
    CBattleAreaInfo* GetArea(int id) const;
    const std::vector<CBattleAreaInfo*>& GetAreaList() const { return m_areaList; }
    const std::map<int, CBattleAreaInfo*>& GetPrimaryAreas() const { return m_primaryAreas; }
    CBattleAreaInfo* GetPrimaryArea(int cityId) const;
    void SetPrimaryArea(int cityId, CBattleAreaInfo* area);
    // Registers by id (a different area under the id is destroyed) and appends to the list.
    CBattleAreaInfo* AddArea(std::unique_ptr<CBattleAreaInfo> area);
    // Destroys every area that owns no cell.
    void RemoveEmptyAreas();
    // The areas owning a cell, in id order.
    void GetAssignedAreas(std::vector<CBattleAreaInfo*>& out) const;
    // The areas of a city, in list order.
    void GetCityAreas(int cityId, std::vector<CBattleAreaInfo*>& out) const;
    // An area cache now holds other areas.
    void NoteAreaLinksUsed() { m_areaLinksUsed = true; }
    bool AreCellsLinked() const { return m_cellsLinked; }

    // ---- Legions ----
    const TLegions& GetLegionMap() const { return m_legions.Items(); }
    const TLegions& GetAidLegionMap() const { return m_aidLegions.Items(); }
    CBattleLegionInfo* GetLegion(int id) const;
    CBattleLegionInfo* GetAidLegion(int id) const;
    // Both replace (and destroy) a legion under the same id; the old one first
    // leaves its area.
    CBattleLegionInfo* AddLegion(std::unique_ptr<CBattleLegionInfo> legion);
    CBattleLegionInfo* AddAidLegion(std::unique_ptr<CBattleLegionInfo> legion);
    // Unless quiet, the controller hears of it first (events 46 with the
    // legion, then 47 with its former area); false when there is no such legion.
    bool RemoveLegion(int id, bool quiet = false);
    bool RemoveAidLegion(int id);
    // Takes the legion of the id out of the table (it leaves its area); null when none.
    std::unique_ptr<CBattleLegionInfo> TakeLegion(int id);

    // ---- Buildings, annotations, passages and rivers ----
    const TBuildings& GetBuildingMap() const { return m_buildings.Items(); }
    CBattleBuildingInfo* GetBuilding(int cellId) const;
    // Keyed by the building's cell (replacing its building); marks the map for a refresh.
    CBattleBuildingInfo* AddBuilding(std::unique_ptr<CBattleBuildingInfo> building);
    // Destroys the building on the cell and refreshes the map; false when none.
    bool RemoveBuilding(int cellId);
    const TAnnotations& GetAnnotationMap() const { return m_annotations.Items(); }
    CBattleAnnotationInfo* GetAnnotation(int cellId) const;
    CBattleAnnotationInfo* AddAnnotation(std::unique_ptr<CBattleAnnotationInfo> annotation);
    bool RemoveAnnotation(int cellId);
    void RemoveAllAnnotations();
    const std::vector<std::unique_ptr<CBattlePassageInfo>>& GetPassages() const { return m_passages; }
    // Destroys every passage joining the same two cells, then appends.
    CBattlePassageInfo* AddPassage(std::unique_ptr<CBattlePassageInfo> passage);
    // Either direction; true when one was removed.
    bool RemovePassage(int cellA, int cellB);
    CBattlePassageInfo* FindPassage(int cellA, int cellB) const;
    const TRivers& GetRiverMap() const { return m_rivers.Items(); }
    CBattleRiverInfo* GetRiver(int settingId) const;
    CBattleRiverInfo* AddRiver(std::unique_ptr<CBattleRiverInfo> river);
    bool RemoveRiver(int settingId);
    const std::vector<std::unique_ptr<CBattleRiverNodeInfo>>& GetRiverCourses() const {
        return m_riverCourses;
    }
    CBattleRiverNodeInfo* AddRiverCourse(std::unique_ptr<CBattleRiverNodeInfo> course);
    void RemoveRiverCourse(const CBattleRiverNodeInfo* course);

    // ---- Events, goals and relations ----
    const TEvents& GetEventMap() const { return m_events.Items(); }
    CBattleEventInfo* GetEvent(int id) const;
    CBattleEventInfo* AddEvent(std::unique_ptr<CBattleEventInfo> event);
    void RemoveEvent(int id);
    // In order-index order.
    void GetEvents(std::vector<CBattleEventInfo*>& out) const;
    const TGoals& GetGoalMap() const { return m_goals.Items(); }
    CBattleGoalInfo* GetGoal(int id) const;
    CBattleGoalInfo* AddGoal(std::unique_ptr<CBattleGoalInfo> goal);
    void RemoveGoal(int id);
    void GetGoals(std::vector<CBattleGoalInfo*>& out) const;
    // The first goal in id order with the condition; null for none.
    CBattleGoalInfo* FindGoalByCondition(int condition) const;
    // Drops every goal whose Difficulty mask is not 0 and shares no bit with Difficulty.
    void RemoveGoalsOutsideDifficulty();
    void SnapshotEvents();
    void SnapshotGoals();
    const std::vector<int>& GetEventSnapshot() const { return m_eventSnapshot; }
    const std::vector<int>& GetGoalSnapshot() const { return m_goalSnapshot; }
    const std::vector<std::unique_ptr<SBattleRelation>>& GetRelations() const { return m_relations; }
    // The relation of the asking faction with the other (either order), made
    // on first use; its link rewritten as the asker sees it. Null outside a
    // conquest, in the editor, or when either faction is missing.
    SBattleRelation* GetRelation(int asking, int other);
    // The record of the pair when there is one, whatever the mode.
    SBattleRelation* FindRelation(int factionA, int factionB) const;
    // A new record with the values of the pair's relation setting (none when
    // there is no row); null when either faction is missing or both are one.
    SBattleRelation* CreateRelation(int factionA, int factionB);
    // The first row of the stage (or of any stage) for the two countries, else
    // row 1 for one country and row 2 for two; null without one.
    const SConquestRelationSetting* FindRelationSetting(int factionA, int factionB) const;
    std::map<int, int>& GetMissionChain() { return m_missionChain; }
    // True the first time a key is asked, so that a repeated trace is logged once.
    bool TraceOnce(const std::string& key) { return m_tracedKeys.insert(key).second; }

    // ---- Rounds ----
    // The round start: new exchange rates, then from round 2 on the event
    // delays, waiting legions, dynamic events, neutral areas, a refresh and in
    // a conquest the drift of relations; in round 1 of a conquest the ranks.
    void OnBeginRound();
    // The faction with the lowest order index; null for none.
    CBattleFactionInfo* GetFirstFaction() const;
    // The first faction in id order that is not the player's; null for none.
    CBattleFactionInfo* GetFirstAIFaction() const;
    // Appends (without emptying) every faction that is not the player's, in id order.
    void GetAIFactions(std::vector<CBattleFactionInfo*>& out) const;
    // The turn change: under a game controller, when the turn passes from the
    // player to another faction, every computer faction clears its turn records.
    void OnTurnAdvanced();

    // ---- Filters and collectors ----
    // Each counts the objects the predicate accepts; a given list is emptied
    // first and receives them. Factions in id order (sorted by order index
    // when asked), areas in list order, legions in id order, events and
    // goals by order index.
    int FilterFactions(const std::function<bool(const CBattleFactionInfo&)>& pred,
                       std::vector<CBattleFactionInfo*>* out, bool byOrder) const;
    int FilterAreas(const std::function<bool(const CBattleAreaInfo&)>& pred, std::vector<CBattleAreaInfo*>* out) const;
    int FilterLegions(const std::function<bool(const CBattleLegionInfo&)>& pred,
                      std::vector<CBattleLegionInfo*>* out) const;
    int FilterEvents(const std::function<bool(const CBattleEventInfo&)>& pred, std::vector<CBattleEventInfo*>* out) const;
    int FilterGoals(const std::function<bool(const CBattleGoalInfo&)>& pred, std::vector<CBattleGoalInfo*>* out) const;
    int GetAliveFactions(std::vector<CBattleFactionInfo*>* out) const;
    // The first in order-index order; null for none (a faction without country counts as 0).
    CBattleFactionInfo* FindFactionByCountry(int countryId) const;
    CBattleFactionInfo* FindFactionByProvince(int provinceId) const;
    int GetAllAreas(std::vector<CBattleAreaInfo*>* out) const;
    int GetTeamAreas(int teamId, std::vector<CBattleAreaInfo*>* out) const;
    // By the group of the owner faction (0 for an unowned area).
    int GetGroupAreas(int groupId, std::vector<CBattleAreaInfo*>* out) const;
    // Status 0 and EmbattlePrivilege 0 or more.
    int GetEmbattledAreas(std::vector<CBattleAreaInfo*>* out) const;
    int GetPrimaryAreas(std::vector<CBattleAreaInfo*>* out) const;
    int GetKeyAreas(std::vector<CBattleAreaInfo*>* out) const;
    int GetAllLegions(std::vector<CBattleLegionInfo*>* out) const;
    int GetTeamLegions(int teamId, std::vector<CBattleLegionInfo*>* out) const;
    int GetKeyLegions(std::vector<CBattleLegionInfo*>* out) const;
    // Not disabled, Category 1 or less, Difficulty 0 or the battle's.
    int GetStarGoals(std::vector<CBattleGoalInfo*>* out) const;
    int GetMasterGoals(std::vector<CBattleGoalInfo*>* out) const;
    int GetBranchGoals(std::vector<CBattleGoalInfo*>* out) const;
    int GetFailureGoals(std::vector<CBattleGoalInfo*>* out) const;
    int GetMissionGoals(std::vector<CBattleGoalInfo*>* out) const;

    // ---- Goal checks and cleaning ----
    // Some enabled master goal has a Condition, and every such goal is finished.
    bool CanPlayerWinByGoal() const;
    // Every master goal is finished (true without any).
    bool AreAllGoalsDone() const;
    // Drop the exclusive events and goals the player faction's lists do not name.
    void CleanExclusiveEvents();
    void CleanExclusiveGoals();

    // Turns a prepared rogue-mode map into a random battle: faction 1 the
    // player with a capital, faction 2 holding every other city.
    void RogueRandomize();
};
