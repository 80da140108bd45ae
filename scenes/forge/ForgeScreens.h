#pragma once

class CEquipmentInfo;
class CKernel;

// What the forge's screens share: the save after a change and the wearer's
// properties after its piece changed.
namespace ForgeScreens {

// The profile is written after every change a screen makes.
void SaveProfile(CKernel* kernel);
// The general of the current player who wears the piece recomputes its
// properties; nothing for a piece in the bag.
void RefreshWearer(CKernel* kernel, const CEquipmentInfo* piece);
// The current player's piece at the address (in the bag or worn); null for
// any other address, which is never read.
CEquipmentInfo* FindOwnedPiece(CKernel* kernel, const void* address);

}  // namespace ForgeScreens
