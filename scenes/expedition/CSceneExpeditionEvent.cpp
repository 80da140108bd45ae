/*
 * Lets the player pick one option of an event node, rolls it once and then goes on to a battle or
 * back to the board. OnEntry turns the node's row into the event the node drew, Select moves the
 * highlight, and Confirm has the expedition entity resolve the option and opens the result scene
 * on top. The closing of that scene comes back through OnChildSceneClosed, which leads to
 * LeaveAfterResult. m_event stays null when there is nothing to choose, and m_resolved separates
 * the time before the roll from the time after it.
 */
#include "expedition/CSceneExpeditionEvent.h"

#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "data/CDataSystem.h"
#include "data/ExpeditionTables.h"
#include "expedition/CEntityExpedition.h"
#include "expedition/CSceneExpedition.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;
namespace pb = Game::ProtoBuf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr const char* kUpdateEvent = "SceneEvent_ExpeditionUpdate";

// The cast is unchecked, so these handlers may be registered only for scenes of this class.
CSceneExpeditionEvent* Self(CSceneBase* scene) { return static_cast<CSceneExpeditionEvent*>(scene); }

}  // namespace

// Option and outcome are numbered from 1 here, with outcome 0 for none: event 7, second option,
// first outcome gives "event_remind_7_2_1".
std::string CSceneExpeditionEvent::ResultKey(int eventId, int option, int outcome) {
    return Format("event_remind_%d_%d_%d", eventId, option, outcome);
}

bool CSceneExpeditionEvent::Init(CKernel* kernel) {
    m_entity = kernel != nullptr
                   ? dynamic_cast<CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName))
                   : nullptr;
    RegisterGuiEvent(kClick, "btn_sel_option", &CSceneExpeditionEvent::OnSelectClick);
    RegisterGuiEvent(kClick, "btn_confirm", &CSceneExpeditionEvent::OnConfirmClick);
    return true;
}

bool CSceneExpeditionEvent::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    m_row =
        arguments.GetCount() > 0 ? static_cast<const SExpeditionSetting*>(arguments.GetPointer(0)) : nullptr;
    // Reset before the lookup, because the branch for a missing event returns early and Confirm
    // relies on both fields.
    m_event = nullptr;
    m_resolved = false;
    m_options = FindElement("rpt_items");
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const CExpedition* expedition = nullptr;
    if (m_entity != nullptr && m_row != nullptr) {
        expedition = m_entity->GetCurrentExpedition();
        // The current expedition is used only if it belongs to the row's city; otherwise the
        // city's own expedition is fetched, so the node is not looked up in another city's map.
        if (expedition == nullptr || expedition->GetCityId() != m_row->CityId)
            expedition = m_entity->GetExpedition(m_row->CityId);
    }
    const pb::ExpeditionNodeArgs* node = expedition != nullptr ? expedition->FindNode(m_row->Id) : nullptr;
    // A finished node gets no event, which keeps an event that was already passed from being
    // rolled again.
    if (node != nullptr && !node->finished() && data != nullptr) {
        for (const SExpeditionEventSetting* row : GetDataTable<SExpeditionEventTable>(*data).List)
            if (row != nullptr && row->Id == node->eventid()) m_event = row;
    }
    auto* list = dynamic_cast<CRepeater*>(m_options);
    if (m_event == nullptr) {
        // Nothing to choose: the screen is left by back.
        KN_LOG_WARNING("Expedition: the event node %d has no event", m_row != nullptr ? m_row->Id : 0);
        if (list != nullptr) list->SetItemCount(0, true);
        SetVisibleOf(m_form, "btn_confirm", false);
        return true;
    }
    SetTextKey(FindElement("lbl_event"), Format("expedition_event_%d", m_event->Id));
    const int count = static_cast<int>(m_event->Options.size());
    if (list != nullptr) {
        list->SetItemCount(count, true);
        for (int i = 0; i < count; ++i) {
            CElement* item = list->GetItem(i);
            if (item == nullptr) continue;
            // The tag is the option's index from 0, which OnSelectClick reads back from the
            // button. The text keys count from 1, so the first option of event 4 has tag 0 and the
            // key "expedition_event_option_4_1".
            item->SetTag(i);
            if (CElement* button = FindChild(item, "btn_sel_option")) button->SetTag(i);
            SetTextKey(FindChild(item, "lbl_option"),
                       Format("expedition_event_option_%d_%d", m_event->Id, i + 1));
        }
    }
    m_selected = 0;
    RefreshHighlight();
    return true;
}

void CSceneExpeditionEvent::Select(int index) {
    if (m_event == nullptr || index < 0 || index >= static_cast<int>(m_event->Options.size())) return;
    if (index == m_selected) return;
    m_selected = index;
    RefreshHighlight();
}

// Repaints every item rather than two, so the item that lost the selection turns plain without
// being remembered.
void CSceneExpeditionEvent::RefreshHighlight() {
    auto* list = dynamic_cast<CRepeater*>(m_options);
    if (list == nullptr) return;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        CElement* item = list->GetItem(i);
        if (item == nullptr) continue;
        const bool chosen = i == m_selected;
        SetImageOf(item, "img_itembg",
                   chosen ? "expedition_buff_itembg2.png" : "expedition_buff_itembg1.png");
        if (auto* label = FindChild<CLabel>(item, "lbl_option"))
            label->SetTextColor(chosen ? kChosenColour : kPlainColour);
    }
}

bool CSceneExpeditionEvent::Confirm() {
    if (m_resolved || m_event == nullptr || m_entity == nullptr || m_row == nullptr || m_selected < 0)
        return false;
    // Set before the roll and before the result opens, so a second click on confirm cannot roll
    // again.
    m_resolved = true;
    std::vector<int> gained;
    // The entity takes the option counted from 1, while m_selected counts from 0.
    const int option = m_selected + 1;
    const int outcome = m_entity->ChooseEventOption(m_row->CityId, m_row->Id, option, &gained);
    // Saved before the result is shown, so the roll and its buffs are handed to storage before the
    // player sees them.
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
    CVarSet arguments;
    CVarSet::AddInt(arguments, m_event->Id);
    CVarSet::AddInt(arguments, option);
    // The entity's outcome counts from 0 and the result scene's from 1, so -1 arrives there as 0,
    // the number for no outcome. The gained buffs follow from index 3 on, one argument each.
    CVarSet::AddInt(arguments, outcome + 1);
    for (int buff : gained) CVarSet::AddInt(arguments, buff);
    SetVisibleOf(m_form, "btn_confirm", false);
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene(kResultScene, arguments);
    return true;
}

void CSceneExpeditionEvent::OnChildSceneClosed(const std::string& name) {
    // Both conditions matter: other child scenes may close here too, and without a roll there is
    // no outcome to act on.
    if (name == kResultScene && m_resolved) LeaveAfterResult();
}

void CSceneExpeditionEvent::LeaveAfterResult() {
    ISceneManager* manager = GetSceneManager();
    if (m_row == nullptr || manager == nullptr) return;
    // The board starts the battle so that it keeps its scroll and expedition for the return.
    auto* board = dynamic_cast<CSceneExpedition*>(manager->FindScene(CSceneExpedition::kName));
    // If the board exists its answer is final: when StartBattle returns false the node has no
    // battle to start, and the direct route below is not tried. That route serves only when no
    // board is found, and there this scene saves and changes to the battle itself.
    if (board != nullptr) {
        if (board->StartBattle(m_row->Id)) return;
    } else if (const int stage =
                   m_entity != nullptr ? m_entity->StartNodeBattle(m_row->CityId, m_row->Id) : 0;
               stage > 0) {
        if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
        CVarSet arguments;
        CVarSet::AddString(arguments, CEntityExpedition::GetBattleFile(stage).c_str());
        CVarSet::AddInt(arguments, stage);
        manager->ChangeScene("SceneBattleGame", arguments, CSceneExpedition::kBattleThroughLoading);
        return;
    }
    // Reached when no battle started. The update is raised while this scene still exists, and only
    // then is it closed.
    RaiseSceneEvent(kUpdateEvent, nullptr);
    manager->CloseScene(m_name);
}

void CSceneExpeditionEvent::OnSelectClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->Select(sender->GetTag());
}

void CSceneExpeditionEvent::OnConfirmClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    Self(scene)->Confirm();
}
