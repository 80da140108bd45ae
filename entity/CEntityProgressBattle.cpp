// The profile side of a battle's end: what the battle controller writes into
// the stores and the corps.
#include <algorithm>

#include "CEntityAchievement.h"
#include "CEntityEmpire.h"
#include "CEntityExpedition.h"
#include "CEntityFamousFamily.h"
#include "CEntityMultiplayer.h"
#include "CEntityProgress.h"
#include "CKernel.h"
#include "data/ExpeditionTables.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityRogue.h"
#include "profile/CEntityStage.h"

namespace pb = Game::ProtoBuf;

// Hands the bag to the multiplayer entity rather than to the corps directly. If the kernel, or a
// multiplayer entity of the expected type, is absent, the bag is dropped without a report.
void CEntityProgress::ApplyBag(const SBag& bag) {
    auto* multiplayer =
        m_kernel != nullptr ? dynamic_cast<CEntityMultiplayer*>(m_kernel->GetMultiplayer()) : nullptr;
    if (multiplayer != nullptr) multiplayer->ApplyBag(bag);
}

int CEntityProgress::GetChallengeScore(int stageId, int countryId) const {
    const CCorps* corps = Corps();
    return corps != nullptr ? corps->GetChallengeScore(stageId, countryId) : 0;
}

void CEntityProgress::SetChallengeScore(int stageId, int countryId, int score) {
    if (CCorps* corps = Corps()) corps->SetChallengeScore(stageId, countryId, score);
}

void CEntityProgress::GetStageRewards(int stageId, int stars, int countryId, SBag* bag) {
    const auto* stage = StoreOf<CEntityStage>(CEntityStage::kName);
    if (stage == nullptr || bag == nullptr) return;
    // The store fills a bag of its own, which is added only when the store reports success. A
    // refused lookup therefore leaves the caller's bag, and whatever it already held, unchanged.
    SBag rewards;
    if (stage->GetStageRewards(stageId, stars, countryId, rewards)) bag->Add(rewards);
}

bool CEntityProgress::RecordStage(int stageId, int countryId, int stars) {
    auto* stage = StoreOf<CEntityStage>(CEntityStage::kName);
    return stage != nullptr && stage->RecordStage(stageId, countryId, stars);
}

void CEntityProgress::RecordEmpireStage(int stageId, bool firstClear) {
    auto* empire = StoreOf<CEntityEmpire>("Empire");
    if (empire == nullptr) return;
    empire->OnStageWon(stageId);
    if (firstClear) empire->Refresh();
}

void CEntityProgress::UnlockStage(int stageId) {
    if (auto* stage = StoreOf<CEntityStage>(CEntityStage::kName)) stage->UnlockStage(stageId);
}

void CEntityProgress::MarkStageDone(int stageId) {
    if (auto* stage = StoreOf<CEntityStage>(CEntityStage::kName)) stage->MarkStageDone(stageId);
}

void CEntityProgress::GetRogueScoreRewards(int score, SBag* bag) {
    const CDataSystem* data = Data();
    if (data == nullptr || bag == nullptr) return;
    const auto& rows = data->GetRogueGradeTable().List;
    // Searches from the last row back and stops at the first whose Score is not above the given
    // one. This relies on the rows being in ascending Score: with rows at 0, 100 and 200, a score
    // of 150 skips 200 and takes the row at 100. A score below every row adds nothing.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if ((*it)->Score <= score) {
            bag->Add((*it)->RewardNums);
            return;
        }
    }
}

// Copies the battle's result into a new log and passes it to the rogue store; without the store
// the result is dropped.
void CEntityProgress::RecordRogueStage(const SRogueEntry& entry) {
    auto* rogue = StoreOf<CEntityRogue>(CEntityRogue::kName);
    if (rogue == nullptr) return;
    CEntityRogue::TLog log;
    log.set_victory(entry.won);
    log.set_stageid(entry.stageId);
    log.set_time(static_cast<int32_t>(entry.time));
    log.set_score(entry.score);
    log.set_round(entry.round);
    log.set_capturecitycount(entry.capturedCities);
    log.set_defeatlegioncount(entry.defeatedLegions);
    rogue->AddLog(log);
}

// Returns false and leaves both outputs untouched when there is no current log. Either pointer may
// be null if the caller wants only the other value.
bool CEntityProgress::GetCurrentConquest(int* conquestId, int* rank) const {
    const auto* conquest = StoreOf<CEntityConquest>(CEntityConquest::kName);
    const CEntityConquest::TLog* log = conquest != nullptr ? conquest->GetCurrentLog() : nullptr;
    if (log == nullptr) return false;
    if (conquestId != nullptr) *conquestId = log->conquestid();
    if (rank != nullptr) *rank = conquest->GetRankingValue();
    return true;
}

void CEntityProgress::UpdateConquestBest(int conquestId, int score, int grade) {
    if (auto* conquest = StoreOf<CEntityConquest>(CEntityConquest::kName))
        conquest->UpdateBestScore(conquestId, score, grade);
}

// Writes the result into the current log but does not close it; CloseConquestRecord is a separate
// step. With no current log the result is dropped.
void CEntityProgress::FinishConquestRecord(const SConquestFinish& finish) {
    auto* conquest = StoreOf<CEntityConquest>(CEntityConquest::kName);
    CEntityConquest::TLog* log = conquest != nullptr ? conquest->GetCurrentLogForWrite() : nullptr;
    if (log == nullptr) return;
    log->set_finished(true);
    log->set_time(static_cast<int32_t>(finish.time));
    log->set_score(finish.score);
    log->set_grade(finish.grade);
    // Emptied first because add appends: finishing the same log twice would otherwise list its
    // countries twice.
    log->clear_conquercountryids();
    for (int country : finish.countries) log->add_conquercountryids(country);
    log->set_controlcitycount(finish.primaryAreas);
}

void CEntityProgress::CloseConquestRecord(int /*stageId*/) {
    if (auto* conquest = StoreOf<CEntityConquest>(CEntityConquest::kName)) conquest->CloseCurrentLog();
}

bool CEntityProgress::OpenConquestRecord(int conquestId, int countryId) {
    auto* conquest = StoreOf<CEntityConquest>(CEntityConquest::kName);
    if (conquest == nullptr) return false;
    conquest->CreateLog(conquestId, countryId, GetCurrentTime());
    return true;
}

void CEntityProgress::AddBankGeneralExp(int generalId, int exp) {
    CCorps* corps = Corps();
    CBankGeneralInfo* general =
        corps != nullptr ? corps->GetBanks().GetGeneralBank().GetGeneral(generalId) : nullptr;
    // Experience is only added here: zero or negative amounts and generals not in the bank are
    // ignored, so 500 with 40 becomes 540 and with -40 stays 500.
    if (general != nullptr && exp > 0) general->SetTotalExp(general->GetTotalExp() + exp);
}

bool CEntityProgress::CanAfford(const SBag& cost) const {
    const CCorps* corps = Corps();
    // A missing corps can afford nothing, not even an empty bag.
    return corps != nullptr && corps->CanAfford(cost);
}

bool CEntityProgress::Pay(const SBag& cost) {
    CCorps* corps = Corps();
    return corps != nullptr && corps->Pay(cost);
}

void CEntityProgress::UpdateAchievements(int achievementClass, int value) {
    if (auto* achievements = StoreOf<CEntityAchievement>("Achievement"))
        achievements->UpdateProgress(achievementClass, value);
}

void CEntityProgress::UpdateExpedition(const std::vector<SExpeditionGeneral>& generals, bool finished) {
    auto* expedition = StoreOf<CEntityExpedition>("Expedition");
    // Id 0 means no expedition is being played, and then even the line-up stays as it was.
    if (expedition == nullptr || expedition->GetCurrentExpeditionId() == 0) return;
    std::vector<int> ids;
    std::vector<CEntityExpedition::SBattleGeneral> results;
    for (const SExpeditionGeneral& general : generals) {
        // Skips entries without a positive general id in both lists, so the lists stay in step:
        // ids 12, 0 and 7 give the line-up 12, 7.
        if (general.generalId <= 0) continue;
        ids.push_back(general.generalId);
        results.push_back({general.generalId, general.strengthRatio, general.morale});
    }
    // Replaces the whole line-up, with an empty one if no entry was kept. The ids are moved out,
    // so they must not be read after this.
    expedition->SetEmbattled(std::move(ids));
    expedition->UpdateFromBattle(results, finished);
}

void CEntityProgress::AddFamousFamilyWin(int familyId) {
    // A family id of 0 or less counts no win.
    if (auto* family = StoreOf<CEntityFamousFamily>("FamousFamily"); family != nullptr && familyId > 0)
        family->AddWonBattle(familyId);
}

int CEntityProgress::GetCurrentExpeditionId() const {
    const auto* expedition = StoreOf<CEntityExpedition>("Expedition");
    return expedition != nullptr ? expedition->GetCurrentExpeditionId() : 0;
}

int CEntityProgress::GetResourceMultiplier() const {
    const CCorps* corps = Corps();
    // Without a corps the factor is 1, which leaves amounts unchanged, where 0 would wipe them
    // out.
    return corps != nullptr ? corps->GetResourceMultiplier() : 1;
}

// Appends to out the generals of the mode's source. Mode 5 takes those of the current expedition;
// without a current expedition it falls through to the corps' bank like the other modes, which
// gives the unlocked bank generals.
void CEntityProgress::GetSourceGenerals(int gameMode, std::vector<pb::BankGeneralArgs>& out) const {
    constexpr int kExpeditionMode = 5;
    if (gameMode == kExpeditionMode) {
        const auto* expedition = StoreOf<CEntityExpedition>("Expedition");
        const CExpedition* current = expedition != nullptr ? expedition->GetCurrentExpedition() : nullptr;
        if (current != nullptr) {
            for (const auto& [id, general] : current->GetGenerals())
                general->general.SaveBankGeneral(&out.emplace_back());
            // Returning here keeps the bank's generals out, even when the expedition has none.
            return;
        }
    }
    const CCorps* corps = Corps();
    if (corps == nullptr) return;
    std::vector<CBankGeneralInfo*> generals;
    corps->GetBanks().GetGeneralBank().GetGenerals(generals, true);
    for (const CBankGeneralInfo* general : generals) {
        if (general->IsLocked()) continue;
        general->SaveBankGeneral(&out.emplace_back());
    }
}

int CEntityProgress::GetExpeditionNodeElement() const {
    const auto* expedition = StoreOf<CEntityExpedition>("Expedition");
    return expedition != nullptr ? expedition->GetNodeElement() : 0;
}
