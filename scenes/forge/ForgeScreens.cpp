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

}  // namespace ForgeScreens
