#include "generals/GeneralScreens.h"

#include "CElement.h"
#include "CKernel.h"
#include "CSceneBase.h"
#include "builders/LocalText.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "dialogs/CSceneTip.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "util/CVarSet.h"

namespace GeneralScreens {

CCorps* Corps(CKernel* kernel) { return GetCurrentCorps(kernel); }

CBankGeneralInfo* OwnedGeneral(CKernel* kernel, int generalId) {
    CCorps* corps = Corps(kernel);
    if (corps == nullptr || generalId <= 0) return nullptr;
    CBankGeneralInfo* general = corps->GetBanks().GetGeneralBank().GetGeneral(generalId);
    return general != nullptr && !general->IsLocked() ? general : nullptr;
}

void SaveProfile(CKernel* kernel) {
    if (CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr) data->SaveAll();
}

void ShowTipAbove(CSceneBase* scene, CElement* anchor, const std::string& key, float width) {
    ISceneManager* manager = scene != nullptr ? scene->GetSceneManager() : nullptr;
    auto* tip = manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                                   : nullptr;
    if (tip == nullptr) return;
    float x = 667.0f;
    float y = 375.0f;
    if (anchor != nullptr) {
        const SGuiRect bounds = anchor->GetDesignBounds();
        x = bounds.x + bounds.w * 0.5f;
        y = bounds.y;
    }
    tip->ShowNameTip(key, x, y, true, width, 0.0f, 0xffffffffu);
}

std::string FormatText(CKernel* kernel, const std::string& key, const std::string& value) {
    return PublicMethod::FormatLocal(kernel, key, {value});
}

}  // namespace GeneralScreens
