/*
 * Offers to besiege or build one city of the empire map, or shows a plain notice with the same
 * advisor. The first argument gives the mode; the second is the text key of a notice or the record
 * of a city. ShowCity picks the siege or the build group with its text, and stores the stage that
 * Siege later starts, so it has to run first. BuildCity buys through the Empire entity and then
 * closes the scene.
 */
#include "empire/CSceneEmpireUnlockCity.h"

#include "CEntityCamera.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/ItemBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/EmpireTables.h"
#include "data/TroopTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "empire/EmpireCastleRules.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEntityStage.h"
#include "profile/CGeneralBank.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// Values of a city row's Type. The first three have a description that TypeText completes with
// names; the last switches the build button's label.
constexpr int kPrincessCity = 2;
constexpr int kItemCity = 4;
constexpr int kTroopCity = 6;
constexpr int kThreeKingdomsCity = 11;

CSceneEmpireUnlockCity* Self(CSceneBase* scene) { return static_cast<CSceneEmpireUnlockCity*>(scene); }

CEntityStage* StageEntity(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName)) : nullptr;
}

}  // namespace

bool CSceneEmpireUnlockCity::Init(CKernel* kernel) {
    m_empire = kernel != nullptr ? dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName)) : nullptr;
    RegisterGuiEvent(kClick, "btn_siege", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Siege(); });
    RegisterGuiEvent(kClick, "btn_build", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->BuildCity(); });
    RegisterGuiEvent(kClick, "btn_cancel", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Close(); });
    RegisterGuiEvent(kClick, "btn_exit", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Close(); });
    return true;
}

void CSceneEmpireUnlockCity::Close() {
    if (IsClosing()) return;
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
}

bool CSceneEmpireUnlockCity::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // With fewer than two arguments the form stays as loaded and the entry still succeeds.
    if (arguments.GetCount() < 2) return true;
    ShowAdvisor();
    m_mode = arguments.GetInt(0);
    if (m_mode == kNoticeMode) {
        const char* key = arguments.GetString(1);
        SetTextKey(FindElement("lbl_content"), key != nullptr ? key : "");
        // A notice has nothing to decide, so the action group is hidden and the exit button loses
        // its margin before the layout runs.
        SetVisibleOf(m_form, "group_action", false);
        if (CElement* exit = FindElement("btn_exit")) exit->SetMargin(SGuiEdges{});
        if (m_form != nullptr) m_form->DoLayout();
        return true;
    }
    // The pointer must really be a TCity, as the cast checks nothing. It is kept and read again by
    // Siege, so the record has to live as long as the scene uses it.
    m_city = static_cast<const CEntityEmpire::TCity*>(arguments.GetPointer(1));
    // A locked city has no record yet: the empire map names it third.
    m_cityId = m_city != nullptr ? m_city->cityid() : arguments.GetCount() > 2 ? arguments.GetInt(2) : 0;
    ShowCity();
    if (m_form != nullptr) m_form->DoLayout();
    return true;
}

void CSceneEmpireUnlockCity::ShowAdvisor() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    const SGeneralSetting* advisor = FindRow(GetDataTable<SGeneralTable>(*data).Map, kAdvisorId);
    // The table row is the fallback. If the player owns the advisor unlocked and with a setting,
    // that general's own setting is shown instead.
    if (const CGeneralBank* bank = GetGeneralBank(m_kernel)) {
        const CBankGeneralInfo* owned = bank->GetGeneral(kAdvisorId);
        if (owned != nullptr && !owned->IsLocked() && owned->GetSetting() != nullptr) advisor = owned->GetSetting();
    }
    if (advisor == nullptr) return;
    ShowGeneralBodyImage(m_kernel, FindElement("gbox_advisor"), advisor, nullptr);
    SetTextKey(FindElement("lbl_general_name"), advisor->Text);
}

std::string CSceneEmpireUnlockCity::TypeText(const SEmpireCitySetting& row) const {
    // The kernel and its data system are used unchecked here. ShowCity meets this by calling only
    // after it has found the city's row.
    const CDataSystem& data = *m_kernel->GetDataSystem();
    const std::string comma = Localise(m_kernel, "sign_comma");
    const auto join = [&comma](const std::vector<std::string>& names) {
        std::string out;
        // The comma goes before every name but the first, so two names give one comma and an empty
        // list gives an empty text.
        for (const std::string& name : names) out += (out.empty() ? "" : comma) + name;
        return out;
    };
    CVarSet arguments;
    switch (row.Type) {
        case kPrincessCity: {
            const SPrincessSetting* princess = FindRow(GetDataTable<SPrincessTable>(data).Map, row.PrincessId);
            const SGeneralSetting* general =
                princess != nullptr ? FindRow(GetDataTable<SGeneralTable>(data).Map, princess->GeneralId) : nullptr;
            // An unknown princess or general still adds an empty string, so the text's argument is
            // there to be filled in.
            CVarSet::AddString(arguments, general != nullptr ? Localise(m_kernel, general->Text).c_str() : "");
            break;
        }
        case kItemCity: {
            std::vector<std::string> names;
            for (int item : row.ItemIds) names.push_back(GetItemNameById(m_kernel, item));
            CVarSet::AddString(arguments, join(names).c_str());
            break;
        }
        case kTroopCity: {
            std::vector<std::string> names;
            for (int troop : row.TroopIds) {
                // The troop's id is also looked up in the item table, to get the level whose mark
                // is stripped from the name. Without an item row the level is 0.
                const SItemSetting* item = FindRow(GetDataTable<SItemTable>(data).Map, troop);
                names.push_back(StripLevelMark(Localise(m_kernel, Format("troop_name_%d", troop)),
                                               item != nullptr ? item->Level : 0));
            }
            CVarSet::AddString(arguments, join(names).c_str());
            break;
        }
        // The other types have a text without arguments, so it is returned without formatting.
        default:
            return Localise(m_kernel, Format("empire_city_type_desc_%d", row.Type));
    }
    return FormatWithArgs(Localise(m_kernel, Format("empire_city_type_desc_%d", row.Type)).c_str(), arguments);
}

void CSceneEmpireUnlockCity::ShowCity() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SEmpireCitySetting* row =
        data != nullptr ? FindRow(GetDataTable<SEmpireCityTable>(*data).Map, m_cityId) : nullptr;
    if (row == nullptr || m_empire == nullptr) return;
    const std::string cityName = Localise(m_kernel, Format("city_name_%d", row->Id));
    const std::string sizeText = Localise(m_kernel, CitySizeKey(row->Level));
    CVarSet arguments;
    // The city's name is the first argument of every text. Each branch adds its own after it, and
    // their order must match the places in the localised text.
    CVarSet::AddString(arguments, cityName.c_str());
    std::string key;
    // An invasion comes before the row's UnlockType: an invaded city shows the siege group even if
    // it would otherwise be built.
    const bool invaded = m_city != nullptr && m_city->invasionrootcityid() >= 1;
    const bool siege = invaded || row->UnlockType == 1;
    SetVisibleOf(m_form, "group_siege", siege);
    SetVisibleOf(m_form, "group_build", !siege);
    if (invaded) {
        const std::string country = Localise(m_kernel, Format("country_%d", m_city->invasioncountryid()));
        CVarSet::AddString(arguments, country.c_str());
        // An invasion that started in another city names that city as a third argument. If the
        // root is this city, the text with only city and country is used.
        if (m_city->invasionrootcityid() != row->Id) {
            key = "empire_build_city_desc_3";
            const std::string root = Localise(m_kernel, Format("city_name_%d", m_city->invasionrootcityid()));
            CVarSet::AddString(arguments, root.c_str());
        } else {
            key = "empire_build_city_desc_2";
        }
    } else if (row->UnlockType == 1) {
        const CEntityStage* stages = StageEntity(m_kernel);
        // Without the Stage entity every stage reports -1. The target found here is kept for
        // Siege.
        const SSiegeTarget target = FindSiegeTarget(
            row->StageIds, [stages](int stage) { return stages != nullptr ? stages->GetStatus(stage) : -1; });
        m_targetStage = target.stage;
        m_remaining = target.remaining;
        key = "empire_siege_city_desc";
        CVarSet::AddString(arguments, sizeText.c_str());
        CVarSet::AddInt(arguments, m_remaining);
    } else {
        // An unlocked city gets an empty type text, but it is still added below so that the cost
        // stays the fourth argument, after name, size and type.
        const std::string typeText = m_empire->IsUnlocked(row->Id) ? std::string() : TypeText(*row);
        const int cost = m_empire->GetCityBuildCost(row->Id);
        const CCorps* corps = GetCurrentCorps(m_kernel);
        // Gold equal to the cost is enough: 500 gold buys a city for 500. The result picks the
        // text as well as the button's enabled state.
        const bool enough = corps != nullptr && corps->GetGold() >= cost;
        const SEmpireCountrySetting* country = FindRow(GetDataTable<SEmpireCountryTable>(*data).Map, row->CountryId);
        key = UnlockCityTextKey(country != nullptr ? country->Nation : 0, row->Type, enough);
        CVarSet::AddString(arguments, sizeText.c_str());
        CVarSet::AddString(arguments, typeText.c_str());
        CVarSet::AddInt(arguments, cost);
        if (CElement* button = FindElement("btn_build")) {
            SetTextKey(button, row->Type == kThreeKingdomsCity ? "confirm" : "empire_build");
            button->SetEnable(enough);
        }
        SetRawText(FindElement("lbl_build_cost"), Format("%d", cost));
    }
    SetRawText(FindElement("lbl_content"), FormatWithArgs(Localise(m_kernel, key).c_str(), arguments));
}

bool CSceneEmpireUnlockCity::Siege() {
    CEntityStage* stages = StageEntity(m_kernel);
    if (stages == nullptr || m_empire == nullptr || m_mode != kCityMode || IsClosing()) return false;
    // The camera's centre and zoom are handed to the Empire entity on both paths, just before the
    // stage starts.
    const auto saveCamera = [this] {
        if (const auto* camera = dynamic_cast<const CEntityCamera*>(m_kernel->GetCamera()))
            m_empire->SaveCameraPosition(camera->GetCenterX(), camera->GetCenterY(), camera->GetZoom());
    };
    // An invaded city is fought in the stage of its own record, so m_targetStage is not used and
    // no besieged stage is set.
    if (m_city != nullptr && m_city->invasionrootcityid() >= 1) {
        const int stage = m_city->stageid();
        // A stage with a status of -1 or 0 starts as it is. Any other status, such as 1, is
        // reopened first.
        if (stages->GetStatus(stage) != -1 && stages->GetStatus(stage) != 0) stages->ReopenStage(stage);
        saveCamera();
        return stages->StartStage(stage);
    }
    // A target of 0 means ShowCity stored none, and a negative status refuses the start. Both
    // leave before the Empire entity is changed.
    if (m_targetStage == 0 || stages->GetStatus(m_targetStage) < 0) return false;
    m_empire->SetBesiegedStage(m_targetStage);
    saveCamera();
    return stages->StartStage(m_targetStage);
}

void CSceneEmpireUnlockCity::BuildCity() {
    // The data is saved only after a successful purchase. m_kernel needs no check here, since
    // m_empire could only be found through a kernel.
    if (m_empire != nullptr && m_mode == kCityMode && m_empire->BuyCity(m_cityId)) {
        if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
    }
    // The scene closes whether or not the purchase went through.
    Close();
}
