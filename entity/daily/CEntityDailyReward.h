#pragma once

#include <cstdint>

#include "IEntity.h"
#include "profile/IStore.h"

namespace Game::ProtoBuf {
class ProgressArgs;
}

struct SBag;
struct SDailyRewardSetting;

// The entity "DailyReward": the daily login gift, one a server day, paid by
// the rows of the daily reward table in order; after the last row every day
// pays the last row again. A gift becomes pending (not saved) once the
// server's time is known and the last claim lies before today. Main thread
// only.
class CEntityDailyReward : public IEntity, public IStore {
    // Start of the day of the last claim; 0 = never.
    int64_t m_receivedTime = 0;
    int m_receivedNumDays = 0;
    bool m_pending = false;

    int RowCount() const;

public:
    static constexpr const char* kName = "DailyReward";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void OnServerTime(CKernel* /*kernel*/, int64_t /*serverTime*/) override { CheckServerTime(); }
    // The time is rounded down to its day; the pending state is derived again.
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
    // Makes today's gift pending ("SceneEvent_DailyGift") on a new server day.
    void CheckServerTime() override;

    int64_t GetReceivedTime() const { return m_receivedTime; }
    int GetReceivedNumDays() const { return m_receivedNumDays; }
    // Today's gift waits to be claimed.
    bool CanClaim() const { return m_pending; }
    // Every row has been paid once.
    bool IsAllReceived() const;
    // Claims today's gift: the day is recorded and the row's reward goes to
    // the corps and into the bag (cleared first). Returns the row paid; null
    // (nothing changed) when no gift is pending.
    const SDailyRewardSetting* Claim(SBag* bag);
};
