// The profile side of a battle's end: what the battle controller writes into
// the stores and the corps.
#include <algorithm>
#include <iterator>

#include "CKernel.h"
#include "controller/CBattleGameController.h"
#include "daily/CEntityAchievement.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ExpeditionTables.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "empire/CEntityEmpire.h"
#include "empire/CEntityFamousFamily.h"
#include "expedition/CEntityExpedition.h"
#include "model/CBattleInfo.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityRogue.h"
#include "profile/CEntityStage.h"
#include "progress/CEntityProgress.h"

namespace pb = Game::ProtoBuf;

namespace {

// The log item of a won campaign: [the player's country].
constexpr int kConquestWonBehavior = 40;
// The campaign's chapter types, the ones with an unlock notice.
constexpr int kNormalChapterType = 1;
constexpr int kBranchChapterType = 2;

}  // namespace

// Goes through the kernel's player entity instead of the Corps() the other methods use. Without a
// kernel, or when the player is not a CEntityMultiplayer, the bag is dropped and the caller is not
// told.
void CEntityProgress::ApplyBag(const SBag& bag) {
    auto* multiplayer =
        m_kernel != nullptr ? dynamic_cast<CEntityMultiplayer*>(m_kernel->GetMultiplayer()) : nullptr;
    if (multiplayer != nullptr) multiplayer->ApplyBag(bag);
}

// A missing corps also reads as 0, so a caller cannot tell it from a stage never scored.
int CEntityProgress::GetChallengeScore(int stageId, int countryId) const {
    const CCorps* corps = Corps();
    return corps != nullptr ? corps->GetChallengeScore(stageId, countryId) : 0;
}

// Without a corps the score is dropped silently.
void CEntityProgress::SetChallengeScore(int stageId, int countryId, int score) {
    // A country's best score only rises.
    if (CCorps* corps = Corps()) corps->GetChallengeRecords().RaiseScore(stageId, countryId, score);
}

// The store fills a local bag first, so the caller's bag keeps what it already holds and stays
// untouched when the store answers false. The stars are a bit mask, not a count: 5 is passed on as
// bits 1 and 4, while 0 is replaced by kNoGoalMask. The table is read with that mask exactly as
// given here.
void CEntityProgress::GetStageRewards(int stageId, int stars, int countryId, SBag* bag) {
    const auto* stage = StoreOf<CEntityStage>(CEntityStage::kName);
    if (stage == nullptr || bag == nullptr) return;
    SBag rewards;
    // The goals the battle finished; none finished asks for no row at all.
    const int mask = stars != 0 ? stars : CEntityStage::kNoGoalMask;
    if (stage->GetStageRewards(stageId, mask, countryId, rewards)) bag->Add(rewards);
}

// The review prompt is raised before the stage is recorded and does not depend on the store's
// answer; only a missing store skips it. The result is the store's own.
bool CEntityProgress::RecordStage(int stageId, int countryId, int stars) {
    auto* stage = StoreOf<CEntityStage>(CEntityStage::kName);
    if (stage == nullptr) return false;
    RaiseReviewPrompt();
    return stage->RecordStage(stageId, countryId, stars);
}

// Each win is reported to the empire, but the refresh runs for a first clear alone. It comes
// second so that it works on the state OnStageWon has left.
void CEntityProgress::RecordEmpireStage(int stageId, bool firstClear) {
    auto* empire = StoreOf<CEntityEmpire>("Empire");
    if (empire == nullptr) return;
    empire->OnStageWon(stageId);
    if (firstClear) empire->Refresh();
}

// Finds out whether unlocking the stage also opened its chapter by reading the chapter's state
// before and after the call. The stage itself is unlocked even when the tables have no row for it;
// the rows matter for the notice alone.
void CEntityProgress::UnlockStage(int stageId) {
    auto* stage = StoreOf<CEntityStage>(CEntityStage::kName);
    if (stage == nullptr) return;
    const CDataSystem* data = Data();
    const SStageSetting* row = data != nullptr ? FindStageById(*data, stageId) : nullptr;
    const SChapterSetting* chapter = row != nullptr ? data->FindChapterById(row->ChapterId) : nullptr;
    // Must be read before UnlockStage, or the change could no longer be seen. A stage without a
    // row or chapter counts as already open, which makes the test below return before it
    // dereferences the null chapter.
    const bool wasOpen = chapter == nullptr || stage->IsChapterUnlocked(chapter->Id);
    stage->UnlockStage(stageId);
    // A campaign chapter that opens now is announced.
    if (wasOpen || !stage->IsChapterUnlocked(chapter->Id) ||
        (chapter->Type != kNormalChapterType && chapter->Type != kBranchChapterType))
        return;
    // The corps is given the stage's id, not the chapter's.
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ShowUnlockedChapter(stageId);
}

void CEntityProgress::MarkStageDone(int stageId) {
    if (auto* stage = StoreOf<CEntityStage>(CEntityStage::kName)) stage->MarkStageDone(stageId);
}

// Pays one grade, the best one reached, and does not add the grades below it. The rows must be in
// ascending order of Score for that. With rows at 0, 100 and 200 and a score of 150, the walk from
// the end passes 200 and pays the row at 100. A score below every row leaves the bag as it was.
void CEntityProgress::GetRogueScoreRewards(int score, SBag* bag) {
    const CDataSystem* data = Data();
    if (data == nullptr || bag == nullptr) return;
    const auto& rows = GetDataTable<SRogueGradeTable>(*data).List;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // Reaching a row's Score exactly is enough.
        if ((*it)->Score <= score) {
            bag->Add((*it)->RewardNums);
            return;
        }
    }
}

void CEntityProgress::RecordRogueStage(const SRogueEntry& entry) {
    auto* rogue = StoreOf<CEntityRogue>(CEntityRogue::kName);
    if (rogue == nullptr) return;
    // The controller grants the grade's reward itself.
    rogue->RecordBattleEnd(entry, nullptr);
}

// Offers the store the corps' generals that may carry a bonus and returns the store's answer. The
// candidates are setting ids, and the list is passed on even when it is empty. False also covers a
// missing store or corps.
bool CEntityProgress::RefreshRogueBonuses() {
    auto* rogue = StoreOf<CEntityRogue>(CEntityRogue::kName);
    const CCorps* corps = Corps();
    if (rogue == nullptr || corps == nullptr) return false;
    std::vector<CBankGeneralInfo*> generals;
    corps->GetBanks().GetGeneralBank().GetGenerals(generals, true);
    std::vector<int> candidates;
    for (const CBankGeneralInfo* general : generals) {
        const SGeneralSetting* setting = general->GetSetting();
        // The null test has to stand before Quality and Sex are read. Sex is tested as bits: a
        // value of 5 contains bit 4 and is skipped, while 1, 2 or 3 passes. Quality 4 itself is
        // accepted.
        if (general->IsLocked() || setting == nullptr || setting->Quality < 4 || (setting->Sex & 4) != 0)
            continue;
        candidates.push_back(setting->Id);
    }
    return rogue->RefreshRogueBonuses(GetCurrentTime(), candidates);
}

// Either pointer may be null when the caller wants just one value or only the yes or no. On false
// neither is written, so callers must not read them then.
bool CEntityProgress::GetCurrentConquest(int* conquestId, int* rank) const {
    const auto* conquest = StoreOf<CEntityConquest>(CEntityConquest::kName);
    const CEntityConquest::TLog* log = conquest != nullptr ? conquest->GetCurrentLog() : nullptr;
    if (log == nullptr) return false;
    if (conquestId != nullptr) *conquestId = log->conquestid();
    // The store is not tested again here: a log that is not null can only have come from an
    // existing store.
    if (rank != nullptr) *rank = conquest->GetRankingValue();
    return true;
}

void CEntityProgress::UpdateConquestBest(int conquestId, int score, int grade) {
    if (auto* conquest = StoreOf<CEntityConquest>(CEntityConquest::kName))
        conquest->UpdateBestScore(conquestId, score, grade);
}

// Adds the victory item to the open log, has the store finish that log and then credits the corps.
// Without an unfinished log of this conquest nothing happens, so a second call for a log already
// finished pays nothing.
void CEntityProgress::FinishConquestRecord(const SConquestFinish& finish) {
    auto* conquest = StoreOf<CEntityConquest>(CEntityConquest::kName);
    CEntityConquest::TLog* log =
        conquest != nullptr ? conquest->FindUnfinishedLog(finish.conquestId) : nullptr;
    if (log == nullptr) return;
    // The item of the victory takes the round the battle ended in.
    auto* controller = m_kernel != nullptr
                           ? dynamic_cast<CBattleGameController*>(m_kernel->GetBattleGameController())
                           : nullptr;
    const CBattleInfo* battle = controller != nullptr ? controller->GetBattle() : nullptr;
    // Without a running battle the round of the log's last item is used again, and an empty log
    // gives 0. The size test protects the index, which would otherwise be -1.
    const int round = battle != nullptr       ? battle->GetCurrentRound()
                      : log->items_size() > 0 ? log->items(log->items_size() - 1).round()
                                              : 0;
    *log->add_items() = CEntityConquest::MakeLogItem(round, kConquestWonBehavior, {log->countryid()});
    // The corps' score depends on the store accepting the finish.
    if (!conquest->FinishLog(finish)) return;
    // Even grade 0 brings 10 points; grade 3 brings 3 * 10 + 10 = 40. ScoreB is also the score
    // that opens the star-reward rows of Type 2.
    if (CCorps* corps = Corps()) corps->AddScoreB(finish.grade * 10 + 10);
}

// A stage that names a conquest drops the unfinished log of that conquest, whichever log is
// current. For other stages, and when the stage's row cannot be found, the current log is closed
// instead.
void CEntityProgress::CloseConquestRecord(int stageId) {
    auto* conquest = StoreOf<CEntityConquest>(CEntityConquest::kName);
    if (conquest == nullptr) return;
    const CDataSystem* data = Data();
    const SStageSetting* stage =
        data != nullptr ? FindRow(GetDataTable<SStageTable>(*data).Map, stageId) : nullptr;
    if (stage != nullptr && stage->ConquestId != 0) {
        conquest->DropUnfinishedLog(stage->ConquestId);
    } else {
        conquest->CloseCurrentLog();
    }
}

// Unlocks are kept in the conquest store as play powers, by row id. AddConquestUnlock writes what
// is asked for here, and a missing store reads as not unlocked.
bool CEntityProgress::HasConquestUnlock(int rowId) const {
    const auto* conquest = StoreOf<CEntityConquest>(CEntityConquest::kName);
    return conquest != nullptr && conquest->HasPlayPower(rowId);
}

void CEntityProgress::AddConquestUnlock(int rowId) {
    if (auto* conquest = StoreOf<CEntityConquest>(CEntityConquest::kName)) conquest->AddPlayPower(rowId);
}

// True says that the store was there and CreateLog was called. The log is stamped with the time of
// this call.
bool CEntityProgress::OpenConquestRecord(int conquestId, int countryId) {
    auto* conquest = StoreOf<CEntityConquest>(CEntityConquest::kName);
    if (conquest == nullptr) return false;
    conquest->CreateLog(conquestId, countryId, GetCurrentTime());
    return true;
}

// SetTotalExp takes the new total, not the gain: 500 with a gain of 120 is set to 620. A gain of 0
// or less is ignored, so a battle cannot lower a general's experience, and an id the bank does not
// know is skipped.
void CEntityProgress::AddBankGeneralExp(int generalId, int exp) {
    CCorps* corps = Corps();
    CBankGeneralInfo* general =
        corps != nullptr ? corps->GetBanks().GetGeneralBank().GetGeneral(generalId) : nullptr;
    if (general != nullptr && exp > 0) general->SetTotalExp(general->GetTotalExp() + exp);
}

// Without a corps nothing can be afforded, not even an empty cost.
bool CEntityProgress::CanAfford(const SBag& cost) const {
    const CCorps* corps = Corps();
    return corps != nullptr && corps->CanAfford(cost);
}

// Callers must look at the result before handing over goods: false means that the corps did not
// accept the payment or that there is no corps.
bool CEntityProgress::Pay(const SBag& cost) {
    CCorps* corps = Corps();
    return corps != nullptr && corps->Pay(cost);
}

void CEntityProgress::UpdateAchievements(int achievementClass, int value) {
    if (auto* achievements = StoreOf<CEntityAchievement>("Achievement"))
        achievements->UpdateProgress(achievementClass, value);
}

// Brings the battle's outcome back into the running expedition: first the line-up, then each
// general's strength and morale. The line-up stored here is the one GetExpeditionGenerals lists
// first for the next battle.
void CEntityProgress::UpdateExpedition(const std::vector<SExpeditionGeneral>& generals, bool finished) {
    auto* expedition = StoreOf<CEntityExpedition>("Expedition");
    // Id 0 stands for no running expedition. A result that comes without one is ignored.
    if (expedition == nullptr || expedition->GetCurrentExpeditionId() == 0) return;
    std::vector<int> ids;
    std::vector<CEntityExpedition::SBattleGeneral> results;
    for (const SExpeditionGeneral& general : generals) {
        // Skipped entries are left out of both lists, so ids and results keep naming the same
        // generals in the same order.
        if (general.generalId <= 0) continue;
        ids.push_back(general.generalId);
        results.push_back({general.generalId, general.strengthRatio, general.morale});
    }
    // Replaces the stored line-up, also when the list is empty. The list is moved away here and
    // must not be used below; results has its own copy of the ids.
    expedition->SetEmbattled(std::move(ids));
    expedition->UpdateFromBattle(results, finished);
}

// An id of 0 or less means no family and counts no win.
void CEntityProgress::AddFamousFamilyWin(int familyId) {
    if (auto* family = StoreOf<CEntityFamousFamily>("FamousFamily"); family != nullptr && familyId > 0)
        family->AddWonBattle(familyId);
}

// Gives 0 without the entity too, the value UpdateExpedition takes as no running expedition.
int CEntityProgress::GetCurrentExpeditionId() const {
    const auto* expedition = StoreOf<CEntityExpedition>("Expedition");
    return expedition != nullptr ? expedition->GetCurrentExpeditionId() : 0;
}

// Falls back to 1 so that multiplying by it changes nothing; 0 would wipe out the resources.
int CEntityProgress::GetResourceMultiplier() const {
    const CCorps* corps = Corps();
    return corps != nullptr ? corps->GetResourceMultiplier() : 1;
}

// Lists the generals a battle can draw on. Expedition mode takes the expedition's own, which carry
// their state there; every other mode takes the corps' bank. Expedition mode without a running
// expedition also falls through to the bank. Records are appended, so whatever the caller left in
// the vector stays.
void CEntityProgress::GetSourceGenerals(int gameMode, std::vector<pb::BankGeneralArgs>& out) const {
    if (GameModeFromInt(gameMode) == EGameMode::kExpedition) {
        const auto* expedition = StoreOf<CEntityExpedition>("Expedition");
        const CExpedition* current = expedition != nullptr ? expedition->GetCurrentExpedition() : nullptr;
        if (current != nullptr) {
            // Each new record is filled within the call that creates it. Keeping its address
            // longer would be wrong, as the next emplace_back may move the vector's elements. No
            // general is filtered out here, unlike the bank below, where locked ones are left out.
            for (const auto& [id, general] : current->GetGenerals())
                general->general.SaveBankGeneral(&out.emplace_back());
            return;
        }
    }
    const CCorps* corps = Corps();
    if (corps == nullptr) return;
    std::vector<CBankGeneralInfo*> generals;
    corps->GetBanks().GetGeneralBank().GetGenerals(generals, true);
    for (const CBankGeneralInfo* general : generals) {
        if (general->IsLocked()) continue;
        // A battle faction reads the general's Level from the record.
        general->SaveBattleGeneral(&out.emplace_back());
    }
}

// -1 says that there is no rogue store, which keeps it apart from a limit of 0.
int CEntityProgress::GetRogueRelicLimit() const {
    const auto* rogue = StoreOf<CEntityRogue>(CEntityRogue::kName);
    return rogue != nullptr ? rogue->GetBattleRelicLimit() : -1;
}

// 0 stands for no designated general when the store is missing.
int CEntityProgress::GetRogueDesignatedGeneral(int stageId) const {
    const auto* rogue = StoreOf<CEntityRogue>(CEntityRogue::kName);
    return rogue != nullptr ? rogue->GetStageHero(stageId) : 0;
}

// The row is tried before the type, so an id that matches both gives the relic found by row. A
// null out turns the call into a plain test of possession.
bool CEntityProgress::FindRogueRelic(int id, SRogueRelicRecord* out) const {
    const auto* rogue = StoreOf<CEntityRogue>(CEntityRogue::kName);
    // The id names a relic row or a relic type.
    const CEntityRogue::SRelic* relic = rogue != nullptr ? rogue->FindRelicByRow(id) : nullptr;
    if (relic == nullptr && rogue != nullptr) relic = rogue->FindRelic(id);
    if (relic == nullptr) return false;
    if (out != nullptr) {
        out->setting = relic->row;
        out->exp = relic->exp;
    }
    return true;
}

// True means that the expedition and the tables were there, even when no buff is held and nothing
// is added. Blessings are appended without clearing the vector, and a buff held twice is added
// twice.
bool CEntityProgress::GetExpeditionBlessings(std::vector<SBlessing>* out) const {
    const auto* expedition = StoreOf<CEntityExpedition>(CEntityExpedition::kName);
    const CExpedition* current = expedition != nullptr ? expedition->GetCurrentExpedition() : nullptr;
    const CDataSystem* data = Data();
    if (current == nullptr || data == nullptr) return false;
    // A held buff is an expedition buff row; its Type names the sides it blesses.
    const auto& rows = GetDataTable<SExpeditionBuffTable>(*data).List;
    for (int buffId : current->GetArgs().buff()) {
        const auto row =
            std::find_if(rows.begin(), rows.end(),
                         [buffId](const SExpeditionBuffSetting* setting) { return setting->Id == buffId; });
        // A held buff without a row in the table is passed over; the others still count.
        if (row == rows.end()) continue;
        if (out != nullptr) out->push_back({(*row)->Type, (*row)->BuffIds});
    }
    return true;
}

// Replaces the caller's list instead of adding to it. True with an empty list means that the
// empire gives no buff for this stage; false means that there is no empire store.
bool CEntityProgress::GetEmpireBattleBuffIds(int stageId, std::vector<int>* out) const {
    const auto* empire = StoreOf<CEntityEmpire>(CEntityEmpire::kName);
    if (empire == nullptr) return false;
    std::vector<int> ids;
    empire->GetBattleBuffIds(ids, stageId);
    if (out != nullptr) *out = std::move(ids);
    return true;
}

// Stores the line-up chosen before a battle, without strength or morale and without asking for a
// running expedition. Ids of 0 or less are left out and the order is kept: 12, 0, 7 is stored as
// 12, 7.
bool CEntityProgress::StoreExpeditionFormation(const std::vector<int>& generalIds) {
    auto* expedition = StoreOf<CEntityExpedition>(CEntityExpedition::kName);
    if (expedition == nullptr) return false;
    std::vector<int> ids;
    std::copy_if(generalIds.begin(), generalIds.end(), std::back_inserter(ids),
                 [](int id) { return id > 0; });
    expedition->SetEmbattled(std::move(ids));
    return true;
}

// Lists the generals able to fight, each once. With a stored line-up of 5, 2 and fit generals 1, 2
// and 5, the result is 5, 2, 1. True with an empty list means that an expedition runs but nobody
// in it is fit.
bool CEntityProgress::GetExpeditionGenerals(std::vector<int>* generalIds) const {
    const auto* expedition = StoreOf<CEntityExpedition>(CEntityExpedition::kName);
    const CExpedition* current = expedition != nullptr ? expedition->GetCurrentExpedition() : nullptr;
    if (current == nullptr) return false;
    // A general exactly at kAliveRate is not fit. An id from the stored line-up that the
    // expedition does not have is refused here as well.
    const auto fit = [current](int id) {
        const CExpeditionGeneral* general = current->FindGeneral(id);
        return general != nullptr && general->strengthRate > CExpedition::kAliveRate;
    };
    // The last line-up first, then the others by id.
    std::vector<int> ids;
    // The search in ids keeps out an id that the line-up names twice; in the second loop it keeps
    // out those already placed.
    for (int id : expedition->GetEmbattled()) {
        if (fit(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    for (const auto& [id, general] : current->GetGenerals()) {
        if (fit(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    if (generalIds != nullptr) *generalIds = std::move(ids);
    return true;
}

// Needs both a running expedition and at least one fit general.
bool CEntityProgress::HasExpeditionGeneralToPlace() const {
    std::vector<int> ids;
    return GetExpeditionGenerals(&ids) && !ids.empty();
}

int CEntityProgress::GetExpeditionNodeElement() const {
    const auto* expedition = StoreOf<CEntityExpedition>("Expedition");
    return expedition != nullptr ? expedition->GetNodeElement() : 0;
}
