// Building the model from a battle record, the set-up after loading and the
// second-phase set-up of play.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Game.pb.h"
#include "base/knLog.h"
#include "data/ConquestTables.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "defs/CRiverDefinitions.h"
#include "model/BattleRecordLimits.h"
#include "model/CBattleInfo.h"
#include "model/CBattlePatchList.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAnnotationInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/area/CBattlePassageInfo.h"
#include "model/area/CBattleRiverInfo.h"
#include "model/area/CBattleRiverNodeInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

// Host variable with a seed for the next battle whose record has none. 0 means empty, and
// SeedFromArgs writes 0 back once it has used the value.
constexpr const char* kLastRootSeed = "LastRootSeed";
// A relic's row id is this base + type x 100 + level, so type 2 at level 3 is looked up as
// 5550203.
constexpr int kRelicKeyBase = 5550000;
// Maps larger than four times their cells plus this many go without an index.
constexpr int64_t kIndexedCellSlack = 4096;

using TCourse = std::vector<CBattleRiverNodeInfo::SNode>;

// Courses ordered node by node, so that a record's own course is found among
// the template's in log time.
struct CourseOrder {
    // A course that is the beginning of a longer one sorts before it. Two courses count as equal
    // only when they have the same length and every node matches in X, Y and W.
    bool operator()(const TCourse& a, const TCourse& b) const {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](const CBattleRiverNodeInfo::SNode& x, const CBattleRiverNodeInfo::SNode& y) {
                return std::tie(x.X, x.Y, x.W) < std::tie(y.X, y.Y, y.W);
            });
    }
};

// A fresh seed from two draws of the C library generator: b + a x 100000,
// taken modulo 2^32 so that no signed value overflows.
uint32_t DrawFreshSeed(IBattleHost& host) {
    // Separate statements fix the order of the two draws, which the operands of a single
    // expression would not. With a = 2 and b = 5 the seed is 200005; with both at 32767 it is
    // 3276732767, too large for a signed int but still within 32 unsigned bits.
    const uint32_t a = static_cast<uint32_t>(host.RandRange(1, 32767));
    const uint32_t b = static_cast<uint32_t>(host.RandRange(1, 32767));
    return b + a * 100000u;
}

// The rectangle is half open: X = 10 with Width = 5 takes columns 10 to 14, and a width or height
// of 0 takes nothing. The sums are made in 64 bits because X + Width can pass the int range.
bool InsideRect(const CBattleInfo::SRect& rect, int column, int row) {
    return column >= rect.X && static_cast<int64_t>(column) < static_cast<int64_t>(rect.X) + rect.Width &&
           row >= rect.Y && static_cast<int64_t>(row) < static_cast<int64_t>(rect.Y) + rect.Height;
}

// A key that occurs twice keeps its last value, and keys already in the cache but absent from the
// entries stay as they were.
void CopyCache(const google::protobuf::RepeatedPtrField<pb::IntIntArgs>& entries, std::map<int, int>* cache) {
    for (const pb::IntIntArgs& entry : entries) (*cache)[entry.value1()] = entry.value2();
}

}  // namespace

// Without a template path the cells are the record's own; with one they come from the template
// alone and the record's grids are not read. The courses argument receives a copy of the
// template's river courses for BuildRecordCourses to compare against. A template that cannot be
// read adds no cells, and the build still goes on.
void CBattleInfo::BuildCells(const pb::BattleArgs& args, pb::BattleArgs* courses) {
    if (m_templatePath.empty()) {
        for (const pb::BattleGridArgs& record : args.grids()) {
            CBattleGridInfo::Create(*this, record.id())->LoadFromArgs(record);
        }
        return;
    }
    pb::BattleArgs tmpl;
    if (!m_host.LoadTemplate(m_templatePath, &tmpl)) {
        KN_LOG_WARNING("Battle: template %s cannot be read", m_templatePath.c_str());
        return;
    }
    const int cols = GetGridCols();
    for (const pb::BattleGridArgs& record : tmpl.grids()) {
        const int id = record.id();
        // Cell ids run row by row: with 100 columns, id 250 is column 50 of row 2. Without a
        // column count the id itself serves as the column of row 0, which avoids a division by
        // zero.
        const int column = cols > 0 ? id % cols : id;
        const int row = cols > 0 ? id / cols : 0;
        if (InsideRect(m_rect, column, row)) {
            CBattleGridInfo::Create(*this, id)->LoadFromArgs(record);
        }
    }
    for (const pb::BattleAnnotationArgs& record : tmpl.annotations()) {
        // The cells have to exist by now. An annotation whose cell lies outside the battle
        // rectangle finds none and is dropped.
        if (CBattleGridInfo* cell = GetGrid(record.gridid()); cell != nullptr) {
            CBattleAnnotationInfo::Create(*this, *cell)->LoadFromArgs(record);
        }
    }
    const SBattlePixelRect pixels = GetPixelRect();
    for (const pb::BattleRiverNodeArgs& record : tmpl.battlerivernodes()) {
        *courses->add_battlerivernodes() = record;
        // The course is made before it is judged because its box is read from the built object.
        // Its copy stays in the courses list even if it is removed below, so an equal course in
        // the record is not built either.
        CBattleRiverNodeInfo* course = CBattleRiverNodeInfo::Create(*this, true, record);
        const CBattleRiverNodeInfo::SBox& box = course->GetBox();
        if (pixels.IsOutside(box.left, box.top, box.right, box.bottom)) RemoveRiverCourse(course);
    }
}

// The seed of the record, else the one the last battle left, else a fresh one.
void CBattleInfo::SeedFromArgs(const pb::BattleArgs& args) {
    uint32_t seed = static_cast<uint32_t>(args.gameseed());
    if (seed == 0) {
        if (const int last = m_host.GetIntVariable(kLastRootSeed); last != 0) {
            seed = static_cast<uint32_t>(last);
            // Clearing the variable lets a left-over seed serve one battle only; the next one
            // without a seed draws afresh unless a new value has been stored.
            m_host.SetIntVariable(kLastRootSeed, 0);
        } else {
            seed = DrawFreshSeed(m_host);
        }
    }
    // The generator runs on the seed chosen above, while the root seed prefers the record's own
    // value, so the two can differ: gameseed 7 with rootseed 3 gives a generator seed of 7 and a
    // root seed of 3.
    m_random.seed = seed;
    m_random.bias = 0;
    m_rootSeed = args.rootseed() != 0 ? args.rootseed() : static_cast<int>(seed);
}

// Returns false when the map is unknown or the limits refuse the record. BuildFromArgs calls it
// before making any faction, area or cell, so a refused record adds none of them, although the
// fields assigned before the failing check have already changed.
bool CBattleInfo::LoadBattleValues(const pb::BattleArgs& args) {
    CDataSystem& data = GetData();
    m_isCutting = false;
    m_version = args.version();
    m_gameMode = args.gamemode();
    m_domain = args.domain();
    m_assetVisible = args.assetvisible();
    m_autoVisible = args.autovisible();
    m_difficulty = args.difficulty();
    m_shortRange = args.shortrange();
    m_winningMovieId = args.winningmovieid();
    m_failingMovieId = args.failingmovieid();
    m_mapId = args.mapid();
    const auto map = GetDataTable<SMapTable>(data).Map.find(m_mapId);
    m_map = map != GetDataTable<SMapTable>(data).Map.end() ? map->second : nullptr;
    // A table row that holds a null pointer is treated like a missing one. The limits check below
    // dereferences the map, so this test has to come first.
    if (m_map == nullptr) {
        KN_LOG_ERROR("Battle: map %d is unknown: the battle cannot load", m_mapId);
        return false;
    }
    if (std::string reason; !BattleRecordLimits::Check(args, *m_map, reason)) {
        KN_LOG_ERROR("Battle: refused: %s", reason.c_str());
        return false;
    }
    m_documentPath = args.documentpath();
    m_templatePath = args.templatepath();
    m_refStageId = args.refstageid();
    m_score = args.score();
    m_wonMidway = args.wonmidway();
    m_coinToFoodRate = args.cointofoodrate();
    m_foodToCoinRate = args.foodtocoinrate();
    m_defaultBuildingAiOrder = args.defaultbuildingaiorder();
    m_rect = {args.rect().x(), args.rect().y(), args.rect().width(), args.rect().height()};
    return true;
}

// Factions all made first, then each entry loaded into the faction of its id.
void CBattleInfo::BuildFactionsAndAreas(const pb::BattleArgs& args) {
    for (const pb::BattleFactionArgs& record : args.factions())
        CBattleFactionInfo::Create(*this, record.id());
    for (int i = 0; i < args.factions_size(); ++i) {
        CBattleFactionInfo* faction = GetFaction(args.factions(i).id());
        faction->LoadFromArgs(args.factions(i));
        // The place in the record becomes the order index, by which FilterFactions sorts when its
        // caller asks for that order.
        faction->SetOrderIndex(i);
    }
    for (const pb::BattleAreaArgs& record : args.areas()) {
        CBattleAreaInfo* area = CBattleAreaInfo::Create(*this, record.id(), record.cityid());
        area->LoadFromArgs(record);
        if (area->IsPrimary() && area->GetCity() != nullptr && area->GetCityId() != 0) {
            SetPrimaryArea(area->GetCityId(), area);
        }
    }
}

// The record's own river courses: those the template already laid are not made twice.
void CBattleInfo::BuildRecordCourses(const pb::BattleArgs& args, const pb::BattleArgs& templateCourses) {
    // Whole node lists are compared, so a course that shares only part of its way with a template
    // course is still made. The set holds template courses only, so two equal courses within the
    // record are both made.
    std::set<TCourse, CourseOrder> remembered;
    for (const pb::BattleRiverNodeArgs& record : templateCourses.battlerivernodes()) {
        remembered.insert(CBattleRiverNodeInfo::NodesOf(record));
    }
    for (const pb::BattleRiverNodeArgs& record : args.battlerivernodes()) {
        if (!remembered.contains(CBattleRiverNodeInfo::NodesOf(record))) {
            CBattleRiverNodeInfo::Create(*this, false, record);
        }
    }
}

// Legions, aid legions, then buildings on existing cells with a known terrain.
void CBattleInfo::BuildLegionsAndBuildings(const pb::BattleArgs& args) {
    for (const pb::BattleLegionArgs& record : args.legions()) {
        CBattleLegionInfo* legion = CBattleLegionInfo::Create(*this, record.id(), false);
        // The legion is created before its record is read, so one whose load fails has to be taken
        // out again.
        if (!legion->LoadFromArgs(record, false)) RemoveLegion(legion->GetId());
    }
    for (const pb::BattleLegionArgs& record : args.aidlegions()) {
        CBattleLegionInfo::Create(*this, record.id(), true)->LoadFromArgs(record, true);
    }
    const auto& terrains = GetDataTable<STerrainTable>(GetData()).Map;
    for (const pb::BattleBuildingArgs& record : args.buildings()) {
        CBattleGridInfo* cell = GetGrid(record.gridid());
        if (cell == nullptr) continue;
        // The patched id is the one tested against the terrain table, so a record id missing from
        // the table can still pass when a patch maps it to a known one.
        const int terrainId = ApplyTypeIdPatches(*this, record.terrainid());
        if (!terrains.contains(terrainId)) continue;
        CBattleBuildingInfo* building = CBattleBuildingInfo::Create(*this, *cell);
        building->LoadFromArgs(record);
        // Whether the building has a setting is known only after its load. Removing it here means
        // that the buildings left by this loop all have one.
        if (building->GetSetting() == nullptr) RemoveBuilding(cell->GetId());
    }
}

// Annotations (replacing the template's on their cell), passages, and the
// river items of known rivers, inside the battle outside the editor.
void CBattleInfo::BuildCellMarks(const pb::BattleArgs& args, bool editor) {
    for (const pb::BattleAnnotationArgs& record : args.annotations()) {
        CBattleGridInfo* cell = GetGrid(record.gridid());
        if (cell == nullptr) continue;
        // Removing first also settles duplicates within the record: of two annotations for one
        // cell, the later one stays.
        RemoveAnnotation(cell->GetId());
        CBattleAnnotationInfo::Create(*this, *cell)->LoadFromArgs(record);
    }
    for (const pb::BattlePassageArgs& record : args.passages()) {
        CBattlePassageInfo::Create(*this, record.srcgridid(), record.targridid())->LoadFromArgs(record);
    }
    for (const pb::BattleRiverArgs& record : args.rivers()) {
        if (CBattleRiverInfo::FindSetting(*this, record.id()) == nullptr) continue;
        CBattleRiverInfo* river = CBattleRiverInfo::Create(*this, record.id());
        river->SetPosition({record.center().x(), record.center().y()});
        // The position has to be set and refreshed before the river is asked whether it lies
        // outside the battle. The editor keeps such rivers.
        river->Refresh();
        if (!editor && river->IsOutsideBattle()) RemoveRiver(river->GetId());
    }
}

// Goals and events with their places in the record, the challenge options
// (an unknown id keeps an empty entry) and the relations of a conquest.
void CBattleInfo::BuildRules(const pb::BattleArgs& args, bool editor) {
    for (int i = 0; i < args.goals_size(); ++i) {
        CBattleGoalInfo* goal = AddGoal(std::make_unique<CBattleGoalInfo>(*this, args.goals(i).id()));
        goal->LoadFromArgs(args.goals(i));
        goal->SetOrderIndex(i);
    }
    for (int i = 0; i < args.events_size(); ++i) {
        CBattleEventInfo* event = CBattleEventInfo::Create(*this, args.events(i).id());
        event->LoadFromArgs(args.events(i));
        event->SetOrderIndex(i);
    }
    const auto& options = GetDataTable<SChallConquestBuffTable>(GetData()).Map;
    for (int id : args.challengeoptionids()) {
        const auto found = options.find(id);
        // The null entry keeps the options aligned with the ids of the record, so code that walks
        // this list must test each entry.
        m_challengeOptions.push_back(found != options.end() ? found->second : nullptr);
    }
    // Unknown ids count too: a record with a single id that matches no row still sets this flag.
    m_hasChallengeOptions = !m_challengeOptions.empty();
    // Relations are read only for a conquest outside the editor. Rules meant for other modes have
    // to be added above this return.
    if (GetMode() != EGameMode::kConquest || editor) return;
    for (const pb::BattleRelationArgs& record : args.relations()) {
        // Looking for the pair first means that one which is already related, or listed twice, is
        // updated and not created again; the last entry wins. A pair for which CreateRelation
        // gives null is skipped.
        SBattleRelation* relation = FindRelation(record.afactionid(), record.bfactionid());
        if (relation == nullptr) relation = CreateRelation(record.afactionid(), record.bfactionid());
        if (relation != nullptr) {
            relation->Agreement = record.agreement();
            relation->Favor = record.favor();
            relation->MadeRound = record.maderound();
            relation->ExhortedCount = record.exhortedcount();
        }
    }
}

// City caches, the pack and the rogue relics.
void CBattleInfo::LoadHoldings(const pb::BattleArgs& args) {
    CDataSystem& data = GetData();
    m_hasCityCaches = args.hascitycaches();
    CopyCache(args.cityfactioncaches(), &m_cityFactionCaches);
    CopyCache(args.cityfactiongroupcaches(), &m_cityFactionGroupCaches);
    CopyCache(args.cityborderdistancecaches(), &m_cityBorderDistanceCaches);
    CopyCache(args.citycenterdistancecaches(), &m_cityCenterDistanceCaches);
    for (const pb::ItemArgs& record : args.packitems()) {
        const SItemSetting* item = FindRow(GetDataTable<SItemTable>(data).Map, record.id());
        if (item == nullptr) {
            KN_LOG_WARNING("Battle: pack item %d has no item row; dropped", record.id());
            continue;
        }
        m_pack.SetItemCount(item, record.count());
    }
    for (const pb::EquipmentArgs& record : args.packequips()) {
        if (m_pack.AddEquipmentRecord(data, record) == nullptr)
            KN_LOG_WARNING("Battle: pack piece %d has no equipment row; dropped", record.id());
    }
    const auto& relics = GetDataTable<SRogueRelicTable>(data).Map;
    for (const pb::RogueRelicArgs& record : args.roguerelics()) {
        // The key is computed in 64 bits because type and level come straight from the record. One
        // outside the int range counts as unknown, where a narrowing cast could land on some other
        // relic's row.
        const int64_t key = kRelicKeyBase + static_cast<int64_t>(record.type()) * 100 + record.level();
        const auto found =
            key >= INT32_MIN && key <= INT32_MAX ? relics.find(static_cast<int>(key)) : relics.end();
        // A relic without a row stays in the list with a null setting and its type, level and
        // experience intact, so readers must test the setting.
        m_relics.push_back(
            {found != relics.end() ? found->second : nullptr, record.type(), record.level(), record.exp()});
    }
}

// Rounds, turn state and camera.
void CBattleInfo::LoadTurnState(const pb::BattleArgs& args) {
    m_lastLegionId = args.lastlegionid();
    m_maxRound = args.maxround();
    m_currentRound = args.currentround();
    m_canntChangeLeader = args.canntchangeleader();
    m_previousFaction = nullptr;
    // This needs the factions to be built already. If the id matches none, the current faction is
    // null and RefreshBuffs returns 0 at once.
    m_currentFaction = GetFaction(args.currentfactionid());
    m_status = args.status();
    m_time = args.time();
    SetWeather(args.weather());
    m_customData = args.customdata();
    m_overRound = args.overround();
    m_initedCameraScale = args.initedcamerascale();
    m_initedCameraPos = {static_cast<float>(args.initedcamerapos().x()),
                         static_cast<float>(args.initedcamerapos().y())};
    m_customMiddleScale = args.custommiddlescale();
}

// Builds the model in order of dependence: factions and areas, then cells, then the buildings and
// annotations that stand on cells. It returns false only when LoadBattleValues refuses the record.
// Neighbour links, the player faction and the displays are left to PostLoad, which has to run
// afterwards.
bool CBattleInfo::BuildFromArgs(const pb::BattleArgs& args) {
    // What the build drops is not shown yet: the views are refreshed once, by
    // PostLoad, not once for every dropped legion or building.
    struct SBuildScope {
        bool& flag;
        explicit SBuildScope(bool& building) : flag(building) { flag = true; }
        // The destructor clears the flag on every way out, including the early return for a
        // refused record.
        ~SBuildScope() { flag = false; }
    } scope(m_building);
    const bool editor = IsEditorMode();

    // In the editor the generator and the root seed are left as they are.
    if (!editor) SeedFromArgs(args);
    if (!LoadBattleValues(args)) return false;
    BuildFactionsAndAreas(args);
    // Cells come from the template or the record; areas without one go.
    pb::BattleArgs templateCourses;
    BuildCells(args, &templateCourses);
    RemoveEmptyAreas();
    BuildRecordCourses(args, templateCourses);
    BuildLegionsAndBuildings(args);
    BuildCellMarks(args, editor);
    BuildRules(args, editor);
    LoadHoldings(args);
    LoadTurnState(args);

    // The game strategy's plans, the battle-wide patches, then the battle counts as current.
    m_host.ClearStrategy();
    // Clearing happens in every mode and loading only in a conquest, so a battle of another mode
    // starts without plans.
    if (GetMode() == EGameMode::kConquest) m_host.LoadStrategy(args);
    // The patches run while m_version still holds the record's version. Setting kBuiltVersion
    // before them would overwrite it.
    CBattlePatchList::ApplyBattle(*this);
    m_version = kBuiltVersion;
    return true;
}

// Challenge battles against an invading empire: the invader's country for
// every faction outside the player's group, and the stage's legion presets.
void CBattleInfo::ApplyInvasion() {
    SBattleInvasion invasion;
    if (!m_host.GetInvasion(&invasion)) {
        return;
    }
    // Without a player faction every group counts as outside, so all factions take the invader's
    // country.
    const auto outsidePlayerGroup = [this](int groupId) {
        return m_playerFaction == nullptr || groupId != m_playerFaction->GetGroupId();
    };
    if (invasion.countryId != 0) {
        for (const auto& [id, faction] : m_factions) {
            if (outsidePlayerGroup(faction->GetGroupId())) faction->SetCountryId(invasion.countryId);
        }
    }
    if (invasion.presetIds.empty()) {
        return;
    }
    const auto& presets = GetDataTable<SLegionPresetTable>(GetData()).Map;
    std::size_t next = 0;
    for (const auto& [id, legion] : m_legions) {
        const CBattleFactionInfo* faction = legion->GetFaction();
        // A legion without a faction, or of the player's group, gets no preset and uses up no turn
        // in the rotation.
        if (faction == nullptr || !outsidePlayerGroup(faction->GetGroupId())) continue;
        // Presets are dealt in turn: with ids 7 and 9, three matching legions get 7, 9 and 7. The
        // turn advances even when an id has no row, in which case that legion keeps what it has.
        // The empty list was ruled out above, so the modulo never divides by zero.
        const int presetId = invasion.presetIds[next % invasion.presetIds.size()];
        ++next;
        if (const auto found = presets.find(presetId); found != presets.end()) {
            legion->ApplyPreset(found->second->Data);
        }
    }
}

// Finishes what BuildFromArgs made. The player has to be found before the invasion, which spares
// the player's group, and before the rogue step, which tests for a player. Refresh comes last so
// that it works on the finished state.
void CBattleInfo::PostLoad() {
    // 1. Neighbours and open water, through the cells indexed by id when the
    // map's size is near their count.
    std::vector<CBattleGridInfo*> byId;
    const int64_t mapCells = static_cast<int64_t>(GetGridCols()) * GetGridRows();
    // The index has a slot for each cell of the map, so it is made only when the map is not too
    // sparse: 1000 cells allow a map of up to 1000 x 4 + 4096 = 8096. Beyond that, LinkNeighbors
    // receives an empty vector.
    if (GetGridCols() > 0 && GetGridRows() > 0 &&
        mapCells <= static_cast<int64_t>(m_grids.size()) * 4 + kIndexedCellSlack) {
        byId.assign(static_cast<std::size_t>(mapCells), nullptr);
        for (const auto& [id, cell] : m_grids) {
            // An id outside the map gets no slot; writing it would run past the vector.
            if (id >= 0 && id < mapCells) byId[static_cast<std::size_t>(id)] = cell.get();
        }
    }
    for (const auto& [id, cell] : m_grids) cell->LinkNeighbors(byId);
    m_cellsLinked = true;

    // 2. The player: the last faction in id order that says so.
    m_playerFaction = nullptr;
    for (const auto& [id, faction] : m_factions) {
        if (faction->IsPlayer()) m_playerFaction = faction.get();
    }

    // 3. Challenge battles take the empire's invasion.
    if (GetMode() == EGameMode::kChallenge) ApplyInvasion();

    // 4. A fresh rogue battle is randomised once; the saved player flag keeps
    // a reloaded one as it was.
    if (GetMode() == EGameMode::kRogue && m_host.HasGameController()) {
        if (m_playerFaction == nullptr) RogueRandomize();
        m_host.SetRandomized();
    }

    // 5. Every legion sails with a ship.
    for (const auto& [id, legion] : m_legions) {
        if (legion->GetTroop(1) == nullptr) legion->AddTroop(CBattleLegionInfo::kShipTroop);
    }

    // 6 and 7. Areas from the top of the map down, then every display.
    std::stable_sort(m_areaList.begin(), m_areaList.end(),
                     [](const CBattleAreaInfo* a, const CBattleAreaInfo* b) {
                         // The sort is stable, so areas with the same Y keep their earlier order.
                         // FilterAreas walks this list and returns its results in the same order.
                         return a->GetCenterPos().Y < b->GetCenterPos().Y;
                     });
    Refresh();
}

// Without a player faction only the displays are refreshed. SetPlayerFaction calls this method
// again for each faction it sets, so the EnsureInited calls can reach the same objects more than
// once.
void CBattleInfo::PrepareForPlay() {
    if (m_playerFaction == nullptr) {
        Refresh();
        return;
    }
    for (const auto& [id, faction] : m_factions) faction->EnsureInited();
    for (const auto& [id, building] : m_buildings) building->EnsureInited();
    for (const auto& [id, legion] : m_legions) legion->EnsureInited();
    for (const auto& [id, annotation] : m_annotations) annotation->EnsureInited();
    // The loops walk a copy, so a change to m_areaList while they run cannot invalidate the
    // iteration.
    const std::vector<CBattleAreaInfo*> areas = m_areaList;
    for (CBattleAreaInfo* area : areas) area->RefreshTerrainTypes();
    // A separate loop, so that every area has refreshed its terrain types before the first
    // fortress spreads.
    for (CBattleAreaInfo* area : areas) area->SpreadFortress();
    for (const auto& [id, goal] : m_goals) goal->EnsureInited();
    // The snapshots follow the set-up of the goals, and the host is told once everything else is
    // done.
    SnapshotEvents();
    SnapshotGoals();
    m_host.OnPreparedForPlay();
}
