/*
 * Keeps one progress chain for each pair of achievement class and type in m_chains, the state the
 * other methods work on. Init fills it from the table; Load starts again from the table and lays
 * the saved steps over it, so pairs missing from a save stand at their first row. UpdateProgress
 * and AddProgress raise the steps, the claim queries compare them with the row's X, and Claim pays
 * and moves the chain on. The step is carried along when the row changes, so successive rows
 * measure the same running number.
 */
#include "daily/CEntityAchievement.h"

#include "CKernel.h"
#include "Game.pb.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "corps/CCorps.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/TableLoad.h"
#include "player/CEntityMultiplayer.h"

namespace pb = Game::ProtoBuf;

bool CEntityAchievement::Init(CKernel* kernel) {
    // The kernel must be in place before ResetChains, which reaches the table through it.
    if (m_kernel == nullptr) m_kernel = kernel;
    ResetChains();
    return true;
}

const SAchievementSetting* CEntityAchievement::FindAchievementRow(int id) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    return data != nullptr ? FindRow(GetDataTable<SAchievementTable>(*data).Map, id) : nullptr;
}

void CEntityAchievement::ResetChains() {
    m_chains.clear();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    for (const auto& [id, row] : GetDataTable<SAchievementTable>(*data).Map) {
        // The first row seen creates the chain and a lower Level replaces it, so Levels 3, 1, 2
        // leave 1 in any order. The chain points at the table's row and must not outlive the
        // table.
        SChain& chain = m_chains[{row->Class, row->Type}];
        if (chain.row == nullptr || row->Level < chain.row->Level) chain.row = row;
    }
}

// Uses find, not the index operator, so that asking for an unknown pair does not add an empty
// chain.
CEntityAchievement::SChain* CEntityAchievement::FindChain(int achievementClass, int type) {
    const auto found = m_chains.find({achievementClass, type});
    return found != m_chains.end() ? &found->second : nullptr;
}

const CEntityAchievement::SChain* CEntityAchievement::FindChain(int achievementClass, int type) const {
    const auto found = m_chains.find({achievementClass, type});
    return found != m_chains.end() ? &found->second : nullptr;
}

// A finished chain keeps its step at or above X, so without the flag its last reward could be
// claimed again.
bool CEntityAchievement::IsComplete(const SChain& chain) {
    return chain.row != nullptr && !chain.finished && chain.step >= chain.row->X;
}

void CEntityAchievement::Load(const pb::ProgressArgs& progress) {
    ResetChains();
    for (const pb::AchievementArgs& element : progress.achievementlist()) {
        const SAchievementSetting* row = FindAchievementRow(element.id());
        if (row == nullptr) {
            KN_LOG_WARNING("Achievement: unknown row %d dropped", element.id());
            continue;
        }
        // A later element of the same pair overrides an earlier one.
        m_chains[{row->Class, row->Type}] = {row, element.step(), element.finished()};
    }
    // A row added after the chain finished opens it again.
    for (auto& [pair, chain] : m_chains) {
        if (!chain.finished || chain.row == nullptr) continue;
        // The step is kept, so the opened row may be complete at once: a chain finished at X 30
        // with a step of 50 already meets a next X of 50.
        if (const SAchievementSetting* next = FindAchievementRow(chain.row->UpgradeId)) {
            chain.row = next;
            chain.finished = false;
        }
    }
}

void CEntityAchievement::Save(pb::ProgressArgs* progress) const {
    for (const auto& [pair, chain] : m_chains) {
        if (chain.row == nullptr) continue;
        pb::AchievementArgs* element = progress->add_achievementlist();
        // Class and Type are not written; Load recovers the pair from the row with this id.
        element->set_id(chain.row->Id);
        element->set_step(chain.step);
        element->set_finished(chain.finished);
    }
}

void CEntityAchievement::UpdateProgress(int achievementClass, int value) {
    for (auto& [pair, chain] : m_chains) {
        if (pair.first == achievementClass && !chain.finished && chain.step < value) chain.step = value;
    }
}

void CEntityAchievement::UpdateProgress(int achievementClass, int type, int value) {
    SChain* chain = FindChain(achievementClass, type);
    if (chain != nullptr && !chain->finished && chain->step < value) chain->step = value;
}

void CEntityAchievement::AddProgress(int achievementClass, int type, int amount) {
    SChain* chain = FindChain(achievementClass, type);
    if (chain == nullptr || chain->finished || amount <= 0) return;
    // The room is tested before adding, as signed overflow is undefined; 10 added to INT32_MAX - 5
    // gives INT32_MAX.
    chain->step = chain->step > INT32_MAX - amount ? INT32_MAX : chain->step + amount;
}

bool CEntityAchievement::CanClaim(int achievementClass, int type) const {
    if (type != 0) {
        const SChain* chain = FindChain(achievementClass, type);
        return chain != nullptr && IsComplete(*chain);
    }
    for (const auto& [pair, chain] : m_chains) {
        if (pair.first == achievementClass && IsComplete(chain)) return true;
    }
    return false;
}

bool CEntityAchievement::HasClaimableAchievement() const {
    for (const auto& [pair, chain] : m_chains) {
        if (IsComplete(chain)) return true;
    }
    return false;
}

bool CEntityAchievement::Claim(int achievementClass, int type, SBag* bag) {
    if (bag != nullptr) bag->Clear();
    SChain* chain = FindChain(achievementClass, type);
    if (chain == nullptr || !IsComplete(*chain)) return false;
    // The reward must be applied and copied before chain->row moves on, or the next row's reward
    // would be given.
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ApplyBag(chain->row->RewardNums);
    if (bag != nullptr) *bag = chain->row->RewardNums;
    if (const SAchievementSetting* next = FindAchievementRow(chain->row->UpgradeId)) {
        chain->row = next;
    } else {
        // The row stays set, so Save can still write its id and Load can look for a further row.
        chain->finished = true;
    }
    RaiseSceneEvent("SceneEvent_AchieveChange", this);
    return true;
}
