// The round start, the weather and the first factions of a turn.
#include <vector>

#include "data/ConquestTables.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"

namespace {

constexpr int kMomentTurnBegins = 2;
constexpr int kWarChance = 25;

}  // namespace

// Any value is stored, but the host hears only of 0 to 2: a weather of 5 stays in the model and
// changes nothing on the host.
void CBattleInfo::SetWeather(int weather) {
    m_weather = weather;
    if (weather >= 0 && weather <= 2) m_host.ChangeWeather(weather);
}

void CBattleInfo::SetExchangeRoll(int roll) {
    const float x = static_cast<float>(roll) / 100.0f;
    m_coinToFoodRate = 3.0f / x / 1.25f;
    m_foodToCoinRate = x / 3.0f / 1.25f;
}

CBattleFactionInfo* CBattleInfo::GetFirstFaction() const {
    std::vector<CBattleFactionInfo*> factions;
    GetFactions(factions);
    return factions.empty() ? nullptr : factions.front();
}

CBattleFactionInfo* CBattleInfo::GetFirstAIFaction() const {
    for (const auto& [id, faction] : m_factions) {
        if (faction.get() != m_playerFaction) return faction.get();
    }
    return nullptr;
}

// Appends without clearing, so the caller passes an empty vector to get these factions alone.
void CBattleInfo::GetAIFactions(std::vector<CBattleFactionInfo*>& out) const {
    for (const auto& [id, faction] : m_factions) {
        if (faction.get() != m_playerFaction) out.push_back(faction.get());
    }
}

void CBattleInfo::OnBeginRound() {
    SetExchangeRoll(m_random.NextRange(100, 125));

    if (m_currentRound <= 1) {
        // The first round of a conquest grades every faction by its power.
        if (GetMode() == EGameMode::kConquest) {
            for (const auto& [id, faction] : m_factions) faction->UpdateDominanceGrade();
        }
        return;
    }

    // Walk by id: a step may remove an event or an area.
    std::vector<int> eventIds;
    for (const auto& [id, event] : m_events) eventIds.push_back(id);
    // An event removed by an earlier countdown is found as null here and skipped; one added
    // meanwhile is not in the list and waits for the next round.
    for (int id : eventIds) {
        if (CBattleEventInfo* event = GetEvent(id); event != nullptr) event->CountDownDelay();
    }
    const std::vector<CBattleAreaInfo*> areas = m_areaList;
    for (CBattleAreaInfo* area : areas) {
        if (area->GetStatus() == 0) m_host.RunAreaRoundStep(*area);
    }
    // Runs after the countdowns and area steps, so a dynamic event that finished during them is
    // reopened too.
    for (const auto& [id, event] : m_events) {
        if (event->IsDynamic() && event->IsFinished()) event->SetFinished(false);
    }
    for (CBattleAreaInfo* area : m_areaList) {
        if (area->GetStatus() == 0 && area->GetFactionId() == 0)
            area->TriggerBuffs(kMomentTurnBegins, nullptr);
    }
    m_host.RunRefreshStep();

    if (GetMode() != EGameMode::kConquest || IsEditorMode()) return;
    for (const auto& row : GetDataTable<SConquestRelationTable>(GetData()).Owned) {
        if (row->ACountryId <= 0 || row->BCountryId <= 0) continue;
        // StageId 0 fits every stage; a row for stage 3 is skipped while m_refStageId is 4.
        if (row->StageId != 0 && row->StageId != m_refStageId) continue;
        CBattleFactionInfo* d = FindFactionByCountry(row->BCountryId);
        CBattleFactionInfo* e = FindFactionByCountry(row->ACountryId);
        if (d == nullptr || e == nullptr || d->IsFailed() || e->IsFailed()) continue;
        if (d->IsIndependent() && e->IsIndependent()) {
            SBattleRelation* relation = GetRelation(d->GetId(), e->GetId());
            if (relation == nullptr) continue;
            relation->AddFavor(m_host.GetFavorChange(*d, *e));
            // Favor has already moved for a pair with the player in it; agreements and wars are
            // settled here only between the other factions.
            if (d == m_playerFaction || e == m_playerFaction) continue;
            m_host.SettleAgreement(*d, *e, *relation);
            // Agreement is read after SettleAgreement, which may have changed it through the
            // reference. The chance is drawn only when it is 0, so swapping the two tests would
            // shift the random sequence.
            if (relation->Agreement == 0 && m_random.Chance(kWarChance)) m_host.ConsiderWar(*d, *e);
        } else if (d->GetGroupId() == e->GetGroupId()) {
            m_host.ConsiderLeavingGroup(*d, *e);
        }
    }
}

// Acts only when the turn passes from a player's faction to a different one.
void CBattleInfo::OnTurnAdvanced() {
    if (!m_host.HasGameController()) return;
    const CBattleFactionInfo* previous = GetPreviousFaction();
    if (previous == nullptr || !previous->IsPlayer() || GetCurrentFaction() == previous) return;
    std::vector<CBattleFactionInfo*> computers;
    GetAIFactions(computers);
    for (CBattleFactionInfo* faction : computers) faction->ClearTurnRecords();
}
