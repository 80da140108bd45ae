#pragma once

#include <map>

#include "IEntity.h"
#include "ports/IActivities.h"

// The entity "Activity", least form: the server-announced activities by
// code, each with its time window and daily steps. An activity runs while
// the kernel's server time lies inside its window. Main thread only.
class CEntityActivity : public IEntity, public IActivities {
    std::map<int, SRecord> m_records;

    int64_t Now() const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // Replaces the record of its code.
    void SetRecord(const SRecord& record) { m_records[record.code] = record; }
    void Clear() { m_records.clear(); }
    // In ascending code.
    void CollectActivities(int low, int high, std::vector<SRecord>& out) const override;
    bool IsActivityOpen(int code) const override;
    // The running record of the code; null when none runs.
    const SRecord* GetOpenActivity(int code) const;
};
