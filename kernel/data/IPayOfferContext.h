#pragma once

#include <cstdint>
#include <vector>

// What the pay offers need from the player's profile. The kernel wires it; with
// none set, the clock is the system clock and the profile holds nothing.
class IPayOfferContext {
public:
    virtual ~IPayOfferContext() = default;
    // The kernel's current time in whole seconds.
    virtual int64_t GetCurrentTime() const = 0;
    // CCorps::ContainsAny of the current corps' store.
    virtual bool CorpsContainsAny(const std::vector<int>& numbers) const = 0;
    // True when the player's general bank holds the general without its excluding flag.
    virtual bool IsGeneralOfferable(int generalId) const = 0;
    virtual bool IsChapterUnlocked(int chapterId) const = 0;
};
