/*
 * Answers which activities run at the kernel's time and keeps the player's progress in them. The
 * announced records and the saved progress are separate maps: Load and Save touch only the latter,
 * Exit clears only the former.
 */
#include "CEntityActivity.h"

#include "CKernel.h"

bool CEntityActivity::Init(CKernel* /*kernel*/) { return true; }

bool CEntityActivity::Exit(CKernel* /*kernel*/) {
    m_records.clear();
    return true;
}

int64_t CEntityActivity::Now() const {
    // Without a kernel the time is 0, so a window that starts later counts as closed.
    return m_kernel != nullptr ? static_cast<int64_t>(m_kernel->GetCurrentTime()) : 0;
}

void CEntityActivity::CollectActivities(int low, int high, std::vector<SRecord>& out) const {
    // Appends without clearing the output; a range with low above high adds nothing.
    for (auto it = m_records.lower_bound(low); it != m_records.end() && it->first <= high; ++it)
        out.push_back(it->second);
}

const IActivities::SRecord* CEntityActivity::GetOpenActivity(int code) const {
    const auto found = m_records.find(code);
    if (found == m_records.end()) return nullptr;
    const int64_t now = Now();
    // Both ends belong to the window: 100..200 is open at 100 and at 200. The pointer refers into
    // the map and dies when the records are cleared.
    return found->second.startTime <= now && now <= found->second.endTime ? &found->second : nullptr;
}

bool CEntityActivity::IsActivityOpen(int code) const { return GetOpenActivity(code) != nullptr; }

void CEntityActivity::Load(const Game::ProtoBuf::ProgressArgs& progress) {
    m_progress.clear();
    for (const Game::ProtoBuf::ActivityArgs& activity : progress.activities())
        m_progress[activity.code()] = activity;
    m_claimedGifts.clear();
    for (const Game::ProtoBuf::LimitTimeGiftInfoArgs& info : progress.limittimegiftinfos()) {
        // The first element of a code counts; later ones are skipped.
        if (m_claimedGifts.count(info.id()) != 0) continue;
        // The entry is created even for an empty list, so that element still counts as the first.
        m_claimedGifts[info.id()].insert(info.settingids().begin(), info.settingids().end());
    }
}

void CEntityActivity::Save(Game::ProtoBuf::ProgressArgs* progress) const {
    for (const auto& [code, activity] : m_progress) *progress->add_activities() = activity;
    for (const auto& [code, ids] : m_claimedGifts) {
        Game::ProtoBuf::LimitTimeGiftInfoArgs* info = progress->add_limittimegiftinfos();
        info->set_id(code);
        for (int id : ids) info->add_settingids(id);
    }
}
