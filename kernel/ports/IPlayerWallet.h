#pragma once

struct SBag;

// What the cost checks and grants use of the current player's corps. The
// entity that holds the corps ("Multiplayer") implements it; while there is
// no current player HasCorps answers false and the counts are 0.
class IPlayerWallet {
public:
    virtual ~IPlayerWallet() = default;
    virtual bool HasCorps() const = 0;
    virtual int GetGold() const = 0;
    virtual int GetMedal() const = 0;
    // Held in the bag; 0 when absent.
    virtual int GetItemCount(int itemId) const = 0;
    // The bag's count plus the pieces worn by generals.
    virtual int GetItemTotalCount(int itemId) const = 0;
    // Grants the whole bag: gold, medals, items, generals and troop.
    virtual void ApplyBag(const SBag& bag) = 0;
};
