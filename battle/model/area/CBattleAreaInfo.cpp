/*
 * Holds one area's state and passes changes on to the objects linked to it. LoadFromArgs and
 * SaveToArgs move the state from and to a record, SetFactionId carries a change of owner to the
 * garrison and the battle's city caches, and Refresh spreads a redraw to cells, legion, building
 * and neighbours before it plays the queued movies. Cells, the standing legion and the building
 * are plain links that may be empty, while sub-legions and waiting movies are owned. Buff results
 * write to the props, which can be saved with SnapshotProps and put back with RestoreProps.
 */
#include "model/area/CBattleAreaInfo.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Game.pb.h"
#include "base/knLog.h"
#include "data/ConquestTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/CMovieInfo.h"
#include "model/BattleDebugText.h"
#include "model/CBattleInfo.h"
#include "model/CBattlePatchList.h"
#include "model/IBattleDisplay.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

const SCitySetting* FindCity(const CDataSystem& data, int id) {
    const auto found = GetDataTable<SCityTable>(data).Map.find(id);
    return found != GetDataTable<SCityTable>(data).Map.end() ? found->second : nullptr;
}

}  // namespace

CBattleAreaInfo::CBattleAreaInfo(CBattleInfo& battle, int id, int cityId)
    : m_battle(battle), m_id(id), m_city(FindCity(battle.GetData(), cityId)) {
    if (IBattleDisplayFactory* displays = battle.GetDisplayFactory(); displays != nullptr) {
        m_display = displays->CreateAreaDisplay(*this);
    }
}

// Cells, legion and building belong to the battle, which unlinks them.
CBattleAreaInfo::~CBattleAreaInfo() {
    // Released by hand while the other members still exist. Left to member destruction, the
    // display would go last, since it is declared first.
    m_display.reset();
    m_subLegions.clear();
    // Keeps the battle from holding a pointer to a deleted area in its dirty objects.
    m_battle.RemoveDirtyObject(this);
}

CBattleAreaInfo* CBattleAreaInfo::Create(CBattleInfo& battle, int id, int cityId) {
    return battle.AddArea(std::make_unique<CBattleAreaInfo>(battle, id, cityId));
}

void CBattleAreaInfo::LoadFromArgs(const pb::BattleAreaArgs& args) {
    const CDataSystem& data = m_battle.GetData();
    m_city = FindCity(data, args.cityid());
    // An unknown city id falls back to city 0. If the table has no city 0 either, m_city stays
    // null, which the other methods test for.
    if (m_city == nullptr) m_city = FindCity(data, 0);
    // Set directly and not through SetFactionId, so loading moves neither a garrison nor the city
    // caches.
    m_factionId = args.factionid();
    m_teamId = args.teamid();
    m_legionDir = args.legiondir();
    m_centerPos = {args.centerpos().x(), args.centerpos().y()};
    m_centerDir = args.centerdir();
    if (m_legion != nullptr) m_legion->Refresh();
    m_status = args.status();
    m_symbol = args.symbol();
    m_primary = args.primary();
    m_isKey = args.iskey();
    m_embattlePrivilege = args.embattleprivilege();
    m_extraBuffId = args.extrabuffid();
    LoadBuffs(args.buffs());
    for (const pb::BattleLegionArgs& record : args.sublegions()) {
        CBattleLegionInfo::CreateSubLegion(*this, record.id())->LoadFromArgs(record, true);
    }
    CDataSystem& items = m_battle.GetData();
    for (int id : args.treasureitemids()) {
        // Ids without an item setting are left out, so a later save does not write them back.
        if (const SItemSetting* item = GetItemSetting(items, id); item != nullptr)
            m_treasureItems.push_back(item);
    }
    // Patches run last, so that they see the area with all of its record applied.
    CBattlePatchList::ApplyArea(m_battle, *this);
}

void CBattleAreaInfo::SaveToArgs(pb::BattleAreaArgs* args) const {
    if (m_id != 0) args->set_id(m_id);
    if (m_city != nullptr && m_city->Id != 0) args->set_cityid(m_city->Id);
    if (m_factionId != 0) args->set_factionid(m_factionId);
    if (m_teamId != 0) args->set_teamid(m_teamId);
    if (m_legionDir != 0) args->set_legiondir(m_legionDir);
    if (m_centerDir != 0) args->set_centerdir(m_centerDir);
    if (m_centerPos.X != 0) args->mutable_centerpos()->set_x(m_centerPos.X);
    if (m_centerPos.Y != 0) args->mutable_centerpos()->set_y(m_centerPos.Y);
    if (m_status != 0) args->set_status(m_status);
    if (m_symbol != 0) args->set_symbol(m_symbol);
    if (m_primary) args->set_primary(true);
    if (m_isKey) args->set_iskey(true);
    // The skipped value is -1 here and not 0, so a privilege of 0 is written to the record.
    if (m_embattlePrivilege != -1) args->set_embattleprivilege(m_embattlePrivilege);
    if (m_extraBuffId != 0) args->set_extrabuffid(m_extraBuffId);
    SaveBuffs(args->mutable_buffs());
    // The map is ordered by id, so the sub-legions are written in ascending id order whatever
    // order they were added in.
    for (const auto& [id, legion] : m_subLegions) legion->SaveToArgs(args->add_sublegions());
    for (const SItemSetting* item : m_treasureItems) args->add_treasureitemids(item->Id);
}

int CBattleAreaInfo::GetCityId() const { return m_city != nullptr ? m_city->Id : 0; }

CBattleFactionInfo* CBattleAreaInfo::GetFaction() const { return m_battle.GetFaction(m_factionId); }

void CBattleAreaInfo::SetFactionId(int id) {
    if (m_factionId == id) {
        return;
    }
    // Stored before the steps below, because GetFaction looks the owner up through this id.
    m_factionId = id;
    // Only a garrison changes sides with its area; another legion standing here keeps its own
    // faction.
    if (m_legion != nullptr && m_legion->IsGarrison() && m_legion->GetFactionId() != id) {
        m_legion->SetFactionId(id);
    }
    if (!m_battle.IsEditorMode() && m_primary && m_city != nullptr && m_battle.HasCityCaches()) {
        // The caches are keyed by city, so only the primary area may write them. An owner id that
        // has no faction object is cached with group 0.
        m_battle.GetCityFactionCaches()[m_city->Id] = id;
        const CBattleFactionInfo* owner = GetFaction();
        m_battle.GetCityFactionGroupCaches()[m_city->Id] = owner != nullptr ? owner->GetGroupId() : 0;
    }
}

CBattleAreaInfo* CBattleAreaInfo::GetCityArea() const {
    // A primary area answers with itself even when it has no city, so this test comes before the
    // city check.
    if (m_primary) {
        return const_cast<CBattleAreaInfo*>(this);
    }
    if (m_city == nullptr) {
        // The area id is part of the key, so each area without a city is traced separately.
        if (m_battle.TraceOnce("cityless " + std::to_string(m_id))) {
            KN_LOG_DEBUG("area %d doesn't belong any city", m_id);
        }
        return nullptr;
    }
    return m_battle.GetPrimaryArea(m_city->Id);
}

// Finds the stage's conquest first, then the first province in list order that belongs to that
// conquest and lists the city. Only a hit is cached; after a null result the next call searches
// again.
const SProvinceSetting* CBattleAreaInfo::GetProvinceSetting() {
    if (m_province != nullptr) {
        return m_province;
    }
    const CDataSystem& data = m_battle.GetData();
    const auto stage = GetDataTable<SStageTable>(data).Map.find(m_battle.GetRefStageId());
    if (stage == GetDataTable<SStageTable>(data).Map.end() || m_city == nullptr) {
        return nullptr;
    }
    for (const SProvinceSetting* province : GetDataTable<SProvinceTable>(data).List) {
        if (province->ConquestId != stage->second->ConquestId) continue;
        if (std::find(province->CityIds.begin(), province->CityIds.end(), m_city->Id) !=
            province->CityIds.end()) {
            m_province = province;
            break;
        }
    }
    return m_province;
}

void CBattleAreaInfo::AddCell(CBattleGridInfo* cell) {
    m_cells.push_back(cell);
    Refresh(true);
}

void CBattleAreaInfo::RemoveCell(CBattleGridInfo* cell) {
    // Removes every occurrence of the cell and does nothing to the list when the cell is not in
    // it.
    m_cells.erase(std::remove(m_cells.begin(), m_cells.end(), cell), m_cells.end());
    Refresh(true);
}

CBattleLegionInfo* CBattleAreaInfo::CreateLegion(int troopId) {
    if (m_legion != nullptr) {
        return nullptr;
    }
    CBattleLegionInfo* legion = CBattleLegionInfo::Create(m_battle, 0, false);
    // SetArea sets the link on both sides, so from here on m_legion is the new legion and a second
    // CreateLegion returns null.
    legion->SetArea(this);
    legion->SetFactionId(m_factionId);
    legion->AddTroop(troopId);
    legion->AddTroop(kShipTroop);
    return legion;
}

int CBattleAreaInfo::GetSubLegions(std::vector<CBattleLegionInfo*>& out) const {
    out.clear();
    for (const auto& [id, legion] : m_subLegions) out.push_back(legion.get());
    return static_cast<int>(out.size());
}

void CBattleAreaInfo::AddSubLegion(std::unique_ptr<CBattleLegionInfo> legion) {
    // The id is read before the pointer is moved, so the legion must not be null. An unused id
    // gets an empty slot, which the next line fills; a legion already there is destroyed by the
    // assignment.
    std::unique_ptr<CBattleLegionInfo>& slot = m_subLegions[legion->GetId()];
    if (slot != legion) slot = std::move(legion);
}

std::unique_ptr<CBattleLegionInfo> CBattleAreaInfo::TakeSubLegion(int id) {
    const auto found = m_subLegions.find(id);
    if (found == m_subLegions.end()) return nullptr;
    // Moved out before the entry is erased, since erasing would otherwise destroy the legion. The
    // caller owns it from here.
    std::unique_ptr<CBattleLegionInfo> legion = std::move(found->second);
    m_subLegions.erase(found);
    return legion;
}

void CBattleAreaInfo::AddTreasureItem(const SItemSetting* item) {
    if (item != nullptr) m_treasureItems.push_back(item);
}

void CBattleAreaInfo::Refresh(bool withNeighbors) {
    if (m_display != nullptr) m_display->RequestRefresh();
    for (CBattleGridInfo* cell : m_cells) cell->Refresh();
    if (m_legion != nullptr) m_legion->Refresh();
    if (m_building != nullptr) m_building->Refresh();
    if (withNeighbors) {
        TAreaList neighbors;
        GetNeighborAreasCached(neighbors);
        // Neighbours are refreshed without their own neighbours. Passing true would send the
        // redraw back and forth between adjacent areas without end.
        for (CBattleAreaInfo* neighbor : neighbors) neighbor->Refresh(false);
    }
    while (!m_pendingMovies.empty()) {
        // The movie leaves the queue before it is played, so a Refresh of this area during
        // PlayMovie could not play it twice.
        std::unique_ptr<CMovieInfo> movie = std::move(m_pendingMovies.front());
        m_pendingMovies.pop_front();
        m_battle.GetHost().PlayMovie(std::move(movie));
    }
}

void CBattleAreaInfo::QueueMovie(std::unique_ptr<CMovieInfo> movie) {
    // Skipping is tested when a movie is queued, not when it is played, so movies already waiting
    // are still played by the next Refresh.
    if (movie == nullptr || m_battle.GetHost().IsSkipping()) {
        return;
    }
    m_pendingMovies.push_back(std::move(movie));
}

std::unique_ptr<CMovieInfo> CBattleAreaInfo::TakePendingMovie() {
    if (m_pendingMovies.empty()) {
        return nullptr;
    }
    std::unique_ptr<CMovieInfo> movie = std::move(m_pendingMovies.front());
    m_pendingMovies.pop_front();
    return movie;
}

// The first snapshot holds until RestoreProps. If ExtraCoinIncome is 10 at the first call and 30
// at a second one, the second call changes nothing and the restore brings back 10.
void CBattleAreaInfo::SnapshotProps() {
    if (m_snapshotTaken) {
        return;
    }
    m_propsBackup = m_props;
    if (m_legion != nullptr) m_legion->SnapshotProps();
    if (m_building != nullptr) m_building->SnapshotProps();
    m_snapshotTaken = true;
}

void CBattleAreaInfo::RestoreProps() {
    // Without a snapshot the backup may be empty or outdated, so the props are left alone.
    if (!m_snapshotTaken) {
        return;
    }
    m_props = m_propsBackup;
    if (m_legion != nullptr) m_legion->RestoreProps();
    if (m_building != nullptr) m_building->RestoreProps();
    m_snapshotTaken = false;
}

const IBuffGeneral* CBattleAreaInfo::GetGeneral() const {
    return m_legion != nullptr ? m_legion->GetGeneral() : nullptr;
}

// Permanent means that the setting has both Round and Count at 0. A buff with Round 3 and Count 0
// keeps its instance, as does one whose id has no setting.
void CBattleAreaInfo::ResetBuffState() {
    ClearBuffState();
    const auto& settings = GetBuffDefinitions(m_battle.GetData()).GetBuffs();
    // The ids are gathered first, because removing a buff inside the loop could change m_buffs
    // while it is being walked. The set also makes several instances of one id lead to a single
    // removal.
    std::set<int> permanent;
    for (const auto& buff : m_buffs) {
        const auto found = settings.find(buff->Id);
        if (found != settings.end() && found->second->Round == 0 && found->second->Count == 0) {
            permanent.insert(buff->Id);
        }
    }
    // The base class is named because this class's own RemoveBuff overrides, which take a setting,
    // hide the version that takes an id.
    for (int id : permanent) CBattleBuffableInfo::RemoveBuff(id, false);
    // Emptied after the removals, so nothing they may write to the props is left. The snapshot's
    // backup is not touched.
    m_props = BattleAreaProps();
}

std::string CBattleAreaInfo::GetDebugText() {
    std::string text = "[Area] " + std::to_string(m_id);
    text += FormatBuffState(*this);
    if (!m_terrainTypes.empty()) {
        text += "\n  Terrains=";
        for (std::size_t i = 0; i < m_terrainTypes.size(); ++i) {
            // The comma goes before every id except the first, so types 10000 and 10900 give
            // "10000,10900".
            text += (i == 0 ? "" : ",") + std::to_string(m_terrainTypes[i]->Id);
        }
    }
    text += "\n  Props=BattleAreaProps";
    text += FormatActiveBuffs(*this, this);
    const std::string separator = "\n----------------------------------------\n";
    // An area whose owner id matches no faction has no faction section; a faction without a grade
    // shows grade 0.
    if (CBattleFactionInfo* faction = GetFaction(); faction != nullptr) {
        const SDominanceGradeSetting* grade = faction->GetDominanceGrade();
        text += separator + "[Faction] " + std::to_string(faction->GetId());
        text +=
            "\n  DominanceGrade=" + std::to_string(grade != nullptr ? grade->Id : 0) +
            ", Coin=" + std::to_string(faction->GetCoin()) + "%, Tech=" + std::to_string(faction->GetTech()) +
            ", Food=" + std::to_string(faction->GetFood()) + ", Mana=" + std::to_string(faction->GetMana()) +
            ", Credit=" + std::to_string(faction->GetCredit());
        text += FormatBuffState(*faction);
        text += "\n  Props=Faction";
        text += FormatActiveBuffs(*faction, nullptr);
    }
    if (m_building != nullptr) text += separator + m_building->GetDebugText();
    return text;
}
