#pragma once

#include <cstdint>
#include <vector>

// What the screens read of the entity "Activity": its active records.
class IActivities {
public:
    struct SRecord {
        int code = 0;
        int64_t startTime = 0;
        int64_t endTime = 0;
    };

    virtual ~IActivities() = default;
    // The active records whose code lies in low..high, in the entity's order.
    virtual void CollectActivities(int low, int high, std::vector<SRecord>& out) const = 0;
    // Whether an activity of the code runs now.
    virtual bool IsActivityOpen(int code) const = 0;
};
