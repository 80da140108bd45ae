#pragma once

class CBankGeneralInfo;

// A screen that owns general records of its own (not the player's) and lets
// the popups it opens show them. The popup checks a pointer it was given
// against the lender before it reads it.
class IGeneralRecordLender {
public:
    virtual ~IGeneralRecordLender() = default;
    // The lent record at this address, or null when the screen owns none there.
    virtual CBankGeneralInfo* FindLentGeneral(const void* pointer) const = 0;
};
