/*
 * Lists what can be built on an area and queues the chosen building. OnEntry takes the area from
 * its arguments and gathers the buildable terrains, and FillRows turns them into rows with price,
 * troops and a button. A row's tags are indices into m_terrains, which the click handler uses to
 * find the terrain again. The handler does not build anything itself: it pushes a command to the
 * battle controller and closes the dialog.
 */
#include "battle/dialogs/CSceneBattleCreateBuilding.h"

#include <algorithm>
#include <memory>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "command/BattleBuildingCommands.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/IVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

using namespace PublicMethod;
using namespace BattleDialogs;

namespace {

bool Lists(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

bool CSceneBattleCreateBuilding::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_build",
                     &CSceneBattleCreateBuilding::GuiEvent_OnBtnBuildClick);
    return true;
}

bool CSceneBattleCreateBuilding::OnEntry(const IVarSet& arguments) {
    if (!LoadPausing("form_battle_create_building")) return false;
    // The pointer is cast without a check, so argument 0 has to be a CBattleAreaInfo. With no
    // argument the area is null, the terrain list stays empty and FillRows adds no rows.
    m_area = arguments.GetCount() > 0 ? static_cast<CBattleAreaInfo*>(arguments.GetPointer(0)) : nullptr;
    m_terrains.clear();
    if (m_area != nullptr) m_area->GetBuildableTerrains(m_terrains);
    // Has to follow the gathering of the terrains: the tags it hands out are positions in that
    // list, and a later change to m_terrains without a new FillRows would make buttons point at
    // the wrong terrain.
    FillRows();
    return true;
}

CSceneBattleCreateBuilding::TroopFilter CSceneBattleCreateBuilding::GetBuildingTroopInfo(
    const STerrainSetting* terrain, std::vector<const STroopSetting*>& out) const {
    out.clear();
    CBattleGameController* controller = GameController(m_kernel);
    // Callers get a filter that refuses every troop, not an empty std::function, which would throw
    // when called.
    if (controller == nullptr || terrain == nullptr) return [](const STroopSetting*) { return false; };
    const CDataSystem& data = controller->GetBattle()->GetData();
    const STerrainTypeSetting* type = FindRow(GetDataTable<STerrainTypeTable>(data).Map, terrain->TypeId);
    // Just the first owned facility decides which troops fit; a type without any leaves facility
    // null, and the filter then refuses every troop.
    const SFacilitySetting* facility =
        type != nullptr && !type->OwnedFacilityIds.empty()
            ? FindRow(GetDataTable<SFacilityTable>(data).Map, type->OwnedFacilityIds.front())
            : nullptr;
    const CBattleFactionInfo* faction = controller->GetBattle()->GetPlayerFaction();
    const SStageSetting* stage =
        FindRow(GetDataTable<SStageTable>(data).Map, controller->GetBattle()->GetRefStageId());
    // Copied to a local so that the lambda captures the pointer and not this. The filter can
    // outlive the dialog, but not the area, faction and table rows it points to.
    const CBattleAreaInfo* area = m_area;
    TroopFilter filter = [area, facility, faction, stage](const STroopSetting* troop) {
        if (troop == nullptr) return false;
        // The ban is tested first, so a troop banned by the stage is refused even when the city or
        // the country lists it.
        if (stage != nullptr && Lists(stage->BannedTroopIds, troop->Id)) return false;
        if (facility == nullptr || !Lists(troop->HostFacilityTypes, facility->Type)) return false;
        const CBattleAreaInfo* city = area != nullptr ? area->GetCityArea() : nullptr;
        const CBattleBuildingInfo* building = city != nullptr ? city->GetBuilding() : nullptr;
        // The city's building can only add troops. When it does not list the troop, or there is no
        // city or building, the decision falls through to the country's list.
        if (building != nullptr && Lists(building->GetTroopIds(), troop->Id)) return true;
        const SCountrySetting* country = faction != nullptr ? faction->GetCountry() : nullptr;
        return country != nullptr && Lists(country->TroopIds, troop->Id);
    };
    for (const STroopSetting* troop : GetDataTable<STroopTable>(data).List) {
        if (filter(troop)) out.push_back(troop);
    }
    return filter;
}

void CSceneBattleCreateBuilding::FillRows() {
    auto* rows = FindChild<CRepeater>(m_form, "rpt_building");
    if (rows == nullptr) return;
    rows->SetItemCount(0, true);
    CBattleGameController* controller = GameController(m_kernel);
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    if (controller == nullptr || m_area == nullptr) return;
    const CDataSystem& data = controller->GetBattle()->GetData();
    for (size_t i = 0; i < m_terrains.size(); ++i) {
        const STerrainSetting* terrain = m_terrains[i];
        const STerrainTypeSetting* type = FindRow(GetDataTable<STerrainTypeTable>(data).Map, terrain->TypeId);
        CRepeaterItem* item = type != nullptr ? rows->AddItems(1) : nullptr;
        // A terrain whose type has no row is skipped, so a row's position in the repeater can
        // differ from its index in m_terrains. That is why the index is kept as a tag.
        if (item == nullptr) continue;
        item->SetTag(static_cast<int>(i));
        int coin = 0;
        int tech = 0;
        // The call also reports the price through coin and tech. Both start at 0, and a price of 0
        // adds no cost item below.
        const bool allowed = controller->CanCreateBuilding(m_area, type, &coin, &tech);
        SetTextKey(FindChild(item, "lbl_building_name"), type->Title);
        SetImageOf(item, "img_building", terrain->Icon);
        auto* costs = FindChild<CRepeater>(item, "rpt_cost");
        if (costs != nullptr) costs->SetItemCount(0, true);
        const int heldCoin = faction != nullptr ? faction->GetCoin() : 0;
        const int heldTech = faction != nullptr ? faction->GetTech() : 0;
        if (coin > 0) AddCostItem(costs, "ui_ico_coin.png", Format("%d", coin), heldCoin >= coin);
        if (tech > 0) AddCostItem(costs, "ui_ico_tech.png", Format("%d", tech), heldTech >= tech);
        std::vector<const STroopSetting*> troops;
        // The returned filter is not needed here; the call is made for the list it gathers.
        GetBuildingTroopInfo(terrain, troops);
        if (auto* list = FindChild<CRepeater>(item, "rpt_troops")) {
            list->SetItemCount(0, true);
            for (const STroopSetting* troop : troops) {
                if (CRepeaterItem* entry = list->AddItems(1)) {
                    entry->SetTag(troop->Id);
                    SetTextKey(FindChild(entry, "lbl_troop_name"), Format("troop_name_%d", troop->Id));
                }
            }
        }
        if (CElement* build = FindChild(item, "btn_build")) {
            build->SetTag(static_cast<int>(i));
            // Held amounts are compared again beside the controller's answer, by the same tests
            // that colour the costs. With 100 coin held and a price of 120, the cost is drawn in
            // the short colour and the button is off; at exactly 120 held it is on.
            build->SetEnable(allowed && faction != nullptr && heldCoin >= coin && heldTech >= tech);
        }
    }
}

void CSceneBattleCreateBuilding::GuiEvent_OnBtnBuildClick(CKernel* kernel, CElement* sender,
                                                          CSceneBase* scene) {
    auto* dialog = static_cast<CSceneBattleCreateBuilding*>(scene);
    CBattleGameController* controller = GameController(kernel);
    // Without a sender the index is -1, which the range check below rejects together with tags
    // past the end of the list.
    const int index = sender != nullptr ? sender->GetTag() : -1;
    if (controller == nullptr || dialog->m_area == nullptr || index < 0 ||
        index >= static_cast<int>(dialog->m_terrains.size())) {
        return;
    }
    const STerrainTypeSetting* type =
        FindRow(GetDataTable<STerrainTypeTable>(controller->GetBattle()->GetData()).Map,
                dialog->m_terrains[static_cast<size_t>(index)]->TypeId);
    if (type == nullptr) return;
    // The command takes a reference to the controller and the area pointer, and the queue takes
    // ownership of the command. Everything it needs from the dialog is read here, before
    // CloseSelf.
    controller->PushCommand(
        std::make_unique<CBattleCreateBuildingCommand>(*controller, dialog->m_area, type));
    CloseSelf(dialog);
}
