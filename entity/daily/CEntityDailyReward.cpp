/*
 * Hands out one login gift a server day by comparing the day of the last claim with the server's
 * day. CheckServerTime sets m_pending when the claim day lies behind, and Claim clears it, moves
 * the row count on and pays the row. Both raise the same scene event, after the state has changed,
 * so a listener reads the new state.
 */
#include "daily/CEntityDailyReward.h"

#include <algorithm>

#include "CKernel.h"
#include "Game.pb.h"
#include "SceneEvent.h"
#include "ServerDay.h"
#include "corps/CCorps.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "player/CEntityMultiplayer.h"

namespace pb = Game::ProtoBuf;

int CEntityDailyReward::RowCount() const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    return data != nullptr ? static_cast<int>(GetDataTable<SDailyRewardTable>(*data).List.size()) : 0;
}

void CEntityDailyReward::Load(const pb::ProgressArgs& progress) {
    m_receivedTime = StartOfDay(progress.dailygift().receivedtime());
    m_receivedNumDays = std::max(0, progress.dailygift().receivednumdays());
    m_pending = false;
    CheckServerTime();
}

void CEntityDailyReward::Save(pb::ProgressArgs* progress) const {
    pb::DailyGiftArgs* gift = progress->mutable_dailygift();
    gift->set_receivedtime(m_receivedTime);
    gift->set_receivednumdays(m_receivedNumDays);
}

void CEntityDailyReward::CheckServerTime() {
    if (m_pending || m_kernel == nullptr || !m_kernel->IsSynchronised()) return;
    if (m_receivedTime >= StartOfDay(m_kernel->GetServerTime())) return;
    m_pending = true;
    // A table shorter than the saved count pulls the count back to its last row.
    m_receivedNumDays = std::min(m_receivedNumDays, RowCount());
    RaiseSceneEvent("SceneEvent_DailyGift", this);
}

bool CEntityDailyReward::IsAllReceived() const { return m_receivedNumDays >= RowCount(); }

const SDailyRewardSetting* CEntityDailyReward::Claim(SBag* bag) {
    if (bag != nullptr) bag->Clear();
    if (!m_pending || m_kernel == nullptr) return nullptr;
    const int64_t today = StartOfDay(m_kernel->GetServerTime());
    if (m_receivedTime >= today) return nullptr;
    const CDataSystem* data = m_kernel->GetDataSystem();
    const int rows = RowCount();
    m_receivedTime = today;
    m_pending = false;
    // The count is one ahead of the index. With 7 rows, a count of 6 becomes 7 and pays List[6];
    // the next day it stays 7 and pays List[6] again. With no rows the day is still spent and null
    // is returned.
    m_receivedNumDays = std::min(m_receivedNumDays + 1, rows);
    const SDailyRewardSetting* row =
        rows > 0 ? GetDataTable<SDailyRewardTable>(*data).List[m_receivedNumDays - 1] : nullptr;
    if (row != nullptr) {
        if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ApplyBag(row->RewardNums);
        if (bag != nullptr) *bag = row->RewardNums;
    }
    RaiseSceneEvent("SceneEvent_DailyGift", this);
    return row;
}
