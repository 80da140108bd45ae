/*
 * Runs a map of linked cities on which progress spreads from city to city. A known city that gets
 * unlocked makes its neighbours known and gives out what its Type holds, among them blueprints and
 * princesses that own lists of city tasks. Finishing a task moves its owner's index on, and the
 * daily rebuild places the next one. Once a server day invasions spread and may start; an invaded
 * city yields no income and suspends its province's wonders. Init must set m_data and m_host
 * before Load, and payments, grants and the server's time go through m_host.
 */
#include "empire/CEntityEmpire.h"

#include <algorithm>
#include <string>

#include "CKernel.h"
#include "CKernelRecordsHost.h"
#include "data/EmpireTables.h"
#include "data/MapTables.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "SceneEvent.h"
#include "ports/IProgress.h"
#include "profile/CItemBank.h"

namespace pb = Game::ProtoBuf;

namespace {

constexpr int kGoldType = 2;
// In a bag this type takes a general's id where other types take an amount.
constexpr int kGeneralType = 3;
// City Types with a meaning of their own.
constexpr int kBlueprintCity = 1;
constexpr int kPrincessCity = 2;
// PlaceTask passes over cities of this Type when it draws a place for a later task.
constexpr int kNoTaskCity = 3;
constexpr int kItemCity = 4;
constexpr int kExpeditionCity = 5;
constexpr int kTroopCity = 6;
// A task of this type is finished by winning the stage in Option1[1]. DoTask refuses it.
constexpr int kBattleTask = 2;
// The chapter type of the stages that free invaded cities.
constexpr int kInvasionChapter = 4;
// Task option kinds: favour for her, skipped; any other is an item id.
constexpr int kFavorKind = 1;
constexpr int kSkippedKind = 2;
// An invasion search never walks further than this many links.
constexpr int kMaxLinkDistance = 64;

}  // namespace

void CEntityEmpire::GetFacilityTypes(std::vector<int>& out) const {
    out.clear();
    if (m_data == nullptr) return;
    for (int id : m_buildings) {
        if (const SEmpireBuildingSetting* row = FindRow(GetDataTable<SEmpireBuildingTable>(*m_data).Map, id))
            out.push_back(row->Type);
    }
}

// The click is kept as a progress tip in the entity "Progress", for instance "LegendClick12" for
// chapter 12. It is therefore not part of what Save writes here. A chapter the table lacks counts
// as not clicked.
bool CEntityEmpire::IsLegendClicked(int chapterId) const {
    if (m_data == nullptr || m_kernel == nullptr ||
        FindRow(GetDataTable<SChapterTable>(*m_data).Map, chapterId) == nullptr)
        return false;
    const auto* progress = dynamic_cast<const IProgress*>(m_kernel->GetEntity("Progress"));
    return progress != nullptr && progress->HasProgressTip("LegendClick" + std::to_string(chapterId));
}

void CEntityEmpire::SetLegendClicked(int chapterId) {
    if (chapterId <= 0 || m_data == nullptr || m_kernel == nullptr ||
        FindRow(GetDataTable<SChapterTable>(*m_data).Map, chapterId) == nullptr)
        return;
    auto* progress = dynamic_cast<IProgress*>(m_kernel->GetEntity("Progress"));
    if (progress != nullptr) progress->AddProgressTip("LegendClick" + std::to_string(chapterId));
}

bool CEntityEmpire::Init(CKernel* kernel) {
    m_kernel = kernel;
    // Tables or a host set before Init are kept; the kernel's own are used only where none was
    // given.
    if (kernel != nullptr && m_data == nullptr) m_data = kernel->GetDataSystem();
    m_ownHost = std::make_unique<CKernelRecordsHost>(kernel);
    if (m_host == &NoRecordsHost()) m_host = m_ownHost.get();
    // A new profile knows the home city from the start; a save's load follows.
    Load(pb::ProgressArgs());
    return true;
}

const SEmpireCitySetting* CEntityEmpire::CityRow(int cityId) const {
    return m_data != nullptr ? FindRow(GetDataTable<SEmpireCityTable>(*m_data).Map, cityId) : nullptr;
}

CEntityEmpire::TCity* CEntityEmpire::FindCity(int cityId) {
    const auto it = m_cities.find(cityId);
    return it != m_cities.end() ? &it->second : nullptr;
}

const CEntityEmpire::TCity* CEntityEmpire::FindCity(int cityId) const {
    const auto it = m_cities.find(cityId);
    return it != m_cities.end() ? &it->second : nullptr;
}

// The player's country is that of the home city; 0 when that city has no row.
int CEntityEmpire::GetCountryId() const {
    const SEmpireCitySetting* home = CityRow(GetHomeCityId());
    return home != nullptr ? home->CountryId : 0;
}

const CEntityEmpire::TTask* CEntityEmpire::FindTask(int cityId) const {
    const auto it = m_tasks.find(cityId);
    return it != m_tasks.end() ? &it->second : nullptr;
}

// Sets the flag and updates the city's event, nothing more. The reward and the move to the owner's
// next task happen in FinishTask.
bool CEntityEmpire::SetCityTaskState(int cityId, bool finished) {
    const auto it = m_tasks.find(cityId);
    if (it == m_tasks.end()) return false;
    it->second.set_finished(finished);
    RefreshEvent(cityId);
    return true;
}

bool CEntityEmpire::IsProvinceOwned(int provinceId) const {
    const SEmpireProvinceSetting* province =
        m_data != nullptr ? FindRow(GetDataTable<SEmpireProvinceTable>(*m_data).Map, provinceId) : nullptr;
    // Without the test for an empty list, all_of would report a province without cities as owned.
    // Invaded cities still count as owned here, unlike in IsWonderHeld.
    if (province == nullptr || province->CityIds.empty()) return false;
    return std::all_of(province->CityIds.begin(), province->CityIds.end(),
                       [this](int id) { return IsUnlocked(id); });
}

bool CEntityEmpire::IsProvinceInvaded(int provinceId) const {
    const SEmpireProvinceSetting* province =
        m_data != nullptr ? FindRow(GetDataTable<SEmpireProvinceTable>(*m_data).Map, provinceId) : nullptr;
    if (province == nullptr) return false;
    return std::any_of(province->CityIds.begin(), province->CityIds.end(), [this](int id) {
        const TCity* city = FindCity(id);
        return city != nullptr && city->invasioncountryid() != 0;
    });
}

bool CEntityEmpire::IsCountryConquered(int countryId) const {
    const SEmpireCountrySetting* country =
        m_data != nullptr ? FindRow(GetDataTable<SEmpireCountryTable>(*m_data).Map, countryId) : nullptr;
    // A country without provinces is not conquered, for the same reason: all_of is true on an
    // empty list.
    if (country == nullptr || country->ProvinceIds.empty()) return false;
    return std::all_of(country->ProvinceIds.begin(), country->ProvinceIds.end(),
                       [this](int id) { return IsProvinceOwned(id); });
}

// Resets the player's state but leaves the kernel, the tables and the host, which Load needs right
// after calling this.
void CEntityEmpire::Clear() {
    m_cities.clear();
    m_known.clear();
    m_princesses.clear();
    m_blueprints.clear();
    m_tasks.clear();
    m_events.clear();
    m_buildings.clear();
    m_clickedLegend = 0;
    m_taskRefreshTime = 0;
    m_goldCollectTime = 0;
    m_lastPrincessNum = 0;
    m_lastRefreshTime = 0;
    m_goldIncome = 0;
    m_selectedCity = 0;
    m_pendingUnlocks.clear();
    m_cameraSaved = false;
}

// ---- Store ----

void CEntityEmpire::Load(const pb::ProgressArgs& progress) {
    Clear();
    if (m_data == nullptr) return;
    if (progress.has_empire()) {
        const pb::EmpireArgs& empire = progress.empire();
        for (const TCity& city : empire.cities()) {
            // Keeping only ids that have a row is what lets later code use CityRow(id) on the keys
            // of m_cities without a null check.
            if (!city.unlocked() || CityRow(city.cityid()) == nullptr) continue;
            m_cities[city.cityid()] = city;
        }
        // Owners without a table row are dropped here, and OnUnlocked makes none without one.
        // PlaceTask relies on this when it reads the owner's row directly.
        for (const TBlueprint& blueprint : empire.blueprints()) {
            if (FindRow(GetDataTable<SBlueprintTable>(*m_data).Map, blueprint.blueprintid()) != nullptr)
                m_blueprints[blueprint.blueprintid()] = blueprint;
        }
        for (const TPrincess& princess : empire.princesses()) {
            if (FindRow(GetDataTable<SPrincessTable>(*m_data).Map, princess.princessid()) != nullptr)
                m_princesses[princess.princessid()] = princess;
        }
        for (const TTask& task : empire.citytasks()) {
            if (FindRow(GetDataTable<SCityTaskTable>(*m_data).Map, task.taskid()) != nullptr)
                m_tasks[task.cityid()] = task;
        }
        // Events are loaded so that their warning flags survive. RefreshEvents below corrects
        // their types and removes those that no longer apply.
        for (const TEvent& event : empire.events()) m_events[event.cityid()] = event;
        m_clickedLegend = empire.clickedlegend();
        m_taskRefreshTime = empire.taskrefreshtime();
        m_goldCollectTime = empire.goldcollecttime();
        m_lastPrincessNum = empire.lastprincessnum();
        m_lastRefreshTime = empire.lastrefreshtime();
        for (const pb::EmpireBuildingArgs& building : empire.buildings()) {
            const SEmpireBuildingSetting* row =
                FindRow(GetDataTable<SEmpireBuildingTable>(*m_data).Map, building.buildingid());
            // An id the table lacks is dropped; one building per Type.
            if (row == nullptr) continue;
            // Every id already in the list has passed the row test above, so the lookup cannot be
            // null. If a save holds two buildings of one Type, the first stays.
            const bool typeOwned = std::any_of(m_buildings.begin(), m_buildings.end(), [&](int id) {
                return FindRow(GetDataTable<SEmpireBuildingTable>(*m_data).Map, id)->Type == row->Type;
            });
            if (!typeOwned) m_buildings.push_back(row->Id);
        }
    }
    // The known neighbours are derived, never stored.
    std::vector<int> links;
    // The links are gathered before any is used, because MakeKnown can unlock cities and so add to
    // m_cities.
    for (const auto& [id, city] : m_cities)
        links.insert(links.end(), CityRow(id)->LinkIds.begin(), CityRow(id)->LinkIds.end());
    for (int link : links) MakeKnown(link);
    MakeKnown(kFirstCity);
    // A city whose stages were all cleared while it was locked unlocks now.
    const std::set<int> known = m_known;
    for (int id : known) {
        const SEmpireCitySetting* row = CityRow(id);
        // A city without stages is left out, since all_of would take an empty list as all cleared
        // and unlock it at once.
        if (row->UnlockType != 1 || row->StageIds.empty()) continue;
        if (std::all_of(row->StageIds.begin(), row->StageIds.end(),
                        [this](int stage) { return m_host->IsStageCleared(stage); }))
            Unlock(id);
    }
    // The castle is always owned; a new empire also owns every first-level
    // building that asks for no gold and no cities.
    if (GetBuildingLevel(1) == 0) {
        if (const SEmpireBuildingSetting* castle = FindBuildingRow(1, 1)) Build(castle->Id);
    }
    // Comes after the castle, because CanBuild refuses a row whose required building is not owned
    // yet. A save with an empire skips this step, so it gains no building it did not have.
    if (!progress.has_empire()) {
        for (const auto& [id, row] : GetDataTable<SEmpireBuildingTable>(*m_data).Map) {
            if (row->Type != 1 && row->Level == 1 && row->CostGold == 0 && row->ReqCityNum == 0) Build(id);
        }
    }
    RefreshEvents();
    RecomputeIncome();
}

// Writes the owned state. The known cities, the income, the pending unlocks and the camera are not
// stored; Load clears them and works out the first two again.
void CEntityEmpire::Save(pb::ProgressArgs* progress) const {
    pb::EmpireArgs* empire = progress->mutable_empire();
    // A message that was filled before would otherwise collect every list twice.
    empire->Clear();
    for (const auto& [id, city] : m_cities) {
        TCity* saved = empire->add_cities();
        *saved = city;
        // Load drops a city without this flag, so it is set for each one written.
        saved->set_unlocked(true);
    }
    for (const auto& [id, princess] : m_princesses) *empire->add_princesses() = princess;
    for (const auto& [id, blueprint] : m_blueprints) *empire->add_blueprints() = blueprint;
    for (const auto& [id, event] : m_events) *empire->add_events() = event;
    for (const auto& [id, task] : m_tasks) *empire->add_citytasks() = task;
    empire->set_clickedlegend(m_clickedLegend);
    for (int id : m_buildings) empire->add_buildings()->set_buildingid(id);
    empire->set_taskrefreshtime(m_taskRefreshTime);
    empire->set_goldcollecttime(m_goldCollectTime);
    empire->set_lastprincessnum(m_lastPrincessNum);
    empire->set_lastrefreshtime(m_lastRefreshTime);
}

// ---- Cities ----

void CEntityEmpire::MakeKnown(int cityId) {
    const SEmpireCitySetting* row = CityRow(cityId);
    if (row == nullptr || IsKnown(cityId)) return;
    // Entered before the unlock below, because Unlock refuses a city that is not in m_known.
    m_known.insert(cityId);
    // Through Unlock and OnUnlocked this method calls itself for the neighbours, so a run of
    // cities with UnlockType 0 opens in one call. If 5 links to 6 and 6 to 7, and only 7 has
    // UnlockType 1, then 5 and 6 end unlocked and 7 ends known with its stages open.
    if (row->UnlockType == 0) {
        Unlock(cityId);
        return;
    }
    if (row->UnlockType == 1) {
        for (int stage : row->StageIds) m_host->OpenStage(stage);
    }
    RefreshEvent(cityId);
}

// Moves a city from m_known to m_cities and runs what follows from it. False when the city has no
// row, is unlocked already or was not known, so its gifts are not paid twice.
bool CEntityEmpire::Unlock(int cityId) {
    const SEmpireCitySetting* row = CityRow(cityId);
    if (row == nullptr || IsUnlocked(cityId) || m_known.count(cityId) == 0) return false;
    m_known.erase(cityId);
    TCity& city = m_cities[cityId];
    city.set_cityid(cityId);
    city.set_unlocked(true);
    // Load unlocks through this method too, so the list can hold cities right after loading.
    m_pendingUnlocks.push_back(cityId);
    // The city is already in m_cities at this point, and its effects come first so that the event
    // and the income below are worked out from the finished state.
    OnUnlocked(*row);
    RefreshEvent(cityId);
    RecomputeIncome();
    return true;
}

// Runs once for a city, on its unlock. Load puts saved cities straight into m_cities and does not
// come through here, so their items are not granted again.
void CEntityEmpire::OnUnlocked(const SEmpireCitySetting& row) {
    for (int link : row.LinkIds) MakeKnown(link);
    switch (row.Type) {
        case kBlueprintCity:
            // The first item id of such a city names its blueprint. A blueprint the player already
            // has is left alone, so a second city with the same id does not reset its task index.
            if (!row.ItemIds.empty() &&
                FindRow(GetDataTable<SBlueprintTable>(*m_data).Map, row.ItemIds.front()) != nullptr &&
                m_blueprints.count(row.ItemIds.front()) == 0) {
                TBlueprint& blueprint = m_blueprints[row.ItemIds.front()];
                blueprint.set_blueprintid(row.ItemIds.front());
                blueprint.set_cityid(row.Id);
                // The index starts at 0, which places the first task in this very city.
                PlaceTask(kBlueprintTask, blueprint.blueprintid());
            }
            break;
        case kPrincessCity:
            if (FindRow(GetDataTable<SPrincessTable>(*m_data).Map, row.PrincessId) != nullptr &&
                m_princesses.count(row.PrincessId) == 0) {
                TPrincess& princess = m_princesses[row.PrincessId];
                princess.set_princessid(row.PrincessId);
                princess.set_cityid(row.Id);
                PlaceTask(kPrincessTask, row.PrincessId);
            }
            break;
        case kItemCity: {
            SBag bag;
            // An item without a matching count is given once: ids 101 and 102 with the single
            // count 5 yield five of 101 and one of 102.
            for (size_t i = 0; i < row.ItemIds.size(); ++i)
                bag.AddByType(row.ItemIds[i], i < row.ItemCountInfos.size() ? row.ItemCountInfos[i] : 1);
            if (!bag.IsEmpty()) m_host->Grant(bag);
            break;
        }
        case kTroopCity:
            for (int troop : row.TroopIds) m_host->UnlockTroop(troop);
            break;
        default:
            break;
    }
}

int CEntityEmpire::GetCityPrice(int cityId) const {
    const SEmpireCitySetting* row = CityRow(cityId);
    if (row == nullptr) return 0;
    // Each effect held cuts the price by 10 percent, down to nothing at ten. A city of 5000 with
    // three effects costs 5000 * 70 / 100 = 3500. The product is formed in 64 bits so that a high
    // price cannot overflow.
    const int cut = std::min(100, 10 * CountWonderEffect(kWonderCheaperCities));
    return static_cast<int>(static_cast<int64_t>(row->CostGold) * (100 - cut) / 100);
}

bool CEntityEmpire::BuyCity(int cityId) {
    // Tested before paying, since Unlock refuses the same cases and the gold would be gone by
    // then.
    if (IsUnlocked(cityId) || m_known.count(cityId) == 0) return false;
    if (!m_host->PayGold(GetCityPrice(cityId))) return false;
    return Unlock(cityId);
}

void CEntityEmpire::OnStageWon(int cityId, int stageId) {
    const SEmpireCitySetting* row = CityRow(cityId);
    if (row == nullptr) return;
    if (!IsUnlocked(cityId)) {
        // A locked city opens with its last stage; winning an earlier one changes nothing here.
        if (!row->StageIds.empty() && row->StageIds.back() == stageId) Unlock(cityId);
        return;
    }
    const auto task = m_tasks.find(cityId);
    if (task != m_tasks.end() && !task->second.finished()) {
        const SCityTaskSetting* taskRow =
            FindRow(GetDataTable<SCityTaskTable>(*m_data).Map, task->second.taskid());
        // The second number of Option1 is the stage to win, and the size test protects a row with
        // a shorter list. The win counts as choosing option 1.
        if (taskRow != nullptr && taskRow->Type == kBattleTask && taskRow->Option1.size() >= 2 &&
            taskRow->Option1[1] == stageId)
            FinishTask(cityId, 1);
    }
    const TCity& city = m_cities[cityId];
    // One win can both finish the task and free the city, because an invaded city is freed by the
    // stage that was drawn for it.
    if (city.invasioncountryid() != 0 && city.stageid() == stageId) FreeCity(cityId);
}

// Finds the cities a won stage matters to when the caller does not know the city. The stage may be
// the last one of a locked city, the one drawn for an invaded city or the goal of a battle task,
// and several cities can match.
void CEntityEmpire::OnStageWon(int stageId) {
    if (m_data == nullptr) return;
    std::vector<int> cities;
    for (const SEmpireCitySetting* row : GetDataTable<SEmpireCityTable>(*m_data).List) {
        if (!IsKnown(row->Id)) continue;
        bool belongs = !IsUnlocked(row->Id) && !row->StageIds.empty() && row->StageIds.back() == stageId;
        // For an owned city the unlock stages no longer matter, so the invasion's stage decides
        // instead.
        if (const auto city = m_cities.find(row->Id); city != m_cities.end())
            belongs = city->second.invasioncountryid() != 0 && city->second.stageid() == stageId;
        if (const auto task = m_tasks.find(row->Id); task != m_tasks.end() && !task->second.finished()) {
            const SCityTaskSetting* taskRow =
                FindRow(GetDataTable<SCityTaskTable>(*m_data).Map, task->second.taskid());
            if (taskRow != nullptr && taskRow->Type == kBattleTask && taskRow->Option1.size() >= 2 &&
                taskRow->Option1[1] == stageId)
                belongs = true;
        }
        if (belongs) cities.push_back(row->Id);
    }
    // Applied after the search, because a win can unlock cities. One that becomes known through
    // the first call does not profit from the same win.
    for (int city : cities) OnStageWon(city, stageId);
}

// The arguments are ignored: both calls read the time from m_host and do their daily work when
// their own stored day or deadline has passed.
void CEntityEmpire::OnServerTime(CKernel* /*kernel*/, int64_t /*serverTime*/) {
    Refresh();
    RegenerateTasks(false);
}

// ---- Tasks ----

const std::vector<int>* CEntityEmpire::OwnerTasks(int category, int ownerId) const {
    // Every category other than kBlueprintTask is read as a princess's. The result is null when
    // the table lacks the owner.
    if (category == kBlueprintTask) {
        const SBlueprintSetting* row = FindRow(GetDataTable<SBlueprintTable>(*m_data).Map, ownerId);
        return row != nullptr ? &row->Tasks : nullptr;
    }
    const SPrincessSetting* row = FindRow(GetDataTable<SPrincessTable>(*m_data).Map, ownerId);
    return row != nullptr ? &row->Tasks : nullptr;
}

// Puts the owner's current task into a city. The first task goes to the owner's home city, and
// each later one to a random owned city that is free and allowed. False, with no task placed, when
// the owner is finished, the index lies outside the task list or no city is free.
bool CEntityEmpire::PlaceTask(int category, int ownerId) {
    const std::vector<int>* tasks = OwnerTasks(category, ownerId);
    int index = 0;
    int home = 0;
    const std::vector<int>* cities = nullptr;
    if (category == kBlueprintTask) {
        const auto it = m_blueprints.find(ownerId);
        if (it == m_blueprints.end() || it->second.purchased()) return false;
        index = it->second.taskindex();
        home = it->second.cityid();
        cities = &FindRow(GetDataTable<SBlueprintTable>(*m_data).Map, ownerId)->CityIds;
    } else {
        const auto it = m_princesses.find(ownerId);
        if (it == m_princesses.end() || it->second.purchased()) return false;
        index = it->second.taskindex();
        home = it->second.cityid();
        cities = &FindRow(GetDataTable<SPrincessTable>(*m_data).Map, ownerId)->CityIds;
    }
    // An index at or past the end also occurs when the table's list has become shorter than the
    // saved progress.
    if (tasks == nullptr || index < 0 || index >= static_cast<int>(tasks->size())) return false;
    int cityId = home;
    if (index > 0) {
        std::vector<int> free;
        // An empty list or a leading 0 allows every owned city. A list of 12 and 15 allows those
        // two, as far as they are owned.
        const bool anyCity = cities->empty() || cities->front() == 0;
        for (const auto& [id, city] : m_cities) {
            const SEmpireCitySetting* row = CityRow(id);
            // A finished task still occupies its city here; it goes with the next rebuild of the
            // list.
            if (row->Type == kNoTaskCity || m_tasks.count(id) != 0) continue;
            if (anyCity || std::find(cities->begin(), cities->end(), id) != cities->end()) free.push_back(id);
        }
        if (free.empty()) return false;
        cityId = Draw(free);
    } else if (m_tasks.count(cityId) != 0 && !m_tasks[cityId].finished()) {
        return false;
    }
    TTask& task = m_tasks[cityId];
    // The entry may be a finished task used again, so its old fields are wiped first.
    task.Clear();
    task.set_taskid((*tasks)[static_cast<size_t>(index)]);
    task.set_cityid(cityId);
    task.set_category(category);
    // The owner's id travels with the task; FinishTask uses it to find whose index to move.
    task.set_data(ownerId);
    task.set_finished(false);
    RefreshEvent(cityId);
    return true;
}

// Rebuilds the whole list once the stored midnight has passed, or at once when forced. An open
// task is not lost: its owner's index has not moved, so the same task is placed again, perhaps in
// another city. Blueprints are placed first and so have the first choice of free cities.
bool CEntityEmpire::RegenerateTasks(bool force) {
    const int64_t now = m_host->GetServerTime();
    if (!force && (now <= 0 || now < m_taskRefreshTime)) return false;
    m_tasks.clear();
    for (const auto& [id, blueprint] : m_blueprints) PlaceTask(kBlueprintTask, id);
    for (const auto& [id, princess] : m_princesses) PlaceTask(kPrincessTask, id);
    // A forced rebuild without a known time leaves the deadline as it was.
    if (now > 0) m_taskRefreshTime = NextMidnight(now);
    // Cities that lost their task need their event removed, which the placing above does not do.
    RefreshEvents();
    return true;
}

bool CEntityEmpire::DoTask(int cityId, int option) {
    const auto found = m_tasks.find(cityId);
    if (found == m_tasks.end() || m_data == nullptr) return false;
    const SCityTaskSetting* row = FindRow(GetDataTable<SCityTaskTable>(*m_data).Map, found->second.taskid());
    // A battle task is done by winning its stage.
    return row != nullptr && row->Type != kBattleTask && FinishTask(cityId, option);
}

// Pays the chosen option, marks the task finished and moves its owner one task on. The next task
// is not placed here; it appears when RegenerateTasks runs again. An option outside 1 to 3, or a
// task already finished, changes nothing.
bool CEntityEmpire::FinishTask(int cityId, int option) {
    const auto found = m_tasks.find(cityId);
    if (found == m_tasks.end() || found->second.finished() || m_data == nullptr) return false;
    TTask& task = found->second;
    const SCityTaskSetting* row = FindRow(GetDataTable<SCityTaskTable>(*m_data).Map, task.taskid());
    if (row == nullptr || option < 1 || option > 3) return false;
    const std::vector<int>& pairs = option == 1 ? row->Option1 : option == 2 ? row->Option2 : row->Option3;
    int favor = 0;
    SBag bag;
    // The numbers are read as pairs of kind and amount. The list 1, 20, 101, 3 means 20 favour and
    // three of item 101. An odd number left at the end is ignored.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == kFavorKind) {
            favor = pairs[i + 1];
        } else if (pairs[i] != kSkippedKind) {
            bag.AddByType(pairs[i], pairs[i + 1]);
        }
    }
    if (!bag.IsEmpty()) m_host->Grant(bag);
    task.set_finished(true);
    const int category = task.category();
    const int owner = task.data();
    // Runs before her general is granted below, so this favour can reach a paying step only if the
    // player already has the general. Otherwise it adds up for later.
    if (category == kPrincessTask && favor > 0) AddFavor(owner, favor);
    const std::vector<int>* tasks = OwnerTasks(category, owner);
    const int size = tasks != nullptr ? static_cast<int>(tasks->size()) : 0;
    bool done = false;
    if (category == kBlueprintTask) {
        if (const auto it = m_blueprints.find(owner); it != m_blueprints.end()) {
            it->second.set_taskindex(it->second.taskindex() + 1);
            // With 3 tasks, finishing the one at index 2 moves the index to 3 and completes the
            // blueprint. PlaceTask then refuses it for good.
            done = it->second.taskindex() >= size;
            if (done) it->second.set_purchased(true);
        }
    } else if (const auto it = m_princesses.find(owner); it != m_princesses.end()) {
        it->second.set_taskindex(it->second.taskindex() + 1);
        done = it->second.taskindex() >= size;
        // The general is granted on the change to purchased, so a princess already marked does not
        // grant again.
        if (done && !it->second.purchased()) {
            it->second.set_purchased(true);
            const SPrincessSetting* princess = FindRow(GetDataTable<SPrincessTable>(*m_data).Map, owner);
            if (princess != nullptr && princess->GeneralId > 0) {
                SBag general;
                general.AddByType(kGeneralType, princess->GeneralId);
                m_host->Grant(general);
            }
        }
    }
    // The last task of an owner frees its city at once. An earlier one stays as finished, which
    // keeps the city without an event until the next rebuild.
    if (done) m_tasks.erase(cityId);
    RefreshEvent(cityId);
    return true;
}

void CEntityEmpire::AddFavor(int princessId, int favor) {
    const auto found = m_princesses.find(princessId);
    const SPrincessSetting* row = FindRow(GetDataTable<SPrincessTable>(*m_data).Map, princessId);
    if (found == m_princesses.end() || row == nullptr) return;
    TPrincess& princess = found->second;
    princess.set_favor(princess.favor() + favor);
    int id = princessId;
    // The event carries the address of this local, which is gone when the method returns.
    RaiseSceneEvent(kFavorChangedEvent, &id);
    // Steps pay only while her general serves the player.
    const int step = GetPrincessFavorMax(princessId);
    // Without the general the step is -1, and the favour simply stays as it is.
    if (step <= 0 || princess.favor() < step) return;
    SBag rewards;
    for (const SIntTriple& reward : row->Rewards) rewards.AddByType(reward.Id, reward.Count);
    // Several steps can be paid at once. With a step of 100 and a favour of 230 the rewards are
    // doubled and 30 remain. The remainder is set afterwards, because it would destroy the number
    // of steps.
    rewards.Multiply(static_cast<float>(princess.favor() / step));
    m_host->Grant(rewards);
    princess.set_favor(princess.favor() % step);
    RaiseSceneEvent(kFavorResetEvent, &rewards);
}

int CEntityEmpire::GetGiftFavor(int princessId, int itemId) const {
    const SPrincessSetting* row =
        m_data != nullptr ? FindRow(GetDataTable<SPrincessTable>(*m_data).Map, princessId) : nullptr;
    if (row == nullptr) return 0;
    int percent = 0;
    for (const auto& [item, share] : row->Favorites) {
        if (item == itemId) percent = share;
    }
    // A favourite adds its percentage to the base: 10 with a share of 50 gives 15. An item that is
    // no favourite gives the plain base, and fractions are cut off.
    return static_cast<int>(static_cast<double>(row->BaseItemFavor) * (1.0 + percent / 100.0));
}

int CEntityEmpire::GetPrincessFavorMax(int princessId) const {
    const SPrincessSetting* row =
        m_data != nullptr ? FindRow(GetDataTable<SPrincessTable>(*m_data).Map, princessId) : nullptr;
    if (row == nullptr || row->CostFavors.empty() || !m_host->HasGeneral(row->GeneralId)) return -1;
    const int title = m_host->GetGeneralTitleLevel(row->GeneralId);
    // Title level 1 uses the first cost, and levels beyond the list stay at the last. With costs
    // of 100, 200 and 300, level 2 needs 200 and level 5 needs 300. A level of 0 also uses the
    // first.
    const int index = std::clamp(title - 1, 0, static_cast<int>(row->CostFavors.size()) - 1);
    return row->CostFavors[static_cast<size_t>(index)];
}

int CEntityEmpire::CountObtainedPrincesses() const {
    return static_cast<int>(std::count_if(m_princesses.begin(), m_princesses.end(),
                                          [](const auto& entry) { return entry.second.purchased(); }));
}

bool CEntityEmpire::GiveGift(int princessId, int itemId, int count) {
    const auto found = m_princesses.find(princessId);
    // Gifts are taken once her tasks are complete, which is what the purchased flag records.
    if (found == m_princesses.end() || !found->second.purchased() || count <= 0) return false;
    const int each = GetGiftFavor(princessId, itemId);
    // Every refusal comes before the favour is added, and an item that would give no favour is not
    // spent.
    if (each <= 0 || m_host->GetItemCount(itemId) < count || !m_host->SpendItems(itemId, count)) return false;
    AddFavor(princessId, each * count);
    return true;
}

// ---- Events ----

int CEntityEmpire::ComputeEventType(int cityId) const {
    // Zero means no event. A known but locked city shows its UnlockType, 1 or 2; an open task
    // shows 4 for a blueprint and 5 for a princess; otherwise an expedition city shows 6 and Types
    // 7 to 12 show themselves. The value 3 is not produced.
    const SEmpireCitySetting* row = CityRow(cityId);
    if (row == nullptr) return 0;
    if (!IsUnlocked(cityId)) {
        if (m_known.count(cityId) == 0) return 0;
        return row->UnlockType == 1 || row->UnlockType == 2 ? row->UnlockType : 0;
    }
    if (const auto task = m_tasks.find(cityId); task != m_tasks.end()) {
        // A task hides the city's own Type even when it is finished, until the task is removed.
        if (task->second.finished()) return 0;
        return task->second.category() == kBlueprintTask  ? 4
               : task->second.category() == kPrincessTask ? 5
                                                          : 0;
    }
    if (row->Type == kExpeditionCity) return 6;
    return row->Type >= 7 && row->Type <= 12 ? row->Type : 0;
}

void CEntityEmpire::RefreshEvent(int cityId) {
    const int type = ComputeEventType(cityId);
    if (type == 0) {
        m_events.erase(cityId);
        return;
    }
    TEvent& event = m_events[cityId];
    // An unchanged type leaves the entry and its warning flag as they are. A newly made entry has
    // no type set yet, so it is not mistaken for an unchanged one.
    if (event.has_eventtype() && event.eventtype() == type) return;
    event.set_cityid(cityId);
    event.set_eventtype(type);
    event.set_warning(true);
}

void CEntityEmpire::RefreshEvents() {
    // The cities are collected first because RefreshEvent erases from m_events. Those that have
    // only an event are included, so that a leftover one is removed.
    std::set<int> cities = m_known;
    for (const auto& [id, city] : m_cities) cities.insert(id);
    for (const auto& [id, event] : m_events) cities.insert(id);
    for (int id : cities) RefreshEvent(id);
}

// ---- Invasions ----

int CEntityEmpire::CountRoots() const {
    return static_cast<int>(std::count_if(m_cities.begin(), m_cities.end(), [](const auto& entry) {
        // The root of an invasion is the city whose root id is its own.
        return entry.second.invasioncountryid() != 0 && entry.second.invasionrootcityid() == entry.first;
    }));
}

int CEntityEmpire::CountInvadedCities() const {
    return static_cast<int>(std::count_if(m_cities.begin(), m_cities.end(), [](const auto& entry) {
        return entry.second.invasioncountryid() != 0;
    }));
}

int CEntityEmpire::CountInvasion(int rootId) const {
    return static_cast<int>(std::count_if(m_cities.begin(), m_cities.end(), [rootId](const auto& entry) {
        // The root itself is left out, so the result is the number of cities taken from it.
        return entry.first != rootId && entry.second.invasioncountryid() != 0 &&
               entry.second.invasionrootcityid() == rootId;
    }));
}

int CEntityEmpire::GetInvaderCountry(int cityId) const {
    const auto it = m_cities.find(cityId);
    return it != m_cities.end() && it->second.invasionrootcityid() > 0 ? it->second.invasioncountryid() : 0;
}

// Lists the linked cities an invasion can spread to: owned, not invaded, of InvasionType 0 and
// with stages to win them back. Type 1 is the kind StartInvasion takes as a root.
std::vector<int> CEntityEmpire::FreeNeighbours(int cityId) const {
    std::vector<int> free;
    const SEmpireCitySetting* row = CityRow(cityId);
    if (row == nullptr) return free;
    for (int link : row->LinkIds) {
        const auto city = m_cities.find(link);
        const SEmpireCitySetting* linked = CityRow(link);
        if (city == m_cities.end() || linked == nullptr || city->second.invasioncountryid() != 0) continue;
        if (linked->InvasionType == 0 && !linked->InvasionStageIds.empty() &&
            std::find(free.begin(), free.end(), link) == free.end())
            free.push_back(link);
    }
    return free;
}

// Marks the city as taken: the invader, the root it belongs to, its distance from the root and a
// randomly drawn stage that frees it. A city without such stages is refused, since no win could
// free it.
bool CEntityEmpire::Invade(TCity& city, int countryId, int rootId, int step) {
    const SEmpireCitySetting* row = CityRow(city.cityid());
    if (row == nullptr || row->InvasionStageIds.empty()) return false;
    city.set_invasioncountryid(countryId);
    city.set_invasionrootcityid(rootId);
    city.set_step(step);
    city.set_stageid(Draw(row->InvasionStageIds));
    return true;
}

// Each invasion below kInvasionSize takes at most one more city per call, as near to its root as
// possible.
void CEntityEmpire::SpreadInvasions() {
    std::vector<int> roots;
    for (const auto& [id, city] : m_cities) {
        if (city.invasioncountryid() != 0 && city.invasionrootcityid() == id) roots.push_back(id);
    }
    for (int rootId : roots) {
        if (CountInvasion(rootId) >= kInvasionSize) continue;
        const int country = m_cities[rootId].invasioncountryid();
        std::vector<int> frontier{rootId};
        for (int distance = 1; distance <= kMaxLinkDistance && !frontier.empty(); ++distance) {
            std::vector<int> candidates;
            for (int id : frontier) {
                for (int free : FreeNeighbours(id)) {
                    if (std::find(candidates.begin(), candidates.end(), free) == candidates.end())
                        candidates.push_back(free);
                }
            }
            // The first distance with a free city ends the search. If all neighbours of the root
            // are taken, the neighbours of its step 1 cities are tried, and the city taken there
            // gets step 2.
            if (!candidates.empty()) {
                Invade(m_cities[Draw(candidates)], country, rootId, distance);
                break;
            }
            // Outward through this invasion's cities at least as far.
            std::vector<int> next;
            for (int id : frontier) {
                for (int link : CityRow(id)->LinkIds) {
                    const auto city = m_cities.find(link);
                    // Cities with a smaller step than the current distance are not entered, which
                    // keeps the walk from turning back to the root, whose step is 0.
                    if (city == m_cities.end() || city->second.invasioncountryid() != country ||
                        city->second.invasionrootcityid() != rootId || city->second.step() < distance ||
                        std::find(next.begin(), next.end(), link) != next.end())
                        continue;
                    next.push_back(link);
                }
            }
            frontier = std::move(next);
        }
    }
}

bool CEntityEmpire::CanStartInvasion() const {
    const int unlocked = CountUnlockedCities();
    const int roots = CountRoots();
    // The first test is needed because division cuts toward zero. If the two constants were 10 and
    // 5, then 8 cities would give -2 / 5 = 0 and pass with no roots. With 20 cities the quotient
    // is 2, so a new invasion may start beside up to 2 others.
    return unlocked >= kInvasionCities && roots <= kMaxRoots &&
           (unlocked - kInvasionCities) / kInvasionCityStep >= roots;
}

bool CEntityEmpire::StartInvasion() {
    if (!CanStartInvasion()) return false;
    std::vector<int> candidates;
    for (const auto& [id, city] : m_cities) {
        const SEmpireCitySetting* row = CityRow(id);
        // Both lists are checked here because the draw of the country and the call of Invade below
        // need them filled.
        if (city.invasioncountryid() == 0 && row->InvasionType == 1 && !row->InvasionCountry.empty() &&
            !row->InvasionStageIds.empty())
            candidates.push_back(id);
    }
    if (candidates.empty()) return false;
    const int rootId = Draw(candidates);
    const int country = Draw(CityRow(rootId)->InvasionCountry);
    Invade(m_cities[rootId], country, rootId, 0);
    // The free neighbours are all taken at once, so a new invasion starts with its whole first
    // ring at step 1.
    for (int neighbour : FreeNeighbours(rootId)) Invade(m_cities[neighbour], country, rootId, 1);
    return true;
}

void CEntityEmpire::FreeCity(int cityId) {
    TCity* city = FindCity(cityId);
    if (city == nullptr || city->invasioncountryid() == 0) return;
    const int rootId = city->invasionrootcityid();
    const auto free = [](TCity& freed) {
        freed.set_invasioncountryid(0);
        freed.set_invasionrootcityid(0);
        freed.set_stageid(0);
        freed.set_step(0);
    };
    // Freeing the root ends the whole invasion, while any other city is freed alone. The root id
    // was copied above because the loop also zeroes the root's own field.
    if (rootId == cityId) {
        for (auto& [id, other] : m_cities) {
            if (other.invasioncountryid() != 0 && other.invasionrootcityid() == rootId) free(other);
        }
    } else {
        free(*city);
    }
    // A freed city pays again and may complete a province, which brings back its wonder.
    RecomputeIncome();
}

// ---- Buildings, wonders and gold ----

int CEntityEmpire::GetBuildingLevel(int type) const {
    if (m_data == nullptr) return 0;
    for (int id : m_buildings) {
        const SEmpireBuildingSetting* row = FindRow(GetDataTable<SEmpireBuildingTable>(*m_data).Map, id);
        if (row != nullptr && row->Type == type) return row->Level;
    }
    // Level 0 stands for not owned, which lets CanBuild treat the first level as the step from 0
    // to 1.
    return 0;
}

const SEmpireBuildingSetting* CEntityEmpire::FindBuildingRow(int type, int level) const {
    if (m_data == nullptr) return nullptr;
    for (const auto& [id, row] : GetDataTable<SEmpireBuildingTable>(*m_data).Map)
        if (row->Type == type && row->Level == level) return row;
    return nullptr;
}

bool CEntityEmpire::CanBuild(int type, int level) const {
    const SEmpireBuildingSetting* row = FindBuildingRow(type, level);
    // Levels are built one after the other: with level 1 owned, 2 can be built but 3 cannot.
    if (row == nullptr || GetBuildingLevel(type) != level - 1 || row->ReqCityNum > CountUnlockedCities())
        return false;
    // The required row is met by its type at its level or higher: an
    // upgraded castle still meets the rows that asked for its first level.
    if (row->ReqBuildingId != 0) {
        const SEmpireBuildingSetting* required =
            FindRow(GetDataTable<SEmpireBuildingTable>(*m_data).Map, row->ReqBuildingId);
        if (required == nullptr || GetBuildingLevel(required->Type) < required->Level) return false;
    }
    return m_host->GetGold() >= row->CostGold;
}

bool CEntityEmpire::Build(int type, int level) {
    if (!CanBuild(type, level)) return false;
    const SEmpireBuildingSetting* row = FindBuildingRow(type, level);
    if (!m_host->PayGold(row->CostGold)) return false;
    const auto& table = GetDataTable<SEmpireBuildingTable>(*m_data).Map;
    // An upgrade replaces the old id in its place, which keeps one building per Type. The row
    // lookup cannot fail, because Load drops ids without a row.
    const auto owned = std::find_if(m_buildings.begin(), m_buildings.end(),
                                    [&](int id) { return FindRow(table, id)->Type == type; });
    if (owned != m_buildings.end()) {
        *owned = row->Id;
    } else {
        m_buildings.push_back(row->Id);
    }
    return true;
}

bool CEntityEmpire::Build(int buildingId) {
    const SEmpireBuildingSetting* row =
        m_data != nullptr ? FindRow(GetDataTable<SEmpireBuildingTable>(*m_data).Map, buildingId) : nullptr;
    return row != nullptr && Build(row->Type, row->Level);
}

bool CEntityEmpire::IsWonderHeld(const SEmpireWonderSetting& wonder) const {
    const SEmpireProvinceSetting* province =
        FindRow(GetDataTable<SEmpireProvinceTable>(*m_data).Map, wonder.ProvinceId);
    // A wonder works while every city of its province is owned and not invaded. One invaded city
    // suspends it until that city is freed.
    if (province == nullptr || province->CityIds.empty()) return false;
    return std::all_of(province->CityIds.begin(), province->CityIds.end(), [this](int id) {
        const auto city = m_cities.find(id);
        return city != m_cities.end() && city->second.invasioncountryid() == 0;
    });
}

// Counts how often the effect appears over all wonders held, so two wonders with the same effect
// add up.
int CEntityEmpire::CountWonderEffect(int effectId) const {
    if (m_data == nullptr) return 0;
    int count = 0;
    for (const SEmpireWonderSetting* wonder : GetDataTable<SEmpireWonderTable>(*m_data).List) {
        if (IsWonderHeld(*wonder))
            count +=
                static_cast<int>(std::count(wonder->EffectIds.begin(), wonder->EffectIds.end(), effectId));
    }
    return count;
}

void CEntityEmpire::GetBattleBuffIds(std::vector<int>& out, int stageId) const {
    out.clear();
    if (m_data == nullptr) return;
    for (const SEmpireWonderSetting* wonder : GetDataTable<SEmpireWonderTable>(*m_data).List) {
        if (IsWonderHeld(*wonder)) out.insert(out.end(), wonder->BuffIds.begin(), wonder->BuffIds.end());
    }
    const SStageSetting* stage = FindRow(GetDataTable<SStageTable>(*m_data).Map, stageId);
    const SChapterSetting* chapter =
        stage != nullptr ? FindRow(GetDataTable<SChapterTable>(*m_data).Map, stage->ChapterId) : nullptr;
    // The score's buffs join in for stages of an invasion chapter. An unknown stage leaves the
    // wonders' buffs alone in the list.
    if (chapter != nullptr && chapter->Type == kInvasionChapter)
        GetInvasionBuffIds(*m_data, m_host->GetInvasionScore(), out);
}

void CEntityEmpire::RecomputeIncome() {
    int64_t gold = 0;
    if (m_data != nullptr) {
        // Each free city yields its country's income.
        for (const auto& [id, city] : m_cities) {
            const SEmpireCountrySetting* country =
                FindRow(GetDataTable<SEmpireCountryTable>(*m_data).Map, CityRow(id)->CountryId);
            if (country != nullptr && city.invasioncountryid() == 0) gold += country->Income;
        }
    }
    // Each effect adds 10 percent to the sum. An income of 2000 with two effects becomes 2000 *
    // 120 / 100 = 2400.
    gold = gold * (100 + 10 * CountWonderEffect(kWonderMoreGold)) / 100;
    // The cap also makes the value fit an int after the sum in 64 bits.
    m_goldIncome = static_cast<int>(std::min<int64_t>(gold, 9999999));
}

// Pays the income worked out last and moves the deadline to the next midnight. An income of zero
// uses up the day as well. While the server's time is unknown nothing is paid.
bool CEntityEmpire::CollectGold() {
    const int64_t now = m_host->GetServerTime();
    if (now <= 0 || now < m_goldCollectTime) return false;
    if (m_goldIncome > 0) {
        SBag bag;
        bag.AddByType(kGoldType, m_goldIncome);
        m_host->Grant(bag);
    }
    m_goldCollectTime = NextMidnight(now);
    return true;
}

int CEntityEmpire::Refresh() {
    const int64_t now = m_host->GetServerTime();
    // Both sides are cut to 32 bits in the same way, so they can be compared. The invasions
    // advance once when the day differs, however many days have passed in between.
    if (now > 0 && m_data != nullptr && static_cast<int32_t>(DayStart(now)) != m_lastRefreshTime) {
        m_lastRefreshTime = static_cast<int32_t>(DayStart(now));
        // Spreads before a new invasion starts, so the new one does not grow a second time on its
        // first day.
        SpreadInvasions();
        // New invasions count roots, so one growing invasion does not block the rest.
        StartInvasion();
    }
    // The trade shop's offer is the item bank's, kept with the corps.
    m_host->RefreshEmpireTrade(now);
    RecomputeIncome();
    return CountInvadedCities();
}

// Tells whether the refresh met a new day by comparing the stored day before and after it.
bool CEntityEmpire::CheckInvasionDay() {
    const int32_t day = m_lastRefreshTime;
    Refresh();
    return m_lastRefreshTime != day;
}

void CEntityEmpire::RefreshTimedContent(bool forced) {
    RegenerateTasks(forced);
    // Needed even after RegenerateTasks, which returns early without touching the events when its
    // deadline has not come.
    RefreshEvents();
}

// The position is held in memory only, and Clear, and so each Load, forgets it.
void CEntityEmpire::SaveCameraPosition(float x, float y, float zoom) {
    m_cameraSaved = true;
    m_cameraX = x;
    m_cameraY = y;
    m_cameraZoom = zoom;
}

bool CEntityEmpire::GetSavedCamera(float& x, float& y, float& zoom) const {
    // The caller's values are left untouched when no position was saved.
    if (!m_cameraSaved) return false;
    x = m_cameraX;
    y = m_cameraY;
    zoom = m_cameraZoom;
    return true;
}

// ---- Trade shop ----

namespace {

// Writes the item bank's trade shop back into the record.
void KeepEmpireTrade(const CItemBank& items, pb::ItemBankArgs& bank) {
    pb::ItemBankArgs saved;
    items.Save(&saved);
    // Just the two trade fields are copied back. The rest of the record stays as it is and is not
    // replaced by what the temporary bank would write.
    bank.set_empiretradeitemrefreshtime(saved.empiretradeitemrefreshtime());
    *bank.mutable_empiretradeiteminfos() = saved.empiretradeiteminfos();
}

}  // namespace

// Works on a temporary bank filled from the record. The record changes only when the offer was
// really renewed; an unknown time or a refused refresh leaves it as it was.
bool RefreshEmpireTradeStock(const CDataSystem& data, int64_t now, pb::ItemBankArgs& bank) {
    if (now <= 0) return false;
    CItemBank items(&data);
    items.Load(bank);
    if (!items.RefreshEmpireTrade(now)) return false;
    KeepEmpireTrade(items, bank);
    return true;
}

// Takes from the offer in the same way, through a temporary bank. A refused purchase returns false
// before anything is written back.
bool TakeEmpireTradeItem(pb::ItemBankArgs& bank, int offerId, int count) {
    CItemBank items;
    items.Load(bank);
    if (!items.BuyEmpireTrade(offerId, count)) return false;
    KeepEmpireTrade(items, bank);
    return true;
}
