#pragma once

// The current corps' gold and medal counts, as the GUI shows them. The
// entity that holds the corps ("Multiplayer") implements it.
class ICorpsCounts {
public:
    virtual ~ICorpsCounts() = default;
    virtual int GetGold() const = 0;
    virtual int GetMedal() const = 0;
};
