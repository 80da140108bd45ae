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
        // The daily steps: the last take (server seconds), steps taken and
        // the number of steps the activity has.
        int64_t lastTake = 0;
        int stepIndex = 0;
        int stepCount = 0;
    };

    virtual ~IActivities() = default;
    // The active records whose code lies in low..high, in the entity's order.
    virtual void CollectActivities(int low, int high, std::vector<SRecord>& out) const = 0;
    // Whether an activity of the code runs now.
    virtual bool IsActivityOpen(int code) const = 0;
};
