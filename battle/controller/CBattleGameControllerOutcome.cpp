// The end of a battle: victory, failure, scores, the profile's records and
// the battle's save and process files.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "Game.pb.h"
#include "base/knLog.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "controller/IBattleProfile.h"
#include "data/ConquestTables.h"
#include "data/DataTableAccess.h"
#include "data/EmpireTables.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "defs/CMovieDefinitions.h"
#include "defs/CMovieInfo.h"
#include "file/knAtomicFile.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleLegionInfo.h"
#include "movie/MovieActionFactory.h"
#include "save/BattleSaveNames.h"

namespace {

// The castle's argument that reopens the library.
constexpr int kLibraryReturn = 4;
constexpr int kMomentVictory = 128;
constexpr int kMomentDiplomacy = 256;
constexpr int kLogEliminated = 1;
constexpr int kLogGradeChanged = 30;
constexpr int kLogConquered = 40;
// RecordConquestResult returns early for this stage, so a conquest won on it writes neither a best
// score nor a finish record.
constexpr int kUnsavedStage = 6000001;
constexpr int kConquestAchievements = 2;
constexpr int kBonusRewardType = 6;
// Caps the defeated legions only inside the score formula; the count stored in the finish record
// stays uncapped.
constexpr int kMaxDefeatCount = 500;

// Adds every slot of one bag to another.
void MergeBag(SBag& into, const SBag& from) {
    // Counters and id sets go through AddByType, while IntList and Items are appended as they are,
    // so the same item from both bags stays as two entries. Flag is set once either bag has it.
    for (int type = 0; type < SBag::kCounterTypes; ++type) {
        if (const int amount = from.GetCounter(type); amount != 0) into.AddByType(type, amount);
    }
    for (int type : SBag::kIdSetTypes) {
        for (int id : from.GetIdSet(type)) into.AddByType(type, id);
    }
    into.IntList.insert(into.IntList.end(), from.IntList.begin(), from.IntList.end());
    into.Flag = into.Flag || from.Flag;
    into.Items.insert(into.Items.end(), from.Items.begin(), from.Items.end());
}

void MultiplyBag(SBag& bag, float rate) {
    // The cast cuts the fraction off: 5 at rate 0.5 gives 2, and 1 at 0.5 gives 0. Counters and
    // item counts are scaled; id sets, IntList and Flag keep their values.
    const auto scale = [rate](int value) { return static_cast<int>(static_cast<float>(value) * rate); };
    for (int type = 0; type < SBag::kCounterTypes; ++type) {
        if (bag.GetCounter(type) != 0)
            bag.Counters[static_cast<std::size_t>(type)] =
                scale(bag.Counters[static_cast<std::size_t>(type)]);
    }
    for (SIntTriple& item : bag.Items) item.Count = scale(item.Count);
}

const SStageSetting* FindStage(const CDataSystem* data, int stageId) {
    return data != nullptr ? FindStageById(*data, stageId) : nullptr;
}

const SChapterSetting* FindChapter(const CDataSystem* data, int chapterId) {
    return data != nullptr ? FindChapterById(*data, chapterId) : nullptr;
}

int CountAction(const CBattleFactionInfo* faction, const char* name) {
    return faction != nullptr ? faction->GetActionCount(name) : 0;
}

// The countries the faction conquered, then those of its living vassals.
std::vector<int> ConqueredCountries(const CBattleFactionInfo& faction) {
    // The two lists are joined without comparing their entries. The size of the result feeds the
    // conquest score, and the list itself goes into the finish record.
    std::vector<int> countries = faction.GetConquerCountryIds();
    std::vector<CBattleFactionInfo*> vassals;
    faction.GetAliveSlaveFactions(&vassals);
    for (const CBattleFactionInfo* vassal : vassals) countries.push_back(vassal->GetCountryId());
    return countries;
}

}  // namespace

CMovieInfo* CBattleGameController::GetProcessMovie() {
    // Null means that nothing is being recorded, and the record methods rely on that to skip their
    // work. The movie is created on first use and stays owned by the controller, so callers must
    // not keep or delete the pointer as their own.
    if (!m_recordProcess) return nullptr;
    if (m_processMovie == nullptr) m_processMovie = std::make_unique<CMovieInfo>();
    return m_processMovie.get();
}

CMovieInfo* CBattleGameController::GetReplayMovie() {
    // Uses the same m_processMovie as GetProcessMovie, but depends on the replay flag instead of
    // the recording flag. With both flags set, the two methods return the same movie.
    if (!m_replay) return nullptr;
    if (m_processMovie == nullptr) m_processMovie = std::make_unique<CMovieInfo>();
    return m_processMovie.get();
}

bool CBattleGameController::PlayMovieById(int movieId) {
    const CDataSystem* data = GetData();
    const CMovieInfo* movie = data != nullptr ? GetMovieDefinitions(*data).Find(movieId) : nullptr;
    CBattleInfo* battle = GetBattle();
    if (movie == nullptr || battle == nullptr) return false;
    // The definition belongs to the shared movie table, while the host takes ownership of what it
    // plays, so it gets a clone.
    battle->GetHost().PlayMovie(movie->Clone());
    return true;
}

void CBattleGameController::OpenResultScene(const char* name, const SBag& bag, int flag) {
    if (m_session == nullptr) return;
    // The bag goes first (the screen copies it), then the result kind when given.
    IBattleSession::SScene scene;
    scene.name = name;
    // A negative flag means the screen gets no value at all. OnVictory passes 0 to the conquest
    // screen and OnConquestVictory passes 1, which is how that one screen tells the two cases
    // apart.
    if (flag >= 0) scene.values.push_back(flag);
    scene.hasBag = true;
    scene.bag = bag;
    m_session->OpenScene(scene);
}

// ---- Victory and failure ----

void CBattleGameController::OnVictory(float dt) {
    // Meant to be called again and again with the elapsed time: one call may start the winning
    // movie, later ones wait, and the last one settles the battle. The battle must exist, since
    // the pointer is not tested here.
    CBattleInfo& battle = *GetBattle();
    if (const int movie = battle.GetWinningMovieId(); movie != 0) {
        // Clearing the id first keeps the next call from starting the movie again. Setting the
        // delay to 1 lets that next call go straight to the settlement, so a movie replaces the
        // wait.
        battle.SetWinningMovieId(0);
        PlayMovieById(movie);
        m_victoryDelay = 1.0f;
        return;
    }
    // The call that fills the delay still returns. With dt 0.4 the sum goes 0.4, 0.8, 1.2 and the
    // fourth call settles the battle. ExitBattle sets the delay to 2 beforehand to skip this wait.
    if (m_victoryDelay < 1.0f) {
        m_victoryDelay += dt;
        return;
    }
    m_victoryDelay = 0.0f;
    const EGameMode mode = battle.GetMode();
    const int stageId = battle.GetRefStageId();
    const SStageSetting* stage = FindStage(GetData(), stageId);
    ClearCommands(false);
    CBattleFactionInfo* player = battle.GetPlayerFaction();
    if (player != nullptr) {
        std::vector<CBattleLegionInfo*> legions;
        player->GetLegions(&legions);
        for (CBattleLegionInfo* legion : legions) legion->TriggerBuffs(kMomentVictory, nullptr);
    }
    if (mode == EGameMode::kExpedition && m_profile != nullptr && player != nullptr) {
        // Each general of the player keeps what its legion has left; one no
        // longer on the map has nothing left.
        std::vector<IBattleProfile::SExpeditionGeneral> generals;
        for (const auto& general : player->GetGeneralList()) {
            // Locked generals start at ratio 0 and morale -1, and the loop over the legions below
            // overwrites the entry of each one still leading a legion.
            if (general->Locked) generals.push_back({general->Args.id(), 0.0f, -1});
        }
        std::vector<CBattleLegionInfo*> legions;
        player->GetLegions(&legions);
        for (const CBattleLegionInfo* legion : legions) {
            const int generalId = legion->GetGeneralId();
            if (generalId == 0) continue;
            const int maximum = legion->GetMaxStrength();
            // A legion with 30 of 120 strength gives 0.25. The clamp holds strength above the
            // maximum at 1, and a maximum of zero counts as full instead of dividing by it.
            const float ratio =
                maximum > 0
                    ? std::clamp(static_cast<float>(legion->GetStrength()) / static_cast<float>(maximum),
                                 0.0f, 1.0f)
                    : 1.0f;
            const auto noted = std::find_if(generals.begin(), generals.end(), [generalId](const auto& entry) {
                return entry.generalId == generalId;
            });
            if (noted != generals.end()) {
                noted->strengthRatio = ratio;
                noted->morale = legion->GetMorale();
            } else {
                // A general who leads a legion but was not in the locked list is still reported.
                generals.push_back({generalId, ratio, legion->GetMorale()});
            }
        }
        m_profile->UpdateExpedition(generals, true);
    }
    if (mode != EGameMode::kRogue) {
        // The master goals are marked before ApplyStageRewards, which reads the finished state of
        // the star goals to work out the stars. Rogue battles skip this because their rewards
        // depend on the score alone. The rules get a bare event host here, not the battle's own.
        std::vector<CBattleGoalInfo*> goals;
        battle.GetMasterGoals(&goals);
        IBattleEventHost quiet;
        CBattleEventRules rules(battle, quiet);
        for (const CBattleGoalInfo* goal : goals) rules.AchieveGoal(goal->GetId());
    }
    SBag bag;
    // This call already grants the bag to the profile. From here on the bag serves the result
    // screen, so whatever is added to it later must be applied separately and must not cause the
    // whole bag to be applied again.
    ApplyStageRewards(bag);
    if (stageId > 0 && stage != nullptr && stage->ChapterId > 1 && m_profile != nullptr) {
        const SChapterSetting* chapter = FindChapter(GetData(), stage->ChapterId);
        m_profile->SetChapterTypeFlag(chapter != nullptr && chapter->Type == 1);
    }
    if (player != nullptr) AddConquestLogItem(kLogConquered, GetLogCountryId(*player));
    // Has to run before the status changes: RecordConquestResult accepts only kStatusVictory and
    // would record nothing once the battle is marked as ended.
    RecordConquestResult();
    // The ended status makes the AutoSave below remove the resumable save, and it stops ExitBattle
    // from settling a rogue or arena battle a second time.
    battle.SetStatus(kStatusEnded);
    switch (mode) {
        case EGameMode::kCampaign:
            if (m_session != nullptr) m_session->PostStageAction(1, stageId, 0, 2, 1);
            OpenResultScene("SceneBattleVictory", bag, -1);
            break;
        case EGameMode::kConquest: {
            int conquestId = 0;
            int rank = 0;
            // The rank bonus, the achievements and the challenge rows are given only if the
            // profile's current conquest is the one this stage belongs to. Otherwise the result
            // screen still opens, with the stage rewards alone.
            const bool current = m_profile != nullptr && m_profile->GetCurrentConquest(&conquestId, &rank) &&
                                 stage != nullptr && conquestId == stage->ConquestId;
            if (current) {
                if (m_session != nullptr)
                    m_session->PostStageAction(4, stageId, player != nullptr ? player->GetId() : 0, 2, rank);
                SBag bonus;
                // Rank 0 gives 10, rank 1 gives 20 and rank 2 gives 30. The bonus is applied in a
                // bag of its own, then merged into the other one for display.
                bonus.AddByType(kBonusRewardType, rank * 10 + 10);
                m_profile->ApplyBag(bonus);
                MergeBag(bag, bonus);
                m_profile->UpdateAchievements(kConquestAchievements, rank);
                if (battle.HasChallengeOptions()) GrantChallengeRows(bag);
            }
            OpenResultScene("SceneBattleVictoryConquest", bag, 0);
            break;
        }
        case EGameMode::kRogue:
            OpenResultScene("SceneBattleVictoryRogue", bag, -1);
            break;
        case EGameMode::kExpedition:
            OpenResultScene("SceneBattleVictory", bag, -1);
            break;
        case EGameMode::kFamily:
            if (m_profile != nullptr && battle.GetFamousFamilyId() > 0)
                m_profile->AddFamousFamilyWin(battle.GetFamousFamilyId());
            OpenResultScene("SceneBattleVictory", bag, -1);
            break;
        default:
            if (m_session != nullptr) m_session->PostStageAction(1, stageId, 0, 2, 1);
            OpenResultScene("SceneBattleVictory", bag, -1);
            break;
    }
    // Comes after all grants, so the profile saved here contains them.
    AutoSave(true);
}

// The stage rewards and the conquest bonus are in the corps already: only
// the challenge rows newly reached are granted here, then shown with the rest.
void CBattleGameController::GrantChallengeRows(SBag& result) {
    const CBattleInfo& battle = *GetBattle();
    const CDataSystem* data = GetData();
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    const SStageSetting* stage = FindStage(data, battle.GetRefStageId());
    if (data == nullptr || player == nullptr || stage == nullptr || m_profile == nullptr) return;
    // The scores of all chosen challenge options add up to one sum, which is compared with the
    // best sum stored for this stage and country.
    int sum = 0;
    for (const SChallConquestBuffSetting* option : battle.GetChallengeOptions()) {
        if (option != nullptr) sum += option->Score;
    }
    const int countryId = player->GetCountryId();
    // Read before SetChallengeScore at the end, as the old best decides which rows are new.
    const int best = m_profile->GetChallengeScore(stage->Id, countryId);
    const SConquestCountrySetting* country = FindConquestCountry(*data, stage->ConquestId, countryId);
    SBag rows;
    if (country != nullptr) {
        std::vector<const SChallConquestRewardSetting*> rewards;
        GetChallConquestRewards(*data, country->ChallengeRewardCatalog, rewards);
        for (const SChallConquestRewardSetting* reward : rewards) {
            // With a best of 20 and a sum of 50, rows at 30 and 50 are granted, while those at 20
            // and 60 are not. Repeating the same sum therefore grants nothing.
            if (reward->Score > best && reward->Score <= sum) MergeBag(rows, reward->RewardNums);
        }
    }
    // Only the new rows are applied; the result bag was granted earlier and receives them just for
    // the screen.
    if (!rows.IsEmpty()) m_profile->ApplyBag(rows);
    MergeBag(result, rows);
    // The stored score only rises, so a weaker run cannot open rows for a second grant.
    if (sum > best) m_profile->SetChallengeScore(stage->Id, countryId, sum);
}

// Handles a conquest victory after which the battle goes on. Pending events are handled first, and
// the call returns as long as TryHandleEvents reports one. Unlike OnVictory, it neither writes a
// finish record nor ends the battle.
void CBattleGameController::OnConquestVictory(float dt) {
    if (TryHandleEvents()) return;
    if (m_victoryDelay < 1.0f) {
        m_victoryDelay += dt;
        return;
    }
    m_victoryDelay = 0.0f;
    CBattleInfo& battle = *GetBattle();
    ClearCommands(false);
    SBag bag;
    ApplyStageRewards(bag);
    // Set before AutoSave, which then writes a save to resume from. With the ended status it would
    // delete that save instead.
    battle.SetStatus(kStatusPlaying);
    AutoSave(true);
    int conquestId = 0;
    int rank = 0;
    if (m_profile != nullptr && m_profile->GetCurrentConquest(&conquestId, &rank))
        m_profile->UpdateAchievements(kConquestAchievements, rank);
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    if (m_session != nullptr)
        m_session->PostStageAction(4, battle.GetRefStageId(), player != nullptr ? player->GetId() : 0, 2, 1);
    OpenResultScene("SceneBattleVictoryConquest", bag, 1);
}

void CBattleGameController::OnFailure() {
    CBattleInfo& battle = *GetBattle();
    const EGameMode mode = battle.GetMode();
    if (mode == EGameMode::kArena) {
        // An arena battle has no failure screen: ExitBattle settles it through OnVictory, so the
        // score reached still counts.
        ExitBattle(0);
        return;
    }
    if (const int movie = battle.GetFailingMovieId(); movie != 0) {
        // As with the winning movie, the id is cleared so that the next call passes this block and
        // finishes the failure. There is no timed wait here.
        battle.SetFailingMovieId(0);
        PlayMovieById(movie);
        return;
    }
    ClearCommands(false);
    // Must come before AutoSave, so that the lost battle's save is removed. The conquest record is
    // closed in between, so the profile saved there already shows it.
    battle.SetStatus(kStatusEnded);
    if (mode == EGameMode::kConquest && m_profile != nullptr)
        m_profile->CloseConquestRecord(battle.GetRefStageId());
    AutoSave(true);
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    const SBag none;
    if (mode == EGameMode::kExpedition) {
        OpenResultScene("SceneBattleFailure", none, -1);
    } else if (mode == EGameMode::kConquest) {
        if (m_session != nullptr)
            m_session->PostStageAction(4, battle.GetRefStageId(), player != nullptr ? player->GetId() : 0, 3,
                                       0);
        OpenResultScene("SceneBattleFailureConquest", none, -1);
    } else {
        if (m_session != nullptr) m_session->PostStageAction(1, battle.GetRefStageId(), 0, 3, 0);
        OpenResultScene("SceneBattleFailure", none, -1);
    }
}

// ---- Factions ----

bool CBattleGameController::TryEliminateFactions() {
    CBattleInfo* battle = GetBattle();
    // Nobody is eliminated during deployment, when factions may not have placed their legions yet.
    if (battle == nullptr || m_deployPhase) return false;
    std::vector<CBattleFactionInfo*> alive;
    battle->GetAliveFactions(&alive);
    // Runs after every command: one pass over the areas and the legions tells
    // which factions still hold any, and only when some faction can fail.
    if (std::none_of(alive.begin(), alive.end(), [](const CBattleFactionInfo* faction) {
            return !faction->IsFailed() && faction->GetFailingCondition() > 0;
        })) {
        return false;
    }
    std::unordered_set<int> holdAreas;
    std::unordered_set<int> holdLegions;
    for (const CBattleAreaInfo* area : battle->GetAreaList()) {
        // Only areas with status 0 count as held, and below a legion counts only while it stands
        // on such an area. A legion without an area link does not keep its faction alive.
        if (area->GetStatus() == 0) holdAreas.insert(area->GetFactionId());
    }
    for (const auto& [id, legion] : battle->GetLegionMap()) {
        const CBattleAreaInfo* area = legion->GetAreaLink();
        if (area != nullptr && area->GetStatus() == 0) holdLegions.insert(legion->GetFactionId());
    }
    bool any = false;
    for (CBattleFactionInfo* faction : alive) {
        // Tested again because the list was built before the loop, and eliminating one faction may
        // have changed another.
        if (faction->IsFailed()) continue;
        // Bit 1 means no area is held and bit 2 means no legion is left. The failing condition is
        // a mask of the bits that must all be set: a faction with legions but no area has bits 1,
        // so it fails under condition 1 but survives under condition 3.
        const int bits =
            (holdAreas.contains(faction->GetId()) ? 0 : 1) | (holdLegions.contains(faction->GetId()) ? 0 : 2);
        const int condition = faction->GetFailingCondition();
        if (condition > 0 && (bits & condition) == condition && EliminateFaction(*faction)) any = true;
    }
    return any;
}

bool CBattleGameController::EliminateFaction(CBattleFactionInfo& faction) {
    CBattleInfo& battle = *GetBattle();
    if (faction.IsFailed()) return false;
    // Marked before anything else, so a nested call for the same faction, for example from an
    // observer, returns false at the check above.
    faction.MarkFailed();
    // The ids are collected first so that RemoveLegion does not run while the loop is still
    // walking the legion map.
    std::vector<int> legions;
    for (const auto& [id, legion] : battle.GetLegionMap()) {
        if (legion->GetFactionId() == faction.GetId()) legions.push_back(id);
    }
    for (int id : legions) battle.RemoveLegion(id);
    battle.SetRefreshPending();
    NotifyObservers(BattleEvent::kDiplomacyChanged, &faction);
    CBattleFactionInfo* taker = battle.GetFaction(faction.GetLastTakerId());
    // The last taker is credited with the country, which later counts towards its conquest score.
    // A faction that has no taker, or is its own, gives no credit.
    if (taker != nullptr && taker != &faction) taker->AddConquerCountryId(faction.GetCountryId());
    if (battle.GetMode() == EGameMode::kConquest) {
        if (faction.IsIndependent()) {
            std::vector<CBattleFactionInfo*> vassals;
            faction.GetAliveSlaveFactions(&vassals);
            // When an independent faction falls, each living vassal gets its own id as group id
            // and so leaves the group of its former lord.
            for (CBattleFactionInfo* vassal : vassals) vassal->SetGroupId(vassal->GetId());
        }
        // The snapshot and the restore enclose the buffs, so the properties the faction had before
        // them are put back afterwards. The taker passed along may be null.
        faction.SnapshotProps();
        faction.TriggerBuffs(kMomentDiplomacy, taker);
        faction.RestoreProps();
    }
    TryHandleProvinces();
    AddConquestLogItem(kLogEliminated, GetLogCountryId(faction));
    // Sent last, so observers see the legions removed, the vassals regrouped and the provinces
    // handled. The diplomacy event above goes out before the regrouping.
    NotifyObservers(BattleEvent::kFactionEliminated, &faction);
    return true;
}

void CBattleGameController::ReviveFaction(CBattleFactionInfo& faction) {
    // Only the failed mark is cleared here. Legions removed by EliminateFaction do not come back
    // through this call.
    faction.ClearFailed();
    AddConquestLogItem(0, GetLogCountryId(faction));
    NotifyObservers(BattleEvent::kFactionRevived, &faction);
}

int CBattleGameController::GetLogCountryId(const CBattleFactionInfo& faction) {
    // The log names a faction by the title of its top country if it has one, and by its plain
    // country id otherwise.
    const SClaimSetting* top = battleevent::FindTopCountry(faction);
    return top != nullptr ? top->TitleId : faction.GetCountryId();
}

void CBattleGameController::LogDominanceGrade(CBattleFactionInfo& faction, int gradeNumber) {
    AddConquestLogItem(kLogGradeChanged, GetLogCountryId(faction), gradeNumber);
}

bool CBattleGameController::AddConquestLogItem(int type, int a, int b, int c) {
    const CBattleInfo* battle = GetBattle();
    if (battle == nullptr || battle->GetMode() != EGameMode::kConquest || m_kernel == nullptr) return false;
    Game::ProtoBuf::ConquestLogItemArgs item;
    item.set_round(battle->GetCurrentRound());
    item.set_behaviortype(type);
    for (int value : {a, b, c}) {
        // Zeros are left out, so the arguments 5, 0, 2 are stored as 5, 2 and a reader cannot rely
        // on fixed positions.
        if (value != 0) item.add_behaviorargs(value);
    }
    if (!m_kernel->AddConquestLogItem(item)) return false;
    // Observers hear only of items the kernel accepted. The item is a local object, so the pointer
    // is valid only during the notification.
    NotifyObservers(BattleEvent::kConquestLogItem, &item);
    return true;
}

// ---- Scores and records ----

void CBattleGameController::ComputeConquestScore(int conquestId, int* score, int* grade) const {
    *score = 0;
    *grade = 0;
    const CBattleInfo* battle = GetBattle();
    const CDataSystem* data = GetData();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    // Score and grade were set to 0 beforehand, so each early return here leaves a valid empty
    // result for the caller.
    if (data == nullptr || player == nullptr) return;
    const auto& conquests = GetDataTable<SConquestTable>(*data).Map;
    const auto found = conquests.find(conquestId);
    const SConquestCountrySetting* country = FindConquestCountry(*data, conquestId, player->GetCountryId());
    if (found == conquests.end() || country == nullptr) return;
    const SConquestSetting& conquest = *found->second;
    // Without a session every parameter is 0, and so is the total.
    const auto param = [this](const char* key) {
        return m_session != nullptr ? m_session->GetGlobalFloat(key, 0.0f) : 0.0f;
    };
    // Each term is cut to a whole number before it is added, so changing the order of casts and
    // sums can shift the result by a few points.
    int total = 0;
    const int round = battle->GetCurrentRound();
    // A battle that ends before round 10 gets no round term. After that, fewer rounds score more:
    // with a maximum of 400 and 16 rounds played, the ratio is the square root of 4 / 16, which is
    // 0.5.
    if (round >= 10) {
        static const char* const kStarKeys[] = {"ScoreParamCountryStar1", "ScoreParamCountryStar2",
                                                "ScoreParamCountryStar3"};
        // The clamp keeps star - 1 between 0 and 2, within the three keys.
        const int star = std::clamp(country->Star, 1, 3);
        const double ratio = std::sqrt(static_cast<double>(battle->GetMaxRound()) / 100.0 / round);
        total += static_cast<int>(param("ScoreParamRound") * ratio * param(kStarKeys[star - 1]));
    }
    std::vector<CBattleAreaInfo*> primaries;
    player->GetPrimaryAreas(&primaries);
    for (const CBattleAreaInfo* area : primaries) {
        std::vector<CBattleAreaInfo*> members;
        if (area->GetCityId() != 0) battle->GetCityAreas(area->GetCityId(), members);
        // A primary area whose city spans more than one area earns the larger city's parameter.
        // City id 0 leaves the list empty and falls to the single-area one.
        total += static_cast<int>(param(members.size() > 1 ? "ScoreParamCitySize7" : "ScoreParamCitySize1"));
    }
    const int defeated = std::min(CountAction(player, "DefeatLegion"), kMaxDefeatCount);
    total += static_cast<int>(param("ScoreParamDefeatLegion") * static_cast<float>(defeated));
    const auto conquered = static_cast<float>(ConqueredCountries(*player).size());
    total += static_cast<int>(param("ScoreParamConquerFaction") * conquered);
    *score = static_cast<int>(conquest.ScoreRate * static_cast<float>(total));
    for (std::size_t i = 0; i < conquest.ScoreGrades.size(); ++i) {
        // The loop does not stop at the first match, so the last threshold reached sets the grade.
        // With thresholds 100, 200, 300, a score of 250 gives grade 2 and a score of 90 leaves it
        // at 0.
        if (*score >= conquest.ScoreGrades[i]) *grade = static_cast<int>(i) + 1;
    }
}

int CBattleGameController::GetResourceMultiplier() const {
    // Without a profile the multiplier is 1, which leaves amounts unchanged.
    return m_profile != nullptr ? m_profile->GetResourceMultiplier() : 1;
}

void CBattleGameController::GetSourceGenerals(int gameMode,
                                              std::vector<Game::ProtoBuf::BankGeneralArgs>& out) const {
    // Without a profile the output list stays as the caller passed it.
    if (m_profile != nullptr) m_profile->GetSourceGenerals(gameMode, out);
}

int CBattleGameController::GetExpeditionNodeElement() const {
    return m_profile != nullptr ? m_profile->GetExpeditionNodeElement() : 0;
}

bool CBattleGameController::RecordConquestResult() {
    const CBattleInfo& battle = *GetBattle();
    // Only a conquest that is in the victory status is recorded, which is why OnVictory calls this
    // before it ends the battle.
    if (battle.GetMode() != EGameMode::kConquest || battle.GetStatus() != kStatusVictory ||
        battle.GetRefStageId() == kUnsavedStage) {
        return false;
    }
    const SStageSetting* stage = FindStage(GetData(), battle.GetRefStageId());
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    if (stage == nullptr || stage->ConquestId == 0 || player == nullptr) return false;
    IBattleProfile::SConquestFinish finish;
    finish.conquestId = stage->ConquestId;
    ComputeConquestScore(stage->ConquestId, &finish.score, &finish.grade);
    finish.time = m_session != nullptr ? m_session->GetTime() : 0;
    finish.challenge = battle.HasChallengeOptions();
    finish.countries = ConqueredCountries(*player);
    finish.primaryAreas = player->GetPrimaryAreaCount();
    finish.defeatedLegions = CountAction(player, "DefeatLegion");
    if (m_profile != nullptr) {
        m_profile->UpdateConquestBest(finish.conquestId, finish.score, finish.grade);
        m_profile->FinishConquestRecord(finish);
    }
    // True means that the battle qualified for a record, even when there is no profile to write it
    // to.
    return true;
}

bool CBattleGameController::ApplyStageRewards(SBag& bag) {
    CBattleInfo& battle = *GetBattle();
    const int stageId = battle.GetRefStageId();
    const SStageSetting* stage = FindStage(GetData(), stageId);
    // Nothing is granted or recorded without a stage, its table row and a profile. The callers
    // ignore the result and go on with an empty bag.
    if (stageId == 0 || stage == nullptr || m_profile == nullptr) return false;
    const EGameMode mode = battle.GetMode();
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    if (mode == EGameMode::kRogue) {
        m_profile->GetRogueScoreRewards(battle.GetScore(), &bag);
        // Scaled before it is applied, so the profile and the result screen get the same amounts.
        // The rogue branch returns on its own, without stars or unlocking the following stages.
        MultiplyBag(bag, stage->RewardRepeatRate);
        IBattleProfile::SRogueEntry entry;
        entry.stageId = stageId;
        entry.time = m_session != nullptr ? m_session->GetTime() : 0;
        entry.score = battle.GetScore();
        entry.round = battle.GetCurrentRound();
        entry.capturedCities = CountAction(player, "CaptureCity");
        entry.defeatedLegions = CountAction(player, "DefeatLegion");
        m_profile->RecordRogueStage(entry);
        m_profile->ApplyBag(bag);
        m_profile->MarkStageDone(stageId);
        return true;
    }
    int stars = 1;
    int countryId = 0;
    if (mode != EGameMode::kArena) {
        std::vector<CBattleGoalInfo*> goals;
        battle.GetStarGoals(&goals);
        stars = 0;
        for (std::size_t i = 0; i < goals.size() && i < 31; ++i) {
            // Stars form a bit mask, one bit per goal in list order: goals 0 and 2 finished give 1
            // + 4 = 5. The limit of 31 goals keeps the sign bit of the int free. The arena skips
            // this and uses a fixed 1.
            if (goals[i]->IsFinished()) stars |= 1 << i;
        }
        if (mode == EGameMode::kConquest && player != nullptr) countryId = player->GetCountryId();
    }
    // The rewards are fetched before RecordStage stores this run's stars, so they are worked out
    // against the earlier record. Keep this order. The country id is 0 outside conquest.
    m_profile->GetStageRewards(stageId, stars, countryId, &bag);
    const bool first = m_profile->RecordStage(stageId, countryId, stars);
    if (mode != EGameMode::kArena) {
        const SChapterSetting* chapter = FindChapter(GetData(), stage->ChapterId);
        m_profile->RecordEmpireStage(stageId, first && chapter != nullptr && chapter->Type == 4);
    }
    // The arena battle's score rides in the bag: granting it raises the season's best.
    if (mode == EGameMode::kArena) bag.ArenaScore = battle.GetScore();
    m_profile->ApplyBag(bag);
    for (int next : stage->NextIds) m_profile->UnlockStage(next);
    return true;
}

// ---- Battle files ----

std::string CBattleGameController::GetBattleSaveFileName(int gameMode, int stageId) {
    return BattleSaves::SaveFileName(GameModeFromInt(gameMode), stageId);
}

std::string CBattleGameController::GetBattleProcessFileName(int gameMode, int stageId) {
    return BattleSaves::ProcessFileName(GameModeFromInt(gameMode), stageId);
}

bool CBattleGameController::AutoSave(bool alsoSaveProfile) {
    CBattleInfo* battle = GetBattle();
    // A skipped save counts as success, so callers see false only when writing or removing a file
    // failed. During a save transaction the profile save below is skipped too.
    if (battle == nullptr || m_replay || !m_autoSaveEnabled || m_saveTransaction || m_deployPhase)
        return true;
    const bool ended = battle->GetStatus() == kStatusEnded;
    const std::string folder = m_session != nullptr ? m_session->GetWritableFolder() : std::string();
    bool ok = true;
    // The end of a battle writes its files once; later saves leave them.
    if (!(ended && m_endFilesWritten) && !folder.empty()) {
        const std::string name = GetBattleSaveFileName(battle->GetGameMode(), battle->GetRefStageId());
        // Without a player faction or a file name the save is left alone, but the process file
        // below may still be written.
        if (battle->GetPlayerFaction() != nullptr && !name.empty()) {
            const std::string path = folder + name;
            if (ended) {
                // A finished battle keeps no save to resume.
                std::error_code error;
                // This overload reports through the error code instead of throwing, and a file
                // that does not exist is no error.
                std::filesystem::remove(path, error);
                if (error) {
                    KN_LOG_WARNING("Battle: save %s could not be removed: %s", path.c_str(),
                                   error.message().c_str());
                    ok = false;
                }
            } else {
                // The save names its bundle battle for the cells; a battle read
                // from anywhere else keeps its own, or it could not be resumed.
                if (battle->GetTemplatePath().empty() && IsReadFromDocument())
                    battle->SetTemplatePath(battle->GetDocumentPath());
                // SaveBattle stands on the left so that it runs whatever ok holds; the process
                // file call below is ordered the same way.
                ok = SaveBattle(path) && ok;
            }
        }
        if (m_recordProcess && ended) ok = WriteBattleProcessFile(GetProcessMovie()) && ok;
        // Set only after full success, so if a file could not be removed or written, the next save
        // tries again.
        if (ended && ok) m_endFilesWritten = true;
    }
    // The profile is saved even if the battle's files failed or there is no writable folder.
    if (alsoSaveProfile && m_session != nullptr) m_session->SaveAll();
    return ok;
}

bool CBattleGameController::WriteBattleProcessFile(const CMovieInfo* processMovie) {
    const CBattleInfo* battle = GetBattle();
    const std::string folder = m_session != nullptr ? m_session->GetWritableFolder() : std::string();
    if (battle == nullptr || folder.empty()) return false;
    const std::string name = GetBattleProcessFileName(battle->GetGameMode(), battle->GetRefStageId());
    if (name.empty()) return false;
    Game::ProtoBuf::BattleProcessArgs args;
    // A null movie still produces a file, just without clips, as happens when nothing was
    // recorded. The clips keep the order in which they were recorded.
    if (processMovie != nullptr) {
        for (const auto& clip : processMovie->GetClips()) WriteClipArgs(*clip, args.add_movieclips());
    }
    const std::string bytes = args.SerializeAsString();
    const std::string path = folder + name;
    if (!kn::WriteFileAtomic(path, bytes.data(), bytes.size())) {
        KN_LOG_WARNING("Battle: process file %s could not be written", path.c_str());
        return false;
    }
    return true;
}

void CBattleGameController::BeginSaveTransaction() {
    if (m_saveTransaction) return;
    // Saves the state at the start, and has to come before the flag is set, because AutoSave does
    // nothing while it is on. Transactions do not nest: a second begin is ignored, and the first
    // end closes it.
    AutoSave(false);
    if (m_session != nullptr) m_session->SaveAll();
    m_saveTransaction = true;
}

void CBattleGameController::EndSaveTransaction() {
    if (!m_saveTransaction) return;
    // Cleared before AutoSave, which would otherwise skip the save that is meant to store
    // everything done in between.
    m_saveTransaction = false;
    AutoSave(false);
    if (m_session != nullptr) m_session->SaveAll();
}

// ---- Leaving ----

void CBattleGameController::ExitBattle(int param) {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return;
    if (m_session != nullptr && m_session->GetEditorMode() == 2) {
        m_session->ReturnToEditor();
        return;
    }
    const EGameMode mode = battle->GetMode();
    if (mode == EGameMode::kRogue || mode == EGameMode::kArena) {
        // The result handling runs at once, and only once: a second leave grants nothing again.
        if (battle->GetStatus() != kStatusEnded) {
            // Any delay of at least 1 makes OnVictory skip its wait, since no later call will come
            // to complete it.
            m_victoryDelay = 2.0f;
            OnVictory(0.0f);
        }
        return;
    }
    if (m_session == nullptr) return;
    IBattleSession::SScene scene;
    // This scene stays in place for every case below that does not choose another one.
    scene.name = "SceneMain";
    const int stageId = battle->GetRefStageId();
    const SStageSetting* stage = FindStage(GetData(), stageId);
    // Steps by param from the current stage when such a stage exists: stage 1001 with param 1
    // gives 1002, or 1001 again if there is no 1002.
    const auto stageOr = [this, stageId, param] {
        return FindStage(GetData(), stageId + param) != nullptr ? stageId + param : stageId;
    };
    if (mode == EGameMode::kExpedition) {
        const int expedition = m_profile != nullptr ? m_profile->GetCurrentExpeditionId() : 0;
        if (expedition != 0) scene = {"SceneExpedition", {expedition, 1}, {}, false, {}, {}};
    } else if (mode == EGameMode::kFamily) {
        // Back to the family's map, on the node fought for.
        const int node = battle->GetFamousFamilyId();
        const SFamousFamilyNodeSetting* row =
            GetData() != nullptr ? FindRow(GetDataTable<SFamousFamilyNodeTable>(*GetData()).Map, node) : nullptr;
        // A row can only have been found if the data exists, so GetData needs no second test here.
        const SFamousFamilyChapterSetting* chapter =
            row != nullptr ? FindRow(GetDataTable<SFamousFamilyChapterTable>(*GetData()).Map,
                                     row->FamousFamilyChapterId)
                           : nullptr;
        if (chapter != nullptr && chapter->CountryId > 0) {
            scene = {"SceneBattleFame", {chapter->CountryId}, {}, false, {}, {}};
            if (node != 0) scene.values.push_back(node);
        }
    } else if (stageId != 0 && stage != nullptr) {
        const SChapterSetting* chapter = FindChapter(GetData(), stage->ChapterId);
        // A missing chapter counts as type 0 and takes the default branch, where the game mode
        // decides.
        switch (chapter != nullptr ? chapter->Type : 0) {
            case 2:
                // The castle reopens the library on the legend's chapter.
                scene = {"SceneEmpireCastle", {kLibraryReturn, stage->ChapterId}, {}, false, {}, {}};
                break;
            case 4:
            case 5:
                scene = {"SceneEmpireGame", {stageId, param}, {}, false, {}, {}};
                break;
            case 6:
                scene = {"SceneCampaignChapter", {2}, {}, false, {}, {}};
                break;
            case 8:
                scene = {"SceneThreeKingdomsMain", {stageOr()}, {}, false, {}, {}};
                break;
            case 10:
                break;
            default:
                if (mode == EGameMode::kConquest) {
                    scene.name = "SceneConquestMain";
                } else if (mode == EGameMode::kCampaign) {
                    // The stage screen takes (0, stage id), the chapter screen (1, chapter id).
                    if (FindStage(GetData(), stageId + param) != nullptr) {
                        scene = {"SceneCampaignMain", {0, stageId + param}, {}, false, {}, {}};
                    } else {
                        scene = {"SceneCampaignChapter", {1, stage->ChapterId}, {}, false, {}, {}};
                    }
                } else if (mode != EGameMode::kChallenge) {
                    // Other modes leave without changing the scene. A challenge battle passes this
                    // test and goes to the main scene chosen at the start.
                    return;
                }
                break;
        }
    }
    m_session->ChangeScene(scene, 0);
}

void CBattleGameController::RestartBattle() {
    const CBattleInfo* battle = GetBattle();
    if (battle == nullptr || m_session == nullptr) return;
    const EGameMode mode = battle->GetMode();
    // Only these modes report the restart as a stage action; the others just load the battle scene
    // again.
    if (mode == EGameMode::kCampaign || mode == EGameMode::kChallenge || mode == EGameMode::kExpedition ||
        mode == EGameMode::kFamily)
        m_session->PostStageAction(1, battle->GetRefStageId(), 0, 1, 0);
    m_session->ClearGuide();
    IBattleSession::SScene scene;
    scene.name = "SceneBattleGame";
    scene.texts.push_back(battle->GetDocumentPath());
    // The family battle again for the same stage and family: (path, stage, 0, no replay, family).
    if (mode == EGameMode::kFamily)
        scene.ordered = {battle->GetDocumentPath(), battle->GetRefStageId(), 0, false, battle->GetFamousFamilyId()};
    m_session->ChangeScene(scene, 2);
}

void CBattleGameController::OpenPauseScreen() {
    if (m_session == nullptr) return;
    // The pause screen needs no values or bag, and it is opened with OpenScene, not with
    // ChangeScene as when leaving the battle.
    IBattleSession::SScene scene;
    scene.name = "SceneBattlePause";
    m_session->OpenScene(scene);
}
