/*
 * Finds, reads and summarises saved battles, and tracks the limited-time gift. The mode and id
 * give a file name, the file is parsed into a battle message, and that message fills a panel or
 * decides whether a conquest can be resumed. The gift part keeps its end time in a variable of
 * this file: RefreshLimitTimeGift sets it and shows the badge, and UpdateLimitTimeGiftCountdown
 * then relies on both, so the refresh has to run first. The server clock and the filter for
 * running activities are shared with other builders.
 */
#include "builders/SaveInfoBuilders.h"

#include "CBattleFile.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "GameMode.h"
#include "builders/BuilderTools.h"
#include "data/MapTables.h"
#include "data/RewardTables.h"
#include "data/StageTables.h"
#include "file/knFileUtils.h"
#include "util/StringUtils.h"

namespace PublicMethod {

namespace {

// Both ends are inclusive, as in GetRunningActivities.
constexpr int kGiftLow = 900;
constexpr int kGiftHigh = 999;

// The end of the gift countdown, one for every screen.
int64_t g_giftEnd = 0;

// A mode without a save name stops here before a path is built. False covers a missing name, path
// or loadable file alike.
bool ReadBattleSave(int gameMode, int id, Game::ProtoBuf::BattleArgs& battle) {
    knFileUtils* files = knFileUtils::GetInstance();
    const std::string name = GetBattleSaveName(gameMode, id);
    if (files == nullptr || name.empty()) return false;
    const std::string path = files->GetWritablePath(name);
    // A FIFO, a device or an oversized file in the save's place is refused unread.
    return !path.empty() && CBattleFile::LoadBattle(path, &battle);
}

// Needs a map whose values are pointers, as a missing id is reported as null.
template <class Map>
auto FindRow(const Map& map, int id) -> typename Map::mapped_type {
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

// The flag is that of the first faction marked as player. If no country row matches, the flag
// stays as it was, but the round is still written and the box shown; round 7 reads "07". The
// caller has already checked kernel, its data system and box.
void FillConquestInfo(CKernel* kernel, CElement* box, const Game::ProtoBuf::BattleArgs& battle) {
    int country = 0;
    for (const auto& faction : battle.factions()) {
        if (faction.isplayer()) {
            country = faction.countryid();
            break;
        }
    }
    if (const SCountrySetting* row =
            FindRow(GetDataTable<SCountryTable>(*kernel->GetDataSystem()).Map, country))
        SetCountryFlagImage(FindChild(box, "img_load_country_flag"), row->Flag, true);
    SetRawText(FindChild(box, "lbl_load_cur_round"), Format("%02d", battle.currentround()));
    box->SetVisible(true);
}

// An unknown stage returns before the box is made visible, so it stays hidden as ShowSavedGameInfo
// left it. Chapter and stage are shown by their index, not by their id.
void FillCampaignInfo(CKernel* kernel, CElement* box, const Game::ProtoBuf::BattleArgs& battle) {
    CDataSystem* data = kernel->GetDataSystem();
    const SStageSetting* stage = FindRow(GetDataTable<SStageTable>(*data).Map, battle.refstageid());
    if (stage == nullptr) return;
    SetImageOf(box, "img_load_chapter_id",
               Format("ui_ico_vesk_%d.png", GetChapterIndex(*data, stage->ChapterId)));
    SetRawText(FindChild(box, "lbl_load_stage_id"), Format("%02d", GetStageIndex(*data, stage->Id)));
    box->SetVisible(true);
    // The stage's Style numbers its load icon.
    SetImageOf(
        box, "img_load_ico",
        stage->Style == 1 ? std::string("ui_ico_load.png") : Format("ui_ico_load_%d.png", stage->Style));
}

}  // namespace

// The campaign has one save for all ids, so id is ignored there; conquest 12 gets
// "conquest12.sav". Other modes get an empty name, which callers take as "no save".
std::string GetBattleSaveName(int gameMode, int id) {
    if (GameModeFromInt(gameMode) == EGameMode::kCampaign) return "campaign.sav";
    if (GameModeFromInt(gameMode) == EGameMode::kConquest) return Format("conquest%d.sav", id);
    return {};
}

// Tests only that the file is there; it may still fail to load.
bool HasBattleSaveFile(int gameMode, int id) {
    knFileUtils* files = knFileUtils::GetInstance();
    const std::string name = GetBattleSaveName(gameMode, id);
    return files != nullptr && !name.empty() && files->IsFileExist(files->GetWritablePath(name));
}

// The ids 1 to 10 and 6000001 are reserved, while 0 and 11 are not. A reserved conquest shows no
// save details and counts as unusable in IsConquestSaveUnusable.
bool IsReservedConquestId(int id) { return id != 0 && ((id >= 1 && id <= 10) || id == 6000001); }

// The panel's visibility follows the existence of the file, not its content. Both boxes are hidden
// before anything is read, so a save that fails to load leaves the panel visible with neither box.
void ShowSavedGameInfo(CKernel* kernel, CElement* panel, int gameMode, int id) {
    if (panel == nullptr) return;
    const bool exists = HasBattleSaveFile(gameMode, id);
    panel->SetVisible(exists);
    if (!exists || kernel == nullptr || kernel->GetDataSystem() == nullptr) return;
    CElement* campaign = FindChild(panel, "gbox_campaign_load_info");
    CElement* conquest = FindChild(panel, "gbox_conquest_load_info");
    if (campaign != nullptr) campaign->SetVisible(false);
    if (conquest != nullptr) conquest->SetVisible(false);
    if (IsReservedConquestId(id)) return;
    Game::ProtoBuf::BattleArgs battle;
    if (GameModeFromInt(gameMode) == EGameMode::kConquest && conquest != nullptr &&
        ReadBattleSave(gameMode, id, battle)) {
        FillConquestInfo(kernel, conquest, battle);
    } else if (GameModeFromInt(gameMode) == EGameMode::kCampaign && campaign != nullptr &&
               ReadBattleSave(gameMode, id, battle)) {
        FillCampaignInfo(kernel, campaign, battle);
    }
}

// True also when there is no file at all; modes other than conquest give false. The file is parsed
// only after the cheap tests, and a save that loads must still have factions, areas, goals and a
// round of at least 1.
bool IsConquestSaveUnusable(CKernel* /*kernel*/, int gameMode, int conquestId) {
    if (GameModeFromInt(gameMode) != EGameMode::kConquest) return false;
    if (!HasBattleSaveFile(gameMode, conquestId) || IsReservedConquestId(conquestId)) return true;
    Game::ProtoBuf::BattleArgs battle;
    if (!ReadBattleSave(gameMode, conquestId, battle)) return true;
    return battle.factions_size() <= 0 || battle.areas_size() <= 0 || battle.goals_size() <= 0 ||
           battle.currentround() <= 0;
}

// Flag 5 becomes "flags.flag_s_5.png" when small and "flags.flag_5.png" otherwise; a picture that
// does not exist is replaced by the demo flag.
void SetCountryFlagImage(CElement* image, int flag, bool small) {
    if (image == nullptr) return;
    const std::string name = Format(small ? "flags.flag_s_%d.png" : "flags.flag_%d.png", flag);
    SetImageName(image, HasImage(name) ? name : std::string(kDemoFlagImage));
}

int64_t GetServerNow(CKernel* kernel) {
    return kernel != nullptr ? static_cast<int64_t>(kernel->GetCurrentTime()) : 0;
}

// Appends to out without clearing it, and the result tells whether out holds anything, so callers
// should pass an empty vector. The end time is inclusive: an activity ending at 1000 still runs at
// 1000 and is dropped at 1001.
bool GetRunningActivities(CKernel* kernel, int low, int high, std::vector<IActivities::SRecord>& out) {
    auto* activities =
        kernel != nullptr ? dynamic_cast<IActivities*>(kernel->GetEntity("Activity")) : nullptr;
    if (activities == nullptr) return false;
    std::vector<IActivities::SRecord> active;
    activities->CollectActivities(low, high, active);
    const int64_t now = GetServerNow(kernel);
    for (const IActivities::SRecord& record : active) {
        if (record.code >= low && record.code <= high && record.startTime <= now && now <= record.endTime)
            out.push_back(record);
    }
    return !out.empty();
}

// The badge is hidden first, so each early return leaves it off. Only the first running activity
// is considered, and the badge needs a gift row whose Type equals its code.
void RefreshLimitTimeGift(CKernel* kernel, CElement* panel) {
    CElement* badge = FindChild(panel, "gbox_limit_time_gift");
    if (badge != nullptr) badge->SetVisible(false);
    if (kernel == nullptr || !kernel->IsSynchronised() || kernel->GetDataSystem() == nullptr) return;
    std::vector<IActivities::SRecord> running;
    if (!GetRunningActivities(kernel, kGiftLow, kGiftHigh, running)) return;
    const IActivities::SRecord& first = running.front();
    bool any = false;
    for (const auto& [id, gift] : GetDataTable<SLimitTimeGetGiftTable>(*kernel->GetDataSystem()).Map) {
        if (gift->Type == first.code) any = true;
    }
    if (any && badge != nullptr) badge->SetVisible(true);
    g_giftEnd = first.endTime;
}

// Works only while the badge is visible. The label is emptied before each update, so it goes blank
// once the end has passed; with the end at 5000 and now at 4940, 60 seconds are formatted.
void UpdateLimitTimeGiftCountdown(CKernel* kernel, CElement* panel) {
    const CElement* badge = FindChild(panel, "gbox_limit_time_gift");
    if (kernel == nullptr || !kernel->IsSynchronised() || badge == nullptr || !badge->IsVisible()) return;
    CElement* label = FindChild(panel, "lbl_limit_time_gift");
    SetRawText(label, "");
    const int64_t now = GetServerNow(kernel);
    if (g_giftEnd >= now) SetRawText(label, FormatClock(static_cast<int>(g_giftEnd - now)));
}

}  // namespace PublicMethod
