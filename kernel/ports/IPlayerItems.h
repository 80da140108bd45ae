#pragma once

// The current player's item counts, as the screens read them. The entity
// that holds the corps ("Multiplayer") implements it.
class IPlayerItems {
public:
    virtual ~IPlayerItems() = default;
    // Held in the bag; 0 when absent.
    virtual int GetItemCount(int itemId) const = 0;
};
