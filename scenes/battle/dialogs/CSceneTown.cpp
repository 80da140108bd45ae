#include "battle/dialogs/CSceneTown.h"

#include <memory>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/dialogs/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TroopPanelBuilders.h"
#include "command/BattleBuildingCommands.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/IVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;
using namespace BattleDialogs;

namespace {

constexpr const char* kLight = "skel_anim_town_up_light";
constexpr const char* kLightEffect = "effect_ui8";

}  // namespace

bool CSceneTown::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_upgrade", &CSceneTown::GuiEvent_OnBtnUpgradeClick);
    SubscribeSceneEvent("FinishCommand", &CSceneTown::OnFinishCommand);
    return true;
}

bool CSceneTown::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneTown::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_building_upgrade", true)) return false;
    m_building =
        arguments.GetCount() > 0 ? static_cast<CBattleBuildingInfo*>(arguments.GetPointer(0)) : nullptr;
    if (auto* light = FindChild<CSkeletonAnimation>(m_form, kLight)) {
        ShowSkeletonEffect(m_kernel, light, kLightEffect, "default", 0, nullptr);
        light->SetVisible(false);
    }
    FillHeader();
    FillUpgradeTable();
    return true;
}

void CSceneTown::FillHeader() {
    if (m_building == nullptr) return;
    if (const STerrainTypeSetting* type = m_building->GetSetting()) SetTitle(type->Title);
    const SFacilitySetting* level = m_building->GetLevelFacility();
    SetRawText(FindChild(m_form, "lbl_building_level"), Format("Lv%d", level != nullptr ? level->Level : 0));
    SetRawText(FindChild(m_form, "lbl_building_hp"),
               Format("%d/%d", m_building->GetStrength(), m_building->GetMaxStrength()));
}

void CSceneTown::FillUpgradeTable() {
    auto* rows = FindChild<CRepeater>(m_form, "rpt_upgrade_info");
    auto* costs = FindChild<CRepeater>(m_form, "rpt_cost");
    if (rows != nullptr) rows->SetItemCount(0, true);
    if (costs != nullptr) costs->SetItemCount(0, true);
    CElement* button = FindChild(m_form, "btn_upgrade");
    if (button != nullptr) button->SetEnable(false);
    CBattleGameController* controller = GameController(m_kernel);
    const SFacilitySetting* level = m_building != nullptr ? m_building->GetLevelFacility() : nullptr;
    if (controller == nullptr || level == nullptr) return;
    int coin = 0;
    int tech = 0;
    const SFacilitySetting* next =
        controller->GetFacilityUpgradeCost(m_building->GetArea(), level, &coin, &tech);
    const std::string nextLevel = next != nullptr ? Format("Lv%d", next->Level) : std::string();
    AddUpgradeValueRow(m_kernel, rows, "building_level", Format("Lv%d", level->Level), nextLevel, "",
                       next == nullptr);
    AddUpgradeValueRow(m_kernel, rows, "city_hp", Format("%d", level->Strength),
                       next != nullptr ? Format("%d", next->Strength) : std::string(), "", next == nullptr);
    SetVisibleOf(m_form, "lbl_max_level", next == nullptr);
    if (next == nullptr) {
        if (button != nullptr) button->SetVisible(false);
        return;
    }
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    const int heldCoin = faction != nullptr ? faction->GetCoin() : 0;
    const int heldTech = faction != nullptr ? faction->GetTech() : 0;
    if (coin > 0) AddCostItem(costs, "ui_ico_coin.png", Format("%d", coin), heldCoin >= coin);
    if (tech > 0) AddCostItem(costs, "ui_ico_tech.png", Format("%d", tech), heldTech >= tech);
    if (button != nullptr) {
        button->SetVisible(true);
        button->SetEnable(faction != nullptr && heldCoin >= coin && heldTech >= tech);
    }
}

void CSceneTown::GuiEvent_OnBtnUpgradeClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* town = static_cast<CSceneTown*>(scene);
    CBattleGameController* controller = GameController(kernel);
    CBattleBuildingInfo* building = town->m_building;
    if (controller == nullptr || building == nullptr || building->GetLevelFacility() == nullptr ||
        building->GetArea() == nullptr) {
        return;
    }
    controller->PushCommand(std::make_unique<CBattleUpgradeFacilityCommand>(*controller, building->GetArea(),
                                                                            building->GetLevelFacility()));
}

void CSceneTown::OnFinishCommand(CKernel* /*kernel*/, const char* /*name*/, void* data, void* userData) {
    const auto* command = static_cast<const IBattleCommand*>(data);
    if (command == nullptr || command->GetType() != CBattleUpgradeFacilityCommand::kType) return;
    auto* town = static_cast<CSceneTown*>(userData);
    town->FillHeader();
    town->FillUpgradeTable();
    if (auto* light = FindChild<CSkeletonAnimation>(town->m_form, kLight)) RestartSkeleton(light);
}
