/*
 * Shared helpers for the battle dialogs: finding the controller and battle from the kernel,
 * reading scene arguments with type checks, filling common parts of a form, and opening or closing
 * scenes. They hold no state of their own. Lookups answer a missing object with null, an empty
 * text or a fallback, so a dialog can chain them and test the end result.
 */
#include "battle/diplomacy/BattleDialogTools.h"

#include "CKernel.h"
#include "CSceneBase.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace battledialog {

using PublicMethod::FindChild;
using PublicMethod::Format;

// The dynamic_cast also gives null when the kernel has no controller or has one of another type,
// so callers have one test to make.
CBattleGameController* Controller(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CBattleGameController*>(kernel->PeekBattleGameController())
                             : nullptr;
}

CBattleInfo* Battle(CKernel* kernel) {
    CBattleGameController* controller = Controller(kernel);
    return controller != nullptr ? controller->GetBattle() : nullptr;
}

// Both range and stored type are checked before the read, so a missing argument and one of another
// type look the same to the caller: null.
void* PointerItem(const IVarSet& arguments, int index) {
    if (index < 0 || index >= arguments.GetCount() || arguments.GetType(index) != IVarSet::kTypePointer)
        return nullptr;
    return arguments.GetPointer(index);
}

// Works like PointerItem, but the caller chooses what stands for a missing or differently typed
// argument.
int IntItem(const IVarSet& arguments, int index, int fallback) {
    if (index < 0 || index >= arguments.GetCount() || arguments.GetType(index) != IVarSet::kTypeInt)
        return fallback;
    return arguments.GetInt(index);
}

// Prefers the country that FindTopCountry reports for the faction. If it reports none, the
// faction's own country id forms the key, so id 3 becomes "country_3".
std::string CountryName(CKernel* kernel, const CBattleFactionInfo* faction) {
    if (faction == nullptr || faction->GetCountry() == nullptr) return std::string();
    const SClaimSetting* top = battleevent::FindTopCountry(*faction);
    return PublicMethod::Localise(kernel,
                                  Format("country_%d", top != nullptr ? top->Id : faction->GetCountryId()));
}

void ShowLeaderGeneral(CKernel* kernel, CElement* root, int generalId) {
    if (root == nullptr || kernel == nullptr || kernel->GetDataSystem() == nullptr) return;
    const auto& map = GetDataTable<SGeneralTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(generalId);
    const bool known = found != map.end() && found->second != nullptr;
    // A faction led by no known general shows no empty portrait.
    SetShown(FindChild(root, "gbox_general"), known);
    if (!known) return;
    const SGeneralSetting& general = *found->second;
    SetImage(FindChild(root, "img_quality"), Format("general_quality_%d.png", general.Quality));
    PublicMethod::SetTextureOf(FindChild(root, "img_general"), HeadImage(general.Icon));
    SetLabelKey(FindChild(root, "lbl_general_name"), general.Text);
}

std::string HeadImage(const std::string& icon) {
    // The length test has to come first: for a shorter name size() - 4 would wrap round and
    // compare would throw. Both "a" and "a.png" end up as "image/mediumheads/a.png". The test is
    // case-sensitive.
    const bool named = icon.size() >= 4 && icon.compare(icon.size() - 4, 4, ".png") == 0;
    return "image/mediumheads/" + icon + (named ? "" : ".png");
}

// Labels the nine marks of the favour scale from -200 to 200 in steps of 50: index 0 gives -200,
// index 4 gives 0 and index 8 gives 200.
void FillFavourScale(CElement* root) {
    auto* repeater = FindChild<CRepeater>(root, "rpt_sign");
    if (repeater == nullptr) return;
    repeater->SetItemCount(9, true);
    for (int i = 0; i < 9; ++i) {
        CElement* item = repeater->GetItem(i);
        CElement* label = FindChild(item, "lbl_sign");
        const int value = -200 + 50 * i;
        SetLabelText(label, Format("%d", value));
        // The zero mark keeps the margin the form gave it; the others are shifted by their sign.
        if (label == nullptr || value == 0) continue;
        SGuiEdges margin = label->GetMargin();
        margin.left = value < 0 ? -11.0f : 2.0f;
        label->SetMargin(margin);
    }
}

// An element that is null or not a CLabel is left alone, because the cast then gives null.
void SetLabelColour(CElement* label, uint32_t colour) {
    if (auto* text = dynamic_cast<CLabel*>(label)) text->SetTextColor(colour);
}

void SetLabelText(CElement* label, const std::string& text) { PublicMethod::SetRawText(label, text); }

void SetLabelKey(CElement* label, const std::string& key) { PublicMethod::SetTextKey(label, key); }

void SetImage(CElement* image, const std::string& name) { PublicMethod::SetImageName(image, name); }

void SetShown(CElement* element, bool shown) {
    if (element != nullptr) element->SetVisible(shown);
}

// The player's setting for automatic answers. Without a kernel it is 0, which
// CSceneDiplomacyBeRequest takes as no automatic answer.
int GetDiplomacyPlan(CKernel* kernel) {
    return kernel != nullptr ? kernel->GetSettings().GetInt("DiplomacyPlan") : 0;
}

// Closing goes by name through the manager, so the scene's name has to be the one the manager
// knows it by.
void CloseSelf(CSceneBase* scene) {
    if (scene == nullptr) return;
    if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
}

// Null means there was no manager, or that what it opened is not a CSceneBase.
CSceneBase* OpenOver(CSceneBase* scene, const std::string& name, const IVarSet& arguments) {
    ISceneManager* manager = scene != nullptr ? scene->GetSceneManager() : nullptr;
    return manager != nullptr ? dynamic_cast<CSceneBase*>(manager->OpenScene(name, arguments)) : nullptr;
}

}  // namespace battledialog
