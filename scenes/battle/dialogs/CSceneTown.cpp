/*
 * Compares a building's level facility with its next level, shows the price and queues the
 * upgrade. Opening stores the building and runs FillTown for name, picture and hit points, then
 * FillUpgrade for the comparison, costs and button. The click pushes a command and changes nothing
 * on screen; when the FinishCommand event reports that type, both fill methods run again and read
 * the new level from the same building. The building is held as a plain pointer and has to outlive
 * the dialog.
 */
#include "battle/dialogs/CSceneTown.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralDetailBuilders.h"
#include "builders/LocalText.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TroopPanelBuilders.h"
#include "command/BattleBuildingCommands.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "model/CBattleInfo.h"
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
// Building kinds: one that allows troops, one named by its facility.
constexpr int kTroopKind = 2;
// A building of this kind is named by the facility's own Id and shows no level; others are named
// by the facility's Type together with a level.
constexpr int kFacilityNamedKind = 4;
// For this facility type the building's own maximum level limits the upgrade button as well.
constexpr int kCityType = 10;

// One income line: its text key and the amounts at the current and the next level. The next amount
// is 0 when there is no next level.
struct SIncome {
    const char* key;
    int current;
    int next;
    // Tech and food show only when both sides give some.
    bool bothNeeded;
};

// An index past the end gives an empty text, because the current and next buff lists may differ in
// length.
std::string BuffName(CKernel* kernel, const std::vector<int>& buffs, size_t index) {
    return index < buffs.size() ? Localise(kernel, Format("buff_name_%d", buffs[index])) : std::string();
}

}  // namespace

bool CSceneTown::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_upgrade", &CSceneTown::GuiEvent_OnBtnUpgradeClick);
    SubscribeSceneEvent("FinishCommand", &CSceneTown::OnFinishCommand);
    return true;
}

bool CSceneTown::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneTown::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_building_upgrade", true)) return false;
    // The pointer is cast without a type check, so the caller has to pass a CBattleBuildingInfo as
    // argument 0. Without arguments the building stays null, and the dialog opens with no
    // comparison and a hidden button.
    m_building =
        arguments.GetCount() > 0 ? static_cast<CBattleBuildingInfo*>(arguments.GetPointer(0)) : nullptr;
    if (auto* light = FindChild<CSkeletonAnimation>(m_form, kLight)) {
        // The light effect is prepared and hidden on opening; OnFinishCommand restarts it after an
        // upgrade.
        ShowSkeletonEffect(m_kernel, light, kLightEffect, "default", 0, nullptr);
        light->SetVisible(false);
    }
    FillTown();
    FillUpgrade();
    return true;
}

int CSceneTown::MaxHitPoints(const CBattleBuildingInfo& building) {
    std::vector<const SFacilitySetting*> facilities;
    building.GetFacilities(facilities);
    // Summed in 64 bits so that the multiplication by the percentage has room. Multiplying before
    // dividing keeps precision: strengths 300 and 200 at 150 percent give 500 * 150 / 100 = 750.
    // Fractions are cut off.
    int64_t sum = 0;
    for (const SFacilitySetting* facility : facilities) sum += facility->Strength;
    return static_cast<int>(sum * building.GetDefStrengthPercent() / 100);
}

// Walks the whole facility table. It yields 0 when the kernel or data system is missing or no row
// has the type, and FillUpgrade then finds no higher level and keeps the button hidden.
int CSceneTown::MaxLevelOfType(int type) const {
    int level = 0;
    if (m_kernel == nullptr || m_kernel->GetDataSystem() == nullptr) return level;
    for (const auto& entry : GetDataTable<SFacilityTable>(*m_kernel->GetDataSystem()).Map)
        if (entry.second != nullptr && entry.second->Type == type)
            level = std::max(level, entry.second->Level);
    return level;
}

void CSceneTown::FillTown() {
    if (m_building == nullptr) return;
    const SFacilitySetting* level = m_building->GetLevelFacility();
    const STerrainTypeSetting* type = m_building->GetSetting();
    if (level != nullptr && type != nullptr) {
        SetVisibleOf(m_form, "img_has_special_troop", false);
        // Type 10 at level 3 with a highest level of 5 gives the key "facilitys_10" and the label
        // "Lv3(Max5)". The other branch empties the level label.
        if (type->Func == kFacilityNamedKind) {
            SetTextKey(FindChild(m_form, "lbl_town_name"), Format("facility_%d", level->Id));
            SetRawText(FindChild(m_form, "lbl_town_level"), "");
        } else {
            SetTextKey(FindChild(m_form, "lbl_town_name"), Format("facilitys_%d", level->Type));
            SetRawText(FindChild(m_form, "lbl_town_level"),
                       Format("Lv%d(Max%d)", level->Level, MaxLevelOfType(level->Type)));
        }
        SetFacilityPhoto(m_kernel, FindChild(m_form, "img_town"), level->Id, false);
    }
    const int max = MaxHitPoints(*m_building);
    const int current = m_building->GetStrength();
    CElement* mask = FindChild(m_form, "gbox_town_hp_mask");
    // No maximum means no bar, and it also keeps the division below away from zero.
    if (max < 1) {
        SetVisibleOf(m_form, "img_town_hp_back", false);
        if (mask != nullptr) mask->SetWidth(0.0f);
    } else {
        SetVisibleOf(m_form, "img_town_hp_back", true);
        // Integer arithmetic in 64 bits, turned into a float at the end: 500 of 750 points gives
        // 500 * 380 / 750 = 253. The clamp keeps the mask inside the bar when the strength is
        // above the maximum or below zero.
        const float width =
            static_cast<float>(static_cast<int64_t>(current) * static_cast<int64_t>(kHpBarWidth) / max);
        if (mask != nullptr) mask->SetWidth(std::clamp(width, 0.0f, kHpBarWidth));
    }
    SetRawText(FindChild(m_form, "lbl_town_hp"), Format("%d/%d", current, max));
}

// Appends rows without clearing the list, which FillUpgrade does beforehand. m_building is used
// unchecked, so it must be set before the call. A null next leaves the right-hand side of the rows
// empty.
void CSceneTown::AddRows(const SFacilitySetting& current, const SFacilitySetting* next) {
    auto* rows = FindChild<CRepeater>(m_form, "rpt_upgrade_info");
    CBattleGameController* controller = GameController(m_kernel);
    const STerrainTypeSetting* type = m_building->GetSetting();
    if (rows == nullptr || controller == nullptr || type == nullptr) return;
    const bool conquest = controller->GetBattle()->GetMode() == EGameMode::kConquest;
    // Formats both sides of a row with the same pattern. The second text stays empty without a
    // next level, so a missing level does not read as a zero.
    const auto value = [next](int now, int later, const char* format, std::string& cur, std::string& nxt) {
        cur = Format(format, now);
        nxt = next != nullptr ? Format(format, later) : std::string();
    };
    std::string cur;
    std::string nxt;
    const int nextStrength = next != nullptr ? next->Strength : 0;
    // The row appears when either level has strength. Its last argument says whether both values
    // are equal, with a missing next level counted as 0.
    if (current.Strength > 0 || nextStrength > 0) {
        value(current.Strength, nextStrength, "%d", cur, nxt);
        AddUpgradeValueRow(m_kernel, rows, "city_hp", cur, nxt, "", current.Strength == nextStrength);
    }
    // Picks the plain or the conquest column of a facility by member pointer, so both levels are
    // read from the same column. A null row gives 0.
    const auto of = [conquest](const SFacilitySetting* row, int SFacilitySetting::*plain,
                               int SFacilitySetting::*own) {
        return row == nullptr ? 0 : conquest ? row->*own : row->*plain;
    };
    // What the level facility gives a round now and at the next level.
    const SIncome incomes[] = {
        {"city_round_add_coin", of(&current, &SFacilitySetting::IncomeCoin, &SFacilitySetting::IncomeCoinC),
         of(next, &SFacilitySetting::IncomeCoin, &SFacilitySetting::IncomeCoinC), false},
        {"city_round_add_tech", of(&current, &SFacilitySetting::IncomeTech, &SFacilitySetting::IncomeTechC),
         of(next, &SFacilitySetting::IncomeTech, &SFacilitySetting::IncomeTechC), true},
        {"city_round_add_food", of(&current, &SFacilitySetting::IncomeFood, &SFacilitySetting::IncomeFoodC),
         of(next, &SFacilitySetting::IncomeFood, &SFacilitySetting::IncomeFoodC), true},
    };
    for (const SIncome& income : incomes) {
        // Going from 0 to 20, coin is shown as "+0" and "+20", while tech and food are left out
        // because the current side gives none. At the last level, tech and food need just a
        // current amount.
        const bool shown = income.bothNeeded ? income.current > 0 && (next == nullptr || income.next > 0)
                                             : income.current > 0 || income.next > 0;
        if (!shown) continue;
        value(income.current, income.next, "+%d", cur, nxt);
        AddUpgradeValueRow(m_kernel, rows, income.key, cur, nxt, "", income.current == income.next);
    }
    const std::vector<int> none;
    const std::vector<int>& nextBuffs = next != nullptr ? next->BuffIds : none;
    // The longer list sets the number of rows: one current buff and two next ones make two rows,
    // the second with an empty current name. Buffs are paired by position, not by id.
    const size_t buffRows = std::max(current.BuffIds.size(), nextBuffs.size());
    for (size_t i = 0; i < buffRows; ++i) {
        const std::string now = BuffName(m_kernel, current.BuffIds, i);
        const std::string later = next != nullptr ? BuffName(m_kernel, nextBuffs, i) : std::string();
        // The row is made with blanks, and the finished names are written into its labels
        // afterwards. The next side gets no blank when there is no next level.
        CElement* row = AddUpgradeTextRow(m_kernel, rows, "buff", " ", next != nullptr ? " " : "");
        SetRawText(FindChild(row, "lbl_cur_value"), now);
        if (next != nullptr) SetRawText(FindChild(row, "lbl_next_value"), later);
    }
    if (type->Func == kTroopKind) {
        const std::string pattern = Localise(m_kernel, "building_unlock_troop");
        CElement* row = AddUpgradeTextRow(m_kernel, rows, "city_troop", " ", next != nullptr ? " " : "");
        // At level 0 the current side keeps its blank, while the next level still names what it
        // unlocks.
        if (current.Level > 0)
            SetRawText(FindChild(row, "lbl_cur_value"), FormatPattern(pattern, {current.Level}));
        if (next != nullptr)
            SetRawText(FindChild(row, "lbl_next_value"), FormatPattern(pattern, {next->Level}));
    }
}

// Rebuilds the lower half of the dialog from the building's present state. It runs on opening and
// after each finished upgrade, so it first clears the lists and hides the boxes, then shows what
// applies.
void CSceneTown::FillUpgrade() {
    auto* rows = FindChild<CRepeater>(m_form, "rpt_upgrade_info");
    auto* costs = FindChild<CRepeater>(m_form, "rpt_cost");
    // AddRows and addCost append, so without this reset a refresh would add the new rows below the
    // old ones.
    if (rows != nullptr) rows->SetItemCount(0, true);
    if (costs != nullptr) costs->SetItemCount(0, true);
    CBattleGameController* controller = GameController(m_kernel);
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    const SFacilitySetting* current = m_building != nullptr ? m_building->GetLevelFacility() : nullptr;
    const STerrainTypeSetting* type = m_building != nullptr ? m_building->GetSetting() : nullptr;
    CBattleAreaInfo* area = m_building != nullptr ? m_building->GetArea() : nullptr;
    int coin = 0;
    int tech = 0;
    const SFacilitySetting* next = nullptr;
    const bool ready = controller != nullptr && faction != nullptr && area != nullptr && type != nullptr;
    // The controller returns the next level and writes its price into coin and tech. A non-null
    // next implies that ready held, and the code below relies on this when it reads faction.
    if (ready && current != nullptr) next = controller->GetFacilityUpgradeCost(area, current, &coin, &tech);
    // Reads type without a check, so it may be called just where ready is true.
    const auto boxName = [this, type](const SFacilitySetting& facility) {
        if (type->Func == kFacilityNamedKind) return Localise(m_kernel, Format("facility_%d", facility.Id));
        return Localise(m_kernel, Format("facilitys_%d", facility.Type)) + Format("Lv%d", facility.Level);
    };
    SetVisibleOf(m_form, "gbox_cur_props", false);
    SetVisibleOf(m_form, "gbox_arrow", false);
    SetVisibleOf(m_form, "gbox_next_props", false);
    if (ready && current != nullptr) {
        SetVisibleOf(m_form, "gbox_cur_props", true);
        SetRawText(FindChild(FindChild(m_form, "gbox_cur_props"), "lbl_town_type_name"), boxName(*current));
        if (next != nullptr) {
            SetVisibleOf(m_form, "gbox_arrow", true);
            // A next facility of the same level leaves this box hidden while the arrow is shown.
            SetVisibleOf(m_form, "gbox_next_props", next->Level != current->Level);
            SetRawText(FindChild(FindChild(m_form, "gbox_next_props"), "lbl_town_type_name"), boxName(*next));
        }
        AddRows(*current, next);
    }
    if (next != nullptr && costs != nullptr) {
        const auto addCost = [costs](const char* icon, int amount, int held) {
            CElement* cell = costs->AddItems(1);
            if (cell == nullptr) return;
            SetImageOf(cell, "img_item_icon", icon);
            CElement* label = FindChild(cell, "lbl_item_value");
            SetRawText(label, Format("%d", amount));
            // Holding exactly the price counts as enough: 300 held for a price of 300 gets the
            // held colour, 299 the short one. The button test below draws the same line.
            SetLabelColour(label, held < amount ? kCostShortColour : kCostHeldColour);
        };
        // A price of 0 gets no cell, so an upgrade that costs coin alone shows one.
        if (coin > 0) addCost("ui_ico_coin.png", coin, faction->GetCoin());
        if (tech > 0) addCost("ui_ico_tech.png", tech, faction->GetTech());
    }
    SetVisibleOf(m_form, "rpt_cost", next != nullptr);
    CElement* button = FindChild(m_form, "btn_upgrade");
    if (button == nullptr) return;
    // Hidden first, so a building without a level facility leaves the method with no button.
    button->SetVisible(false);
    if (current == nullptr) return;
    // Enabled means the faction can pay, visible means a higher level exists. A faction that is
    // short of coin therefore sees the button greyed by its disabled state and not missing. The
    // null test on next has to come first, as it guards faction.
    button->SetEnable(next != nullptr && faction->GetCoin() >= coin && faction->GetTech() >= tech);
    bool below = current->Level < MaxLevelOfType(current->Type);
    // With a highest table level of 10 and a building maximum of 5, a city at level 5 loses the
    // button although the table goes on.
    if (current->Type == kCityType) below = below && current->Level < m_building->GetMaxLevel();
    button->SetVisible(below);
}

void CSceneTown::GuiEvent_OnBtnUpgradeClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* town = static_cast<CSceneTown*>(scene);
    CBattleGameController* controller = GameController(kernel);
    CBattleBuildingInfo* building = town->m_building;
    if (controller == nullptr || building == nullptr || building->GetLevelFacility() == nullptr ||
        building->GetArea() == nullptr) {
        return;
    }
    // The controller takes ownership of the command. The facility passed is the current one, from
    // which the upgrade starts, and the dialog stays open until the result comes back.
    controller->PushCommand(std::make_unique<CBattleUpgradeFacilityCommand>(*controller, building->GetArea(),
                                                                            building->GetLevelFacility()));
}

void CSceneTown::OnFinishCommand(CKernel* /*kernel*/, const char* /*name*/, void* data, void* userData) {
    const auto* command = static_cast<const IBattleCommand*>(data);
    if (command == nullptr || command->GetType() != CBattleUpgradeFacilityCommand::kType) return;
    auto* town = static_cast<CSceneTown*>(userData);
    // The level facility is looked up again inside both methods, so they pick up the new level
    // without the dialog storing it.
    town->FillTown();
    town->FillUpgrade();
    if (auto* light = FindChild<CSkeletonAnimation>(town->m_form, kLight)) RestartSkeleton(light);
}
