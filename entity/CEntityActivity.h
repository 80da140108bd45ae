#pragma once

#include <map>
#include <set>

#include "Game.pb.h"
#include "IEntity.h"
#include "ports/IActivities.h"
#include "profile/IStore.h"

// The entity "Activity", least form: the server-announced activities by
// code, each with its time window and daily steps. An activity runs while
// the kernel's server time lies inside its window. Saved: the progress in
// each activity and the free gifts claimed per time-limited activity. Main
// thread only.
class CEntityActivity : public IEntity, public IActivities, public IStore {
    std::map<int, SRecord> m_records;
    std::map<int, Game::ProtoBuf::ActivityArgs> m_progress;
    // Activity code -> the gift rows claimed, ascending.
    std::map<int, std::set<int>> m_claimedGifts;

    int64_t Now() const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;

    // Replaces the record of its code.
    void SetRecord(const SRecord& record) { m_records[record.code] = record; }
    void Clear() { m_records.clear(); }
    // In ascending code.
    void CollectActivities(int low, int high, std::vector<SRecord>& out) const override;
    bool IsActivityOpen(int code) const override;
    // The running record of the code; null when none runs.
    const SRecord* GetOpenActivity(int code) const;
};
