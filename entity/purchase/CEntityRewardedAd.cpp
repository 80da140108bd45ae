/*
 * Counts rewarded videos and pays for those of the main kind. m_videoTimes is both the day's count
 * and the index of the next reward row, so payment, limit and reset all turn on it. Load and each
 * server time message compare server days; when the day has moved on, both counters restart and
 * "SceneEvent_AD" is raised.
 */
#include "purchase/CEntityRewardedAd.h"

#include <algorithm>

#include "CKernel.h"
#include "Game.pb.h"
#include "SceneEvent.h"
#include "ServerDay.h"
#include "corps/CCorps.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IUserActions.h"

namespace pb = Game::ProtoBuf;

void CEntityRewardedAd::Load(const pb::ProgressArgs& progress) {
    m_refreshTime = progress.rewardedad().refreshtime();
    // A negative saved count would index before the first row in OnVideoRewarded.
    m_videoTimes = std::max(0, progress.rewardedad().videotimes());
    m_otherViews.clear();
    // Does nothing until the clock is synchronised; the next OnServerTime checks again.
    CheckServerTime();
}

void CEntityRewardedAd::Save(pb::ProgressArgs* progress) const {
    pb::RewardedAdArgs* counters = progress->mutable_rewardedad();
    counters->set_refreshtime(m_refreshTime);
    counters->set_videolimit(GetDailyLimit());
    counters->set_videotimes(m_videoTimes);
}

int CEntityRewardedAd::GetDailyLimit() const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    return data != nullptr ? static_cast<int>(GetDataTable<SAdRewardTable>(*data).List.size()) : 0;
}

void CEntityRewardedAd::CheckServerTime() {
    if (m_kernel == nullptr || !m_kernel->IsSynchronised()) return;
    const int64_t now = m_kernel->GetServerTime();
    // A reset time of 0 falls through and resets; a stored day later than today's keeps the
    // counters.
    if (m_refreshTime > 0 && DayNumber(m_refreshTime) >= DayNumber(now)) return;
    m_refreshTime = now;
    m_videoTimes = 0;
    m_otherViews.clear();
    RaiseSceneEvent("SceneEvent_AD", this);
}

int CEntityRewardedAd::GetOtherViews(int kind) const {
    const auto found = m_otherViews.find(kind);
    return found != m_otherViews.end() ? found->second : 0;
}

bool CEntityRewardedAd::OnVideoRewarded(int kind, SBag* bag) {
    if (bag != nullptr) bag->Clear();
    if (kind != kMainKind) {
        ++m_otherViews[kind];
        return true;
    }
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr || m_videoTimes >= GetDailyLimit()) return false;
    // The count before this video picks the row: with 3 rows, counts 0 to 2 pay rows 0 to 2 and a
    // count of 3 was refused above.
    const SAdRewardSetting* row = GetDataTable<SAdRewardTable>(*data).List[m_videoTimes];
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ApplyBag(row->RewardNums);
    if (bag != nullptr) *bag = row->RewardNums;
    ++m_videoTimes;
    if (IUserActions* actions = GetUserActions(m_kernel))
        actions->PostSceneAction(kRewardSceneType, kRewardRecord, m_videoTimes);
    RaiseSceneEvent("SceneEvent_AD", this);
    return true;
}

void CEntityRewardedAd::SetVideoReady(const std::string& unit, bool ready) {
    const bool changed = ready ? m_loadedUnits.insert(unit).second : m_loadedUnits.erase(unit) != 0;
    if (changed) RaiseSceneEvent("SceneEvent_AD", this);
}
