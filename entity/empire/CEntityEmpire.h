#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "Game.pb.h"
#include "IEntity.h"
#include "IRecordsHost.h"
#include "ports/IProfileDots.h"
#include "profile/IStore.h"

class CDataSystem;
struct SEmpireBuildingSetting;
struct SEmpireCitySetting;
struct SEmpireWonderSetting;

// The entity "Empire": the unlocked cities with their invasions, the known
// (still locked) cities, princesses and blueprints met, the city tasks and
// event markers by city, the owned buildings in the order their types were
// first built, and the day and gold times. The tables come from the kernel's
// data system and the corps from the records' host (both replaceable for
// tests). Main thread only.
class CEntityEmpire : public IEntity, public IStore, public IEmpireDots {
public:
    static constexpr const char* kName = "Empire";
    static constexpr int kFirstCity = 1001;
    // Task owners.
    static constexpr int kBlueprintTask = 1;
    static constexpr int kPrincessTask = 2;
    // An invasion grows while fewer cities than this, the root aside, belong to it.
    static constexpr int kInvasionSize = 10;
    // A new invasion needs this many unlocked cities, and one more root per step.
    static constexpr int kInvasionCities = 60;
    static constexpr int kInvasionCityStep = 30;
    static constexpr int kMaxRoots = 2;
    // Wonder effects: cities cost 10 % less, the daily gold is 10 % more.
    static constexpr int kWonderCheaperCities = 1;
    static constexpr int kWonderMoreGold = 2;
    // Raised with the princess id after her favour changed, and with the
    // paid bag after her favour filled and was reset.
    static constexpr const char* kFavorChangedEvent = "SceneEvent_FavorChanged";
    static constexpr const char* kFavorResetEvent = "SceneEvent_FavorReset";

    using TCity = Game::ProtoBuf::EmpireCityArgs;
    using TPrincess = Game::ProtoBuf::EmpireCityPrincessArgs;
    using TBlueprint = Game::ProtoBuf::EmpireCityBlueprintArgs;
    using TTask = Game::ProtoBuf::EmpireCityTaskArgs;
    using TEvent = Game::ProtoBuf::EmpireEventArgs;

private:
    CKernel* m_kernel = nullptr;
    const CDataSystem* m_data = nullptr;
    std::unique_ptr<IRecordsHost> m_ownHost;
    IRecordsHost* m_host = &NoRecordsHost();
    std::map<int, TCity> m_cities;
    std::set<int> m_known;
    std::map<int, TPrincess> m_princesses;
    std::map<int, TBlueprint> m_blueprints;
    std::map<int, TTask> m_tasks;
    std::map<int, TEvent> m_events;
    std::vector<int> m_buildings;
    uint32_t m_clickedLegend = 0;
    int64_t m_taskRefreshTime = 0;
    int64_t m_goldCollectTime = 0;
    uint32_t m_lastPrincessNum = 0;
    int32_t m_lastRefreshTime = 0;
    int m_goldIncome = 0;
    // Run-time only: the city whose screen the player opened last, the
    // cities unlocked since the map screen came in, the map's camera (kept
    // over a city's screen or a battle), the stage besieged.
    int m_selectedCity = 0;
    std::vector<int> m_pendingUnlocks;
    bool m_cameraSaved = false;
    float m_cameraX = 0.0f;
    float m_cameraY = 0.0f;
    float m_cameraZoom = 0.0f;
    int m_besiegedStage = 0;
    std::mt19937 m_random{std::random_device{}()};

    const SEmpireCitySetting* CityRow(int cityId) const;
    template <class T>
    T Draw(const std::vector<T>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(m_random)];
    }
    void OnUnlocked(const SEmpireCitySetting& row);
    // Places the owner's current task; false when no city is left for it.
    bool PlaceTask(int category, int ownerId);
    const std::vector<int>* OwnerTasks(int category, int ownerId) const;
    // Cities an invasion from the root may take next, nearest first.
    std::vector<int> InvasionCandidates(const TCity& root) const;
    bool Invade(TCity& city, int countryId, int rootId, int step);
    // Unlocked cities that are not invaded and may be, linked to the city.
    std::vector<int> FreeNeighbours(int cityId) const;
    void RecomputeIncome();
    // Applies the option of the city's unfinished task and moves its owner on.
    bool FinishTask(int cityId, int option);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
    // The server's time runs the day's refresh and the task regeneration.
    void OnServerTime(CKernel* kernel, int64_t serverTime) override;

    void SetData(const CDataSystem* data) { m_data = data; }
    // The host is borrowed; null restores the kernel's.
    void SetHost(IRecordsHost* host) {
        m_host = host != nullptr ? host : m_ownHost != nullptr ? m_ownHost.get() : &NoRecordsHost();
    }
    void Seed(uint32_t seed) { m_random.seed(seed); }
    // Back to a new empire (nothing known yet).
    void Clear();

    // ---- Cities ----
    const std::map<int, TCity>& GetCities() const { return m_cities; }
    TCity* FindCity(int cityId);
    const TCity* FindCity(int cityId) const;
    // The city the empire starts from, and the country it belongs to.
    int GetHomeCityId() const { return kFirstCity; }
    int GetCountryId() const;
    bool IsUnlocked(int cityId) const { return m_cities.count(cityId) != 0; }
    bool IsKnown(int cityId) const { return m_known.count(cityId) != 0 || IsUnlocked(cityId); }
    int CountUnlockedCities() const { return static_cast<int>(m_cities.size()); }
    // Makes a city known (locked); a city of UnlockType 0 unlocks at once,
    // one of UnlockType 1 opens its stages.
    void MakeKnown(int cityId);
    // Unlocks a known city with what its Type grants; false when it is not a locked known city.
    bool Unlock(int cityId);
    // The city's gold price less 10 % per cheaper-city wonder effect held.
    int GetCityPrice(int cityId) const;
    // The price of building the city; -1 once it is unlocked.
    int GetCityBuildCost(int cityId) const { return IsUnlocked(cityId) ? -1 : GetCityPrice(cityId); }
    bool BuyCity(int cityId);
    // The stage a siege started last (0: none).
    int GetBesiegedStage() const { return m_besiegedStage; }
    void SetBesiegedStage(int stageId) { m_besiegedStage = stageId; }
    // A stage won in the city: its last unlock stage unlocks it, its battle task
    // is done, its invasion stage frees it.
    void OnStageWon(int cityId, int stageId);
    // The same for every city the stage belongs to: its last unlock stage,
    // its battle task or its invasion stage.
    void OnStageWon(int stageId);

    // ---- Princesses, blueprints and tasks ----
    const std::map<int, TPrincess>& GetPrincesses() const { return m_princesses; }
    const std::map<int, TBlueprint>& GetBlueprints() const { return m_blueprints; }
    const std::map<int, TTask>& GetTasks() const { return m_tasks; }
    // The city's task; null when it has none.
    const TTask* FindTask(int cityId) const;
    // Every task is placed again (when the time has come, or forced).
    bool RegenerateTasks(bool force);
    // Marks the city's task finished or not; false when it has none.
    bool SetCityTaskState(int cityId, bool finished);
    // The player's choice 1..3 of the city's task (not a battle task).
    bool DoTask(int cityId, int option);
    // Favour gained: each full step of the current CostFavors entry pays her rewards once.
    void AddFavor(int princessId, int favor);
    // n items of the bag given to her; refused while an item gives no favour.
    bool GiveGift(int princessId, int itemId, int count);
    // What one item gives her: BaseItemFavor x (1 + p / 100), truncated.
    int GetGiftFavor(int princessId, int itemId) const;
    // The favour her general's title asks for; -1 without her or her general.
    int GetPrincessFavorMax(int princessId) const;
    int CountObtainedPrincesses() const;

    // ---- Events ----
    const std::map<int, TEvent>& GetEvents() const { return m_events; }
    // The marker kind of the city's state; 0 for none.
    int ComputeEventType(int cityId) const;
    void RefreshEvent(int cityId);
    void RefreshEvents();

    // ---- Invasions ----
    int CountRoots() const;
    int CountInvadedCities() const;
    // The cities of the root's invasion, the root aside.
    int CountInvasion(int rootId) const;
    // Every invasion grows by one city.
    void SpreadInvasions();
    bool CanStartInvasion() const;
    // Draws a new root and invades its free neighbours; false when none may start.
    bool StartInvasion();
    // Frees the city, or the whole invasion when it is its root.
    void FreeCity(int cityId);
    // The country invading the city; 0 when none.
    int GetInvaderCountry(int cityId) const;
    // The country invading the selected city, whose invasion the player
    // fights from its screen; 0 when none.
    int GetInvaderCountry() const override { return GetInvaderCountry(m_selectedCity); }
    // Some city of the province is invaded.
    bool IsProvinceInvaded(int provinceId) const;

    // ---- Provinces and countries ----
    // Every city of the province is unlocked.
    bool IsProvinceOwned(int provinceId) const;
    // The country has provinces and every one of them is owned.
    bool IsCountryConquered(int countryId) const;

    // ---- Buildings, wonders and gold ----
    const std::vector<int>& GetBuildings() const { return m_buildings; }
    // The Type of each owned building, in their order.
    void GetFacilityTypes(std::vector<int>& out) const override;
    // Whether the progress tip "LegendClick%d" is recorded for a known chapter.
    bool IsLegendClicked(int chapterId) const override;
    // Records the tip for a known chapter id above 0, once.
    void SetLegendClicked(int chapterId);
    // Buys the building row (a new Type or the next level of an owned one).
    bool Build(int buildingId);
    bool Build(int type, int level);
    // The owned level of the type; 0 when none is owned.
    int GetBuildingLevel(int type) const;
    // The row of the type at the level; null when the table has none.
    const SEmpireBuildingSetting* FindBuildingRow(int type, int level) const;
    // The previous level owned, enough unlocked cities, the required
    // building at its level or higher, and enough gold.
    bool CanBuild(int type, int level) const;
    // Every city of the wonder's province is unlocked and free.
    bool IsWonderHeld(const SEmpireWonderSetting& wonder) const;
    // How many of the effect the wonders of owned, free provinces hold.
    int CountWonderEffect(int effectId) const;
    // The buffs a battle of the stage gives the player's side: those of the
    // held wonders in table order, then, in an invasion battle, those of the
    // invasion score's steps that the corps has reached.
    void GetBattleBuffIds(std::vector<int>& out, int stageId) const;
    int GetGoldIncome() const { return m_goldIncome; }
    // Collects the daily gold when the server time is at or past the collect time.
    bool CollectGold();

    // The day's refresh: a new UTC day spreads the invasions, then a new one
    // may start and the income is recomputed. The number of invaded cities.
    int Refresh();
    // The day's refresh; true once per new day of the server time.
    bool CheckInvasionDay();
    // The city tasks placed again when their time has come (or forced), then
    // every event marker.
    void RefreshTimedContent(bool forced);

    // ---- The map screen's run-time state ----
    int GetSelectedCity() const { return m_selectedCity; }
    void SetSelectedCity(int cityId) { m_selectedCity = cityId; }
    // Every unlock queues its city until the map screen plays it.
    const std::vector<int>& GetPendingUnlocks() const { return m_pendingUnlocks; }
    void ClearPendingUnlocks() { m_pendingUnlocks.clear(); }
    std::vector<int> TakePendingUnlocks() { return std::exchange(m_pendingUnlocks, {}); }
    // The map's camera kept while the player is on a city's screen.
    void SaveCameraPosition(float x, float y, float zoom);
    // The kept camera; false when none was kept.
    bool GetSavedCamera(float& x, float& y, float& zoom) const;

    bool HasSavedCamera() const { return m_cameraSaved; }
    float GetSavedCameraX() const { return m_cameraX; }
    float GetSavedCameraY() const { return m_cameraY; }
    float GetSavedCameraZoom() const { return m_cameraZoom; }

    // ---- Times ----
    int64_t GetTaskRefreshTime() const { return m_taskRefreshTime; }
    int64_t GetGoldCollectTime() const { return m_goldCollectTime; }
    int32_t GetLastRefreshTime() const { return m_lastRefreshTime; }
    uint32_t GetLastPrincessNum() const { return m_lastPrincessNum; }
    void SetLastPrincessNum(uint32_t number) { m_lastPrincessNum = number; }
    static int64_t NextMidnight(int64_t t) { return (t / 86400 + 1) * 86400; }
    static int64_t DayStart(int64_t t) { return (t / 86400) * 86400; }
};

// The item bank's empire trade shop on a bank record (CItemBank holds the
// rules): rebuilds the stock when the day start of now is later than the
// record's refresh time; false when it was current.
bool RefreshEmpireTradeStock(const CDataSystem& data, int64_t now, Game::ProtoBuf::ItemBankArgs& bank);
// A purchase of n units of today's offer; false (nothing changed) when it is
// not on offer or fewer are left.
bool TakeEmpireTradeItem(Game::ProtoBuf::ItemBankArgs& bank, int offerId, int count);
