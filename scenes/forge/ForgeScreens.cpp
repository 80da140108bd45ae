/*
 * Finds pieces of the current player by pointer identity, in the item storage and on the bank's
 * generals, and recomputes whoever wears a changed piece. Without a current corps the lookups do
 * nothing or return null.
 */
#include "forge/ForgeScreens.h"

#include <vector>

#include "CKernel.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CGeneralBank.h"

namespace ForgeScreens {

void SaveProfile(CKernel* kernel) {
    if (CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr) data->SaveAll();
}

void RefreshWearer(CKernel* kernel, const CEquipmentInfo* piece) {
    CCorps* corps = GetCurrentCorps(kernel);
    if (corps == nullptr || piece == nullptr) return;
    std::vector<CBankGeneralInfo*> generals;
    corps->GetBanks().GetGeneralBank().GetGenerals(generals, true);
    for (CBankGeneralInfo* general : generals) {
        std::vector<const CEquipmentInfo*> worn;
        general->GetEquipments(worn);
        for (const CEquipmentInfo* held : worn) {
            if (held == piece) general->UpdateProperties();
        }
    }
}

// Searches the bag first, then the slots of the bank's generals. The address is matched against
// owned pieces and the owned pointer is returned, so a screen can hold on to an address and ask
// here whether it still stands for a piece before using it.
CEquipmentInfo* FindOwnedPiece(CKernel* kernel, const void* address) {
    CCorps* corps = GetCurrentCorps(kernel);
    if (corps == nullptr || address == nullptr) return nullptr;
    for (const auto& piece : corps->GetItemStorage().GetEquipments()) {
        if (piece.get() == address) return piece.get();
    }
    std::vector<CBankGeneralInfo*> generals;
    corps->GetBanks().GetGeneralBank().GetGenerals(generals, true);
    for (CBankGeneralInfo* general : generals) {
        for (int slot = 0; slot < CGeneralInfo::kSlots; ++slot) {
            if (CEquipmentInfo* piece = general->GetEquipment(slot); piece != nullptr && piece == address)
                return piece;
        }
    }
    return nullptr;
}

}  // namespace ForgeScreens
