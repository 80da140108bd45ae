#pragma once

class CGeneralBank;
class CTroopBank;
struct SBag;

// The current player's banks as the screen builders read them, and the
// reward pop-up. The entity that holds the corps ("Multiplayer") fills it;
// every getter gives null while there is no current player.
class IPlayerBanks {
public:
    virtual ~IPlayerBanks() = default;
    virtual const CGeneralBank* GetGeneralBank() const = 0;
    virtual const CTroopBank* GetTroopBank() const = 0;
    // The reward pop-up of the bag, queued while one is open.
    virtual void ShowBagReward(const SBag& bag) = 0;
};
