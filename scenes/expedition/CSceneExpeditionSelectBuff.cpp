/*
 * Lets the player keep some of the buffs an expedition node offers, then passes that node. OnEntry
 * reads the offers from the node's saved state, works out how many may be kept and preselects that
 * many. Clicks go through Select, which edits a queue of item indices and repaints the list from
 * it. Confirm turns those indices back into buff ids, so the offers must stay unchanged between
 * entry and confirmation.
 */
#include "expedition/CSceneExpeditionSelectBuff.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ExpeditionTables.h"
#include "expedition/CEntityExpedition.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;
namespace pb = Game::ProtoBuf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr const char* kUpdateEvent = "SceneEvent_ExpeditionUpdate";

CSceneExpeditionSelectBuff* Self(CSceneBase* scene) { return static_cast<CSceneExpeditionSelectBuff*>(scene); }

}  // namespace

bool CSceneExpeditionSelectBuff::Init(CKernel* kernel) {
    m_entity = kernel != nullptr
                   ? dynamic_cast<CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName))
                   : nullptr;
    RegisterGuiEvent(kClick, "btn_sel_buff", &CSceneExpeditionSelectBuff::OnSelectClick);
    RegisterGuiEvent(kClick, "btn_confirm", &CSceneExpeditionSelectBuff::OnConfirmClick);
    return true;
}

bool CSceneExpeditionSelectBuff::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    m_row = arguments.GetCount() > 0 ? static_cast<const SExpeditionSetting*>(arguments.GetPointer(0)) : nullptr;
    m_offers.clear();
    m_selected.clear();
    // The row is only the node's table entry; the offers come from the expedition running for that
    // city. A finished node yields no offers, and Confirm refuses an empty list, so reopening a
    // passed node cannot grant buffs again.
    const CExpedition* expedition =
        m_entity != nullptr && m_row != nullptr ? m_entity->GetExpedition(m_row->CityId) : nullptr;
    const pb::ExpeditionNodeArgs* node = expedition != nullptr ? expedition->FindNode(m_row->Id) : nullptr;
    if (node != nullptr && !node->finished()) m_offers.assign(node->listbuff().begin(), node->listbuff().end());
    if (m_offers.empty()) KN_LOG_WARNING("Expedition: the node has no buffs to offer");
    const CCorps* corps = GetCurrentCorps(m_kernel);
    m_picks = PicksFor(corps != nullptr && corps->HasPrivilege(kTwoPicksPrivilege), m_row != nullptr ? m_row->Type : 0);
    if (m_kernel != nullptr)
        SetRawText(FindElement("lbl_title"), m_kernel->FormatText("expedition_select_buff_title", m_picks));
    if (auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_items"))) {
        list->SetItemCount(static_cast<int>(m_offers.size()), true);
        for (int i = 0; i < list->GetItemCount(); ++i) {
            CElement* item = list->GetItem(i);
            if (item == nullptr) continue;
            // The tag is the index into m_offers. The button carries it as well, because the click
            // handler reads the tag of the element that sent the click.
            item->SetTag(i);
            if (CElement* button = FindChild(item, "btn_sel_buff")) button->SetTag(i);
            SetTextKey(FindChild(item, "lbl_buff"), Format("expedition_buff_%d", m_offers[static_cast<size_t>(i)]));
        }
    }
    // Starts with the first picks chosen, limited by the number of offers: two picks with one
    // offer select only index 0. Select only adds or swaps entries, so a node with offers is never
    // confirmed without a selection.
    for (int i = 0; i < m_picks && i < static_cast<int>(m_offers.size()); ++i) m_selected.push_back(i);
    RefreshHighlight();
    return true;
}

// Picking a chosen item again changes nothing; there is no deselecting. With two picks the
// selection starts as 0, 1; selecting 2 drops 0 and leaves 1, 2, and selecting 0 then leaves 2, 0.
void CSceneExpeditionSelectBuff::Select(int index) {
    if (index < 0 || index >= static_cast<int>(m_offers.size())) return;
    if (std::find(m_selected.begin(), m_selected.end(), index) != m_selected.end()) return;
    if (!m_selected.empty() && static_cast<int>(m_selected.size()) >= m_picks) m_selected.pop_front();
    m_selected.push_back(index);
    RefreshHighlight();
}

void CSceneExpeditionSelectBuff::RefreshHighlight() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_items"));
    if (list == nullptr) return;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        CElement* item = list->GetItem(i);
        if (item == nullptr) continue;
        const bool chosen = std::find(m_selected.begin(), m_selected.end(), i) != m_selected.end();
        SetImageOf(item, "img_itembg", chosen ? "expedition_buff_itembg2.png" : "expedition_buff_itembg1.png");
        if (auto* label = FindChild<CLabel>(item, "lbl_buff")) label->SetTextColor(chosen ? kChosenColour : kPlainColour);
    }
}

// Buffs are granted and the node is passed before the save, so both reach the disk together, and
// the update event goes out only after that. A found expedition also proves m_row is not null.
bool CSceneExpeditionSelectBuff::Confirm() {
    CExpedition* expedition =
        m_entity != nullptr && m_row != nullptr ? m_entity->GetExpedition(m_row->CityId) : nullptr;
    if (expedition == nullptr || m_offers.empty()) return false;
    for (int index : m_selected) m_entity->GainBuff(*expedition, m_offers[static_cast<size_t>(index)]);
    m_entity->PassNode(*expedition, m_row->Id);
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
    RaiseSceneEvent(kUpdateEvent, nullptr);
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
    return true;
}

void CSceneExpeditionSelectBuff::OnSelectClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->Select(sender->GetTag());
}

void CSceneExpeditionSelectBuff::OnConfirmClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    Self(scene)->Confirm();
}
