/*
 * Small helpers for the generals' screens that look things up through the kernel or the scene and
 * mostly do nothing when a part is missing. The two tip functions work out their text and hand it
 * to one shared routine, which opens the tip scene and places it over a button.
 */
#include "generals/GeneralScreens.h"

#include "CElement.h"
#include "CKernel.h"
#include "CSceneBase.h"
#include "builders/BuilderTools.h"
#include "builders/LocalText.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "dialogs/CSceneTip.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

namespace GeneralScreens {

CCorps* Corps(CKernel* kernel) { return GetCurrentCorps(kernel); }

// A locked general counts as not owned, so callers need just one null test. Ids of 0 or less are
// turned away before the bank is asked.
CBankGeneralInfo* OwnedGeneral(CKernel* kernel, int generalId) {
    CCorps* corps = Corps(kernel);
    if (corps == nullptr || generalId <= 0) return nullptr;
    CBankGeneralInfo* general = corps->GetBanks().GetGeneralBank().GetGeneral(generalId);
    return general != nullptr && !general->IsLocked() ? general : nullptr;
}

void SaveProfile(CKernel* kernel) {
    if (CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr) data->SaveAll();
}

namespace {

// The tip over the anchor's top edge (the screen's middle without one); the
// text is a string key or shown as it is.
void ShowAbove(CSceneBase* scene, CElement* anchor, const std::string& text, bool isKey, float width) {
    // The tip is opened without arguments and filled afterwards through ShowNameTip, so a failed
    // opening simply shows nothing.
    ISceneManager* manager = scene != nullptr ? scene->GetSceneManager() : nullptr;
    auto* tip = manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                                   : nullptr;
    if (tip == nullptr) return;
    float x = 667.0f;
    float y = 375.0f;
    if (anchor != nullptr) {
        const SGuiRect bounds = anchor->GetDesignBounds();
        // The tip is centred on the anchor's width at its top edge: an anchor at x 100 with width
        // 80 gives x 140.
        x = bounds.x + bounds.w * 0.5f;
        y = bounds.y;
    }
    tip->ShowNameTip(text, x, y, isKey, width, 0.0f, 0xffffffffu);
}

}  // namespace

void ShowTipAbove(CSceneBase* scene, CElement* anchor, const std::string& key, float width) {
    ShowAbove(scene, anchor, key, true, width);
}

void ShowFitTroopTip(CKernel* kernel, CSceneBase* scene, CElement* button, float width) {
    if (button == nullptr) return;
    const std::string troop =
        PublicMethod::Localise(kernel, PublicMethod::Format("troop_name_%d", button->GetTag()));
    // The sentence is already localised with the troop's name in it, so it is passed as plain text
    // and not as a key.
    ShowAbove(scene, button, FormatText(kernel, "general_fit_troop", troop), false, width);
}

void FillTabStrip(CSceneBase* scene, int selected, const char* back, const char* icon) {
    auto* tabs = scene != nullptr ? dynamic_cast<CRepeater*>(scene->FindElement("rpt_tab")) : nullptr;
    if (tabs == nullptr) return;
    // Every tab is repainted, which also clears the one selected before. With selected 1, tab 1
    // gets "<back>_sel.png" and "<icon>_1_sel.png", while tab 0 gets "<back>.png" and
    // "<icon>_0.png". A selected value outside the strip leaves all tabs unlit.
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        CElement* item = tabs->GetItem(i);
        const char* state = i == selected ? "_sel" : "";
        PublicMethod::SetImageOf(item, "img_tab_back", PublicMethod::Format("%s%s.png", back, state));
        PublicMethod::SetImageOf(item, "img_tab_icon", PublicMethod::Format("%s_%d%s.png", icon, i, state));
    }
}

std::string FormatText(CKernel* kernel, const std::string& key, const std::string& value) {
    return PublicMethod::FormatLocal(kernel, key, {value});
}

}  // namespace GeneralScreens
