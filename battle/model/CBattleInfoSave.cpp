// Writing the model back into a battle record: fields equal to their
// defaults are left out.
#include <vector>

#include "CBattleFile.h"
#include "Game.pb.h"
#include "data/ConquestTables.h"
#include "data/ExpeditionTables.h"
#include "model/CBattleInfo.h"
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

// Appends to the entries already there, in ascending key order, and writes pairs with a value of 0
// as well.
void SaveCache(const std::map<int, int>& cache, google::protobuf::RepeatedPtrField<pb::IntIntArgs>* entries) {
    for (const auto& [key, value] : cache) {
        pb::IntIntArgs* entry = entries->Add();
        entry->set_value1(key);
        entry->set_value2(value);
    }
}

}  // namespace

// The values a battle keeps also once it has ended.
void CBattleInfo::SaveHead(pb::BattleArgs* args) const {
    // An editor save carries no seeds. In play the game seed is written even when 0, the root seed
    // only when set.
    if (!IsEditorMode()) {
        args->set_gameseed(static_cast<int>(m_random.seed));
        if (m_rootSeed != 0) args->set_rootseed(m_rootSeed);
    }
    if (m_isCutting) args->set_iscutting(true);
    if (m_version != 0) args->set_version(m_version);
    if (m_gameMode != 0) args->set_gamemode(m_gameMode);
    if (m_domain != 0) args->set_domain(m_domain);
    // The default is 1, not 0, so a difficulty of 0 is written and 1 is left out.
    if (m_difficulty != 1) args->set_difficulty(m_difficulty);
    // Both visibility flags default to true, so only false is recorded.
    if (!m_assetVisible) args->set_assetvisible(false);
    if (!m_autoVisible) args->set_autovisible(false);
    if (m_shortRange != 0) args->set_shortrange(m_shortRange);
    if (m_winningMovieId != 0) args->set_winningmovieid(m_winningMovieId);
    if (m_failingMovieId != 0) args->set_failingmovieid(m_failingMovieId);
    if (m_status != 0) args->set_status(m_status);
}

// Plain values are written directly, while factions, areas, troops' legions, events and the like
// write their own records through SaveToArgs. Lists are appended with add calls and unset defaults
// are not cleared, so args has to arrive empty or old entries and values would remain.
void CBattleInfo::SaveBody(pb::BattleArgs* args) const {
    const bool editor = IsEditorMode();
    if (m_mapId != 0) args->set_mapid(m_mapId);
    if (!m_documentPath.empty()) args->set_documentpath(m_documentPath);
    if (!m_templatePath.empty()) args->set_templatepath(m_templatePath);
    // A template path a reload would refuse leaves the cells in the save itself.
    const bool fromTemplate = !m_templatePath.empty() && CBattleFile::IsTemplatePath(m_templatePath);
    if (m_refStageId != 0 && !editor) args->set_refstageid(m_refStageId);
    if (m_score != 0) args->set_score(m_score);
    if (m_defaultBuildingAiOrder != 0) args->set_defaultbuildingaiorder(m_defaultBuildingAiOrder);
    if (m_wonMidway) args->set_wonmidway(true);
    if (m_time != 0) args->set_time(m_time);
    if (m_weather != 0) args->set_weather(m_weather);
    if (m_customData != 0) args->set_customdata(m_customData);
    if (m_coinToFoodRate != 0.0f) args->set_cointofoodrate(m_coinToFoodRate);
    if (m_foodToCoinRate != 0.0f) args->set_foodtocoinrate(m_foodToCoinRate);
    // Taking the mutable rectangle creates it, so the record has one even when all four values are
    // 0.
    pb::RectangleArgs* rect = args->mutable_rect();
    if (m_rect.X != 0) rect->set_x(m_rect.X);
    if (m_rect.Y != 0) rect->set_y(m_rect.Y);
    if (m_rect.Width != 0) rect->set_width(m_rect.Width);
    if (m_rect.Height != 0) rect->set_height(m_rect.Height);

    // Ascending id, whatever the order they came in.
    for (const auto& [id, faction] : m_factions) faction->SaveToArgs(args->add_factions());
    std::vector<CBattleAreaInfo*> areas;
    GetAssignedAreas(areas);
    for (const CBattleAreaInfo* area : areas) area->SaveToArgs(args->add_areas());
    // Cells are left out only when the template path is one that IsTemplatePath accepts; an empty
    // or refused path writes them all.
    if (!fromTemplate) {
        for (const auto& [id, cell] : m_grids) cell->SaveToArgs(args->add_grids());
    }
    // Here the choice is made node by node through IsTemplate, independent of fromTemplate, and a
    // battle being cut writes no river nodes at all.
    if (!m_isCutting) {
        for (const auto& course : m_riverCourses) {
            if (!course->IsTemplate()) course->SaveToArgs(args->add_battlerivernodes());
        }
    }
    for (const auto& [id, legion] : m_legions) legion->SaveToArgs(args->add_legions());
    for (const auto& [id, legion] : m_aidLegions) legion->SaveToArgs(args->add_aidlegions());
    for (const auto& [id, building] : m_buildings) building->SaveToArgs(args->add_buildings());
    for (const auto& [id, annotation] : m_annotations) {
        // Annotations without content are dropped and will not be in the saved record.
        if (annotation->HasContent()) annotation->SaveToArgs(args->add_annotations());
    }
    for (const auto& passage : m_passages) passage->SaveToArgs(args->add_passages());
    for (const auto& [id, river] : m_rivers) {
        pb::BattleRiverArgs* record = args->add_rivers();
        record->set_id(id);
        // Always present, each coordinate only when not 0.
        pb::PointArgs* center = record->mutable_center();
        if (river->GetPosition().X != 0) center->set_x(river->GetPosition().X);
        if (river->GetPosition().Y != 0) center->set_y(river->GetPosition().Y);
    }
    // Events and goals in ascending id.
    for (const auto& [id, event] : m_events) event->SaveToArgs(args->add_events());
    for (const auto& [id, goal] : m_goals) goal->SaveToArgs(args->add_goals());
    // Only the ids are kept, in list order; null entries are passed over, so later options move
    // up.
    for (const SChallConquestBuffSetting* option : m_challengeOptions) {
        if (option != nullptr) args->add_challengeoptionids(option->Id);
    }
    // Relations belong to conquest play: an editor save of a conquest map has none.
    if (GetMode() == EGameMode::kConquest && !editor) {
        for (const auto& relation : m_relations) {
            pb::BattleRelationArgs* record = args->add_relations();
            record->set_afactionid(relation->AFactionId);
            record->set_bfactionid(relation->BFactionId);
            if (relation->Agreement != 0) record->set_agreement(relation->Agreement);
            if (relation->Favor != 0) record->set_favor(relation->Favor);
            if (relation->ExhortedCount != 0) record->set_exhortedcount(relation->ExhortedCount);
            // The default is -100, so a relation made in round 0 is still written.
            if (relation->MadeRound != -100) record->set_maderound(relation->MadeRound);
        }
    }
    if (m_hasCityCaches) args->set_hascitycaches(true);
    // The four caches are written whether or not m_hasCityCaches is set; an empty map adds no
    // entries.
    SaveCache(m_cityFactionCaches, args->mutable_cityfactioncaches());
    SaveCache(m_cityFactionGroupCaches, args->mutable_cityfactiongroupcaches());
    SaveCache(m_cityBorderDistanceCaches, args->mutable_cityborderdistancecaches());
    SaveCache(m_cityCenterDistanceCaches, args->mutable_citycenterdistancecaches());
    for (const auto& item : m_pack.GetAllItems()) {
        // An item with a count of 0 or less is not saved, so it is gone from the pack after a
        // reload.
        if (item->GetCount() <= 0) continue;
        pb::ItemArgs* record = args->add_packitems();
        record->set_id(item->GetItemId());
        record->set_count(item->GetCount());
    }
    std::vector<const CEquipmentInfo*> pieces;
    // The pieces are written in the order GetSortedItems gives.
    m_pack.GetSortedItems(pieces);
    for (const CEquipmentInfo* piece : pieces) piece->SaveToArgs(args->add_packequips());
    for (const SRelic& relic : m_relics) {
        pb::RogueRelicArgs* record = args->add_roguerelics();
        // With a setting linked, its type and level win over the relic's own fields. Without one
        // the relic's own numbers are written, so a relic whose setting is null is still recorded.
        record->set_type(relic.setting != nullptr ? relic.setting->Type : relic.type);
        record->set_level(relic.setting != nullptr ? relic.setting->Level : relic.level);
        record->set_exp(relic.exp);
    }
    if (m_lastLegionId != 0) args->set_lastlegionid(m_lastLegionId);
    // Absent reads as 20, so 0 is written too.
    if (m_maxRound != 20) args->set_maxround(m_maxRound);
    if (m_currentRound != 0) args->set_currentround(m_currentRound);
    if (m_canntChangeLeader) args->set_canntchangeleader(true);
    // The faction is stored by id, not by position; with no current faction the field stays unset.
    if (m_currentFaction != nullptr) args->set_currentfactionid(m_currentFaction->GetId());
    if (m_overRound) args->set_overround(true);
    // The threshold stands in for a test against 0 on a float: a scale of 0.005 counts as unset
    // and is left out. The middle scale below follows the same rule.
    if (m_initedCameraScale > 0.01f) args->set_initedcamerascale(m_initedCameraScale);
    // The cast cuts toward zero, so 12.9 is saved as 12, and -0.7 becomes 0 and is left out.
    // Fractions of the camera position do not survive a save.
    const int cameraX = static_cast<int>(m_initedCameraPos.X);
    const int cameraY = static_cast<int>(m_initedCameraPos.Y);
    // The position is created only when a coordinate is not 0, unlike the rectangle above, which
    // is always present.
    if (cameraX != 0) args->mutable_initedcamerapos()->set_x(cameraX);
    if (cameraY != 0) args->mutable_initedcamerapos()->set_y(cameraY);
    if (m_customMiddleScale > 0.01f) args->set_custommiddlescale(m_customMiddleScale);
    // This tests the mode alone, so the host writes its strategy in an editor save of a conquest
    // too, where the relations are left out.
    if (GetMode() == EGameMode::kConquest) m_host.SaveStrategy(args);
}

// An ended battle is reduced to its head, which includes the status itself; factions, areas,
// legions and the pack are not written.
void CBattleInfo::SaveToArgs(pb::BattleArgs* args) const {
    SaveHead(args);
    if (m_status != kStatusEnded) SaveBody(args);
}
