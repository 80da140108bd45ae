#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "IEntity.h"
#include "data/SBag.h"
#include "ports/IActivities.h"
#include "profile/IStore.h"

namespace Game::ProtoBuf {
class ProgressArgs;
}

// The entity "Activity", least form: the server-announced activities by
// code, each with its time window and daily steps. An activity runs while
// the kernel's server time lies inside its window; one loaded from a save
// stays closed until the server gives it a window. Codes 100..499 are daily
// step activities: one step a server day. Saved: the progress in each
// activity and the free gifts claimed per time-limited activity. Main thread
// only.
class CEntityActivity : public IEntity, public IActivities, public IStore {
public:
    static constexpr int kFirstDailyCode = 100;
    static constexpr int kLastDailyCode = 499;

    // A step of a daily step activity: what it pays and what it takes.
    struct SStep {
        SBag reward;
        SBag cost;
    };

private:
    std::map<int, SRecord> m_records;
    std::map<int, std::vector<SStep>> m_steps;
    // Daily step activities whose step of today waits.
    std::set<int> m_claimable;
    // Activity code -> the gift rows claimed, ascending.
    std::map<int, std::set<int>> m_claimedGifts;
    // Whether a server list of activities was applied in this process.
    bool m_serverListed = false;

    int64_t Now() const;
    bool IsOpenAt(const SRecord& record, int64_t now) const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void OnServerTime(CKernel* /*kernel*/, int64_t /*serverTime*/) override { CheckServerTime(); }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
    // Marks the daily steps that wait today ("SceneEvent_Activity").
    void CheckServerTime() override;

    // Replaces the record of its code.
    void SetRecord(const SRecord& record) { m_records[record.code] = record; }
    // The server's window and steps of an activity; the player's progress in
    // it is kept. Steps: ";" between steps, "," between numbers, pairs of
    // type and amount, a negative amount a cost.
    void SetServerActivity(int code, int64_t startTime, int64_t endTime, const std::string& steps);
    static std::vector<SStep> ParseSteps(const std::string& text);
    void Clear() { m_records.clear(); }
    // In ascending code.
    void CollectActivities(int low, int high, std::vector<SRecord>& out) const override;
    bool IsActivityOpen(int code) const override;
    // The running record of the code; null when none runs.
    const SRecord* GetOpenActivity(int code) const;
    bool IsStepClaimable(int code) const { return m_claimable.count(code) != 0; }
    // The daily steps of the code; empty for an activity the server did not describe.
    const std::vector<SStep>& GetSteps(int code) const;
    // A record the server gave a window (a saved one stays without one until then).
    static bool IsActive(const SRecord& record) { return record.startTime <= record.endTime; }
    bool HasServerList() const { return m_serverListed; }

    // Asks the server for its activities (GetEnabledActivities): on a reply
    // of code OK the listed ones get their windows and steps and the callback
    // hears (the number listed below code 500, the reply's minimum version);
    // on a failure it hears (-1, 0). "SceneEvent_Activity" is raised either way.
    void UpdateFromServer(std::function<void(int count, int minimumVersion)> done, bool silent);
    // The reply's part of UpdateFromServer: the count, or -1 for a reply that
    // does not parse or is not OK.
    int ApplyServerReply(const std::string& body, int* minimumVersion);
    // Claims today's step: its cost is taken and its reward goes to the corps
    // and into the bag (cleared first). False (nothing changed) when the
    // activity is closed, its steps are spent, a step was claimed today or
    // the cost cannot be paid.
    bool TakeDailyStep(int code, SBag* bag);
    // Whether the free gift row of the time-limited activity was taken.
    bool IsGiftTaken(int code, int rowId) const;
    // Takes a free gift: its row is marked taken and its reward goes to the
    // corps; false (nothing changed) when the activity is closed or the row
    // was taken.
    bool TakeGift(int code, int rowId, const SBag& reward);
};
