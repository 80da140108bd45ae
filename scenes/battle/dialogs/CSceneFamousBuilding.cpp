/*
 * Shows one famous building, with texts chosen by its type id and the picture named in its terrain
 * row. All the work happens once in OnEntry, and nothing is kept afterwards.
 */
#include "battle/dialogs/CSceneFamousBuilding.h"

#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "data/MapTables.h"
#include "model/building/CBattleBuildingInfo.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"

using namespace PublicMethod;

bool CSceneFamousBuilding::Init(CKernel* /*kernel*/) { return true; }

bool CSceneFamousBuilding::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneFamousBuilding::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_famous_building", true)) return false;
    const auto* building =
        arguments.GetCount() > 0 ? static_cast<const CBattleBuildingInfo*>(arguments.GetPointer(0)) : nullptr;
    // The building's terrain row holds its picture.
    const STerrainSetting* terrain = building != nullptr ? building->GetTerrainSetting() : nullptr;
    const STerrainTypeSetting* type = building != nullptr ? building->GetSetting() : nullptr;
    // With no building, or with either row missing, the form stays open as loaded.
    if (terrain == nullptr || type == nullptr) return true;
    SetTitle(type->Title);
    SetTextKey(FindChild(m_form, "lbl_name"), Format("famous_building_%d", type->Id));
    CVarSet args;
    CVarSet::AddString(args, "[#148E0F#");
    CVarSet::AddString(args, "]");
    // Type 7 takes the text "famous_building_desc_7". It is localised first and then given the two
    // arguments in the order added, so the result is set as raw text and not as a key.
    SetRawText(FindChild(m_form, "lbl_desc"),
               FormatWithArgs(Localise(m_kernel, Format("famous_building_desc_%d", type->Id)).c_str(), args));
    // A building with no photo of its own shows no empty frame.
    const bool photo = !terrain->CityPhoto.empty() && HasImage(terrain->CityPhoto);
    SetVisibleOf(m_form, "img_photo", photo);
    if (photo) SetImageOf(m_form, "img_photo", terrain->CityPhoto);
    return true;
}
