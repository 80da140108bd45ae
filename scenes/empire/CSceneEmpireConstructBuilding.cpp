/*
 * Offers the next castle level or the first level of another building, and builds it on request.
 * OnEntry picks the target row from the type it is given, then fills either the castle's
 * comparison or the building's description, and lastly the cost and button. Build checks the
 * target again through the Empire entity, saves, raises the castle's changed event and closes the
 * scene. A null target means there is nothing to build.
 */
#include "empire/CSceneEmpireConstructBuilding.h"

#include <numeric>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/EmpireTables.h"
#include "data/TableLoad.h"
#include "empire/CEntityEmpire.h"
#include "empire/CSceneEmpireCastle.h"
#include "empire/EmpireCastleRules.h"
#include "player/CEntityMultiplayer.h"
#include "corps/CCorps.h"
#include "ports/ISceneManager.h"
#include "widgets/CLabel.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr uint32_t kPlainColour = 0xFFFFFFFFu;

// An empty list gives 0, which FillUpgradeRow can treat as nothing to show.
int Sum(const std::vector<int>& values) { return std::accumulate(values.begin(), values.end(), 0); }

}  // namespace

bool CSceneEmpireConstructBuilding::Init(CKernel* kernel) {
    RegisterGuiEvent(kClick, "btn_build", &CSceneEmpireConstructBuilding::OnBuildClick);
    m_empire = kernel != nullptr ? dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName)) : nullptr;
    return true;
}

bool CSceneEmpireConstructBuilding::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // Without exactly one argument or the entity the form opens unfilled, and Build refuses since
    // m_target is null.
    if (arguments.GetCount() != 1 || m_empire == nullptr) return true;
    m_type = arguments.GetInt(0);
    SetTitle(Format("empire_building_name_%d", m_type));
    if (m_type == kCastle) {
        // Only the castle can be raised further here: at level 2 the owned row is level 2 and the
        // target level 3. With no row for the next level the target is null. Other buildings
        // target level 1 and leave m_owned null.
        m_owned = m_empire->FindBuildingRow(kCastle, m_empire->GetBuildingLevel(kCastle));
        m_target = m_empire->FindBuildingRow(kCastle, m_empire->GetBuildingLevel(kCastle) + 1);
    } else {
        m_target = m_empire->FindBuildingRow(m_type, 1);
    }
    SetVisibleOf(m_form, "group_castle", m_type == kCastle);
    SetVisibleOf(m_form, "group_building", m_type != kCastle);
    if (m_type == kCastle) {
        FillUpgrades();
        SetTextKey(FindElement("btn_build"), "empire_upgrade_building");
    } else {
        SetTextKey(FindElement("label_building_desc"), Format("empire_building_desc_%d", m_type));
        SetImageOf(m_form, "img_building", CastleBuildingImage(m_type, 1));
    }
    FillAction();
    if (m_form != nullptr) m_form->DoLayout();
    return true;
}

// Fills one "current, arrow, next" line. With a next level, the line is hidden only when both
// values are 0; without one, when the current value is 0. So 0 and 2 show as a rise from 0 to 2,
// with the 2 in kRiseColour, while an equal value stays plain.
void CSceneEmpireConstructBuilding::FillUpgradeRow(const char* name, int current, int next, bool withNext) {
    CElement* group = FindElement(name);
    if (group == nullptr) return;
    group->SetVisible(withNext ? current != 0 || next != 0 : current != 0);
    SetRawText(FindChild(group, "label_current_value"), Format("%d", current));
    SetVisibleOf(group, "img_arrow", withNext);
    SetVisibleOf(group, "label_next_value", withNext);
    if (auto* label = FindChild<CLabel>(group, "label_next_value")) {
        SetRawText(label, Format("%d", next));
        label->SetTextColor(next > current ? kRiseColour : kPlainColour);
    }
}

void CSceneEmpireConstructBuilding::FillUpgrades() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (m_owned == nullptr || data == nullptr) return;
    const auto& table = GetDataTable<SEmpireBuildingTable>(*data).Map;
    // The next level shows beside the current one once its requirement is met.
    bool withNext = m_target != nullptr;
    if (withNext && m_target->ReqBuildingId != 0) {
        // A required row that is not in the table counts as not met, so only the current level is
        // shown.
        const SEmpireBuildingSetting* required = FindRow(table, m_target->ReqBuildingId);
        withNext = required != nullptr && m_empire->GetBuildingLevel(required->Type) >= required->Level;
    }
    const SEmpireBuildingSetting& now = *m_owned;
    // Falls back to the owned row, so the values below can be read without testing m_target; the
    // next column is hidden in that case.
    const SEmpireBuildingSetting& next = withNext ? *m_target : *m_owned;
    if (CElement* level = FindElement("group_upgrade_level")) {
        level->SetVisible(true);
        SetRawText(FindChild(level, "label_current_value"), m_kernel->FormatText("empire_lv", now.Level));
        SetRawText(FindChild(level, "label_next_value"), m_kernel->FormatText("empire_lv", next.Level));
        SetVisibleOf(level, "img_arrow", withNext);
        SetVisibleOf(level, "label_next_value", withNext);
    }
    // The daily task counts are a list per level, so their totals are compared; the other two are
    // single numbers.
    FillUpgradeRow("group_upgrade_dailytask", Sum(now.DailyTaskCount), Sum(next.DailyTaskCount), withNext);
    FillUpgradeRow("group_upgrade_shardtask", now.ShardTaskCount, next.ShardTaskCount, withNext);
    FillUpgradeRow("group_upgrade_sweep", now.DailySweepCount, next.DailySweepCount, withNext);
    std::string names;
    if (withNext) {
        const std::string comma = Localise(m_kernel, "sign_comma");
        for (const auto& [id, row] : table) {
            // Collects the buildings whose first level requires exactly the target castle row,
            // that is, what this upgrade opens. Higher levels and the castle itself are left out.
            if (row->Type == kCastle || row->Level != 1 || row->ReqBuildingId != m_target->Id) continue;
            if (!names.empty()) names += comma;
            names += Localise(m_kernel, Format("empire_building_name_%d", row->Type));
        }
    }
    if (CElement* unlock = FindElement("group_upgrade_unlock")) {
        // Stays empty, and so hidden, when the next level is not shown or unlocks nothing.
        unlock->SetVisible(!names.empty());
        SetRawText(FindChild(unlock, "label_current_value"), names);
    }
}

void CSceneEmpireConstructBuilding::FillAction() {
    const CCorps* corps = GetCurrentCorps(m_kernel);
    // Without a corps the gold counts as 0.
    const int gold = corps != nullptr ? corps->GetGold() : 0;
    const int unlocked = m_empire->CountUnlockedCities();
    // Zeros stand in for the cost and city number when there is no target. The code after the
    // rowShown test dereferences m_target, so ComputeConstructAction must keep rowShown false
    // whenever its first argument is false.
    const SConstructAction action = ComputeConstructAction(m_target != nullptr, gold,
                                                           m_target != nullptr ? m_target->CostGold : 0, unlocked,
                                                           m_target != nullptr ? m_target->ReqCityNum : 0);
    SetVisibleOf(m_form, "group_action", action.rowShown);
    if (!action.rowShown) return;
    if (auto* cost = dynamic_cast<CLabel*>(FindElement("lbl_cost"))) {
        SetRawText(cost, Format("%d", m_target->CostGold));
        // The colour marks a lack of gold; whether the button shows and can be pressed is decided
        // separately.
        cost->SetTextColor(action.costShort ? kShortGoldColour : kPlainColour);
    }
    if (CElement* button = FindElement("btn_build")) {
        button->SetVisible(action.buttonShown);
        button->SetEnable(action.enabled);
    }
    if (CElement* label = FindElement("lbl_city_num")) {
        label->SetVisible(action.cityTextShown);
        SetRawText(label, m_kernel->FormatText("empire_insufficient_city_num_desc", unlocked, m_target->ReqCityNum));
    }
}

bool CSceneEmpireConstructBuilding::Build() {
    if (m_empire == nullptr || m_target == nullptr || IsClosing()) return false;
    // CanBuild is asked again at the tap, whatever the button looked like; Build runs only if it
    // agrees, and a refusal leaves the scene open with nothing saved.
    if (!m_empire->CanBuild(m_target->Type, m_target->Level) || !m_empire->Build(m_target->Type, m_target->Level))
        return false;
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
    // A local copy, because the event needs a non-const pointer and the table row is const.
    // Listeners must read it during the call; the castle uses it to place its burst.
    int type = m_target->Type;
    RaiseSceneEvent(CSceneEmpireCastle::kChangedEvent, &type);
    // Closed last, after the castle has been told about the change.
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
    return true;
}

void CSceneEmpireConstructBuilding::OnBuildClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    static_cast<CSceneEmpireConstructBuilding*>(scene)->Build();
}
