/*
 * Lists an expedition's generals by strength and passes the chosen one to the scene that opened
 * it. OnEntry collects and sorts them, after which an index means the same in m_generals, in the
 * repeater and in the head buttons' tags. Select moves m_selected and repaints, and Confirm raises
 * the revive event with the general and closes. No general is changed here; the listener to the
 * event does the reviving.
 */
#include "expedition/CSceneExpeditionRevive.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "data/ExpeditionTables.h"
#include "expedition/CEntityExpedition.h"
#include "expedition/CSceneExpeditionReviveChoice.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

CSceneExpeditionRevive* Self(CSceneBase* scene) { return static_cast<CSceneExpeditionRevive*>(scene); }

// Closes by the scene's own name; shared by the close button, which hands nothing on, and by
// Confirm.
void CloseSelf(CSceneBase* scene) {
    if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
}

}  // namespace

// Rates 0.5, 0.2 and 0.5 for generals 9, 4 and 3 come out as 4, 3, 9: the lowest rate leads and
// the id settles the tie. The pointers are followed without a check, so the list must hold no
// null.
void CSceneExpeditionRevive::SortGenerals(std::vector<CExpeditionGeneral*>& generals) {
    std::stable_sort(generals.begin(), generals.end(),
                     [](const CExpeditionGeneral* a, const CExpeditionGeneral* b) {
                         if (a->strengthRate != b->strengthRate) return a->strengthRate < b->strengthRate;
                         return a->general.GetGeneralId() < b->general.GetGeneralId();
                     });
}

bool CSceneExpeditionRevive::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_general_head", &CSceneExpeditionRevive::OnHeadClick);
    RegisterGuiEvent(kClick, "btn_confirm",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Confirm(); });
    RegisterGuiEvent(kClick, "btn_close", [](CKernel*, CElement*, CSceneBase* scene) { CloseSelf(scene); });
    return true;
}

bool CSceneExpeditionRevive::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    m_row =
        arguments.GetCount() > 0 ? static_cast<const SExpeditionSetting*>(arguments.GetPointer(0)) : nullptr;
    // Emptied first, as the loop below appends and a second entry would otherwise list the
    // generals twice.
    m_generals.clear();
    m_selected = 0;
    auto* entity = m_kernel != nullptr
                       ? dynamic_cast<CEntityExpedition*>(m_kernel->GetEntity(CEntityExpedition::kName))
                       : nullptr;
    const CExpedition* expedition =
        entity != nullptr && m_row != nullptr ? entity->GetExpedition(m_row->CityId) : nullptr;
    // The pointers are borrowed: the expedition keeps owning its generals, so m_generals is usable
    // only as long as they stay in it.
    if (expedition != nullptr)
        for (const auto& [id, general] : expedition->GetGenerals()) m_generals.push_back(general.get());
    // Must come before the cards are filled, because each card and its tag take the position in
    // the sorted list.
    SortGenerals(m_generals);
    if (auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_generals"))) {
        list->SetItemCount(static_cast<int>(m_generals.size()), true);
        for (int i = 0; i < list->GetItemCount(); ++i) {
            CElement* card = list->GetItem(i);
            const CExpeditionGeneral* general = m_generals[static_cast<size_t>(i)];
            if (card == nullptr) continue;
            FillGeneralCardById(m_kernel, card, general->general.GetGeneralId());
            if (CElement* head = FindChild(card, "btn_general_head")) head->SetTag(i);
            // The name label carries the strength in percent, with the fraction cut off: a rate of
            // 0.456 shows as "45%".
            SetRawText(FindChild(card, "lbl_name"),
                       Format("%d%%", static_cast<int>(general->strengthRate * 100.0f)));
        }
    }
    // With no generals m_selected is still 0, which is out of range for an empty list; Confirm
    // refuses that case as well.
    if (CElement* confirm = FindElement("btn_confirm")) confirm->SetEnable(!m_generals.empty());
    RefreshHighlight();
    if (m_form != nullptr) m_form->DoLayout();
    return true;
}

void CSceneExpeditionRevive::Select(int index) {
    // Guards m_selected, which Confirm uses as an index into m_generals.
    if (index < 0 || index >= static_cast<int>(m_generals.size())) return;
    m_selected = index;
    RefreshHighlight();
}

void CSceneExpeditionRevive::RefreshHighlight() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_generals"));
    if (list == nullptr) return;
    // Every card is repainted, so the one chosen before loses its marks too.
    for (int i = 0; i < list->GetItemCount(); ++i) {
        CElement* card = list->GetItem(i);
        const bool chosen = i == m_selected;
        ShowGeneralSelectMarks(card, chosen);
        SetImageOf(card, "img_name", chosen ? "general_name_bg_sel.png" : "general_name_bg.png");
        if (auto* label = FindChild<CLabel>(card, "lbl_name"))
            label->SetTextColor(chosen ? kChosenColour : kPlainColour);
    }
}

bool CSceneExpeditionRevive::Confirm() {
    // The closing check keeps a second click from handing over a general again while the scene is
    // on its way out.
    if (m_selected < 0 || m_selected >= static_cast<int>(m_generals.size()) || IsClosing()) return false;
    CExpeditionGeneral* general = m_generals[static_cast<size_t>(m_selected)];
    // The event's data is the general itself, and the receiver casts it back to
    // CExpeditionGeneral, so the type here and there must stay the same.
    RaiseSceneEvent(CSceneExpeditionReviveChoice::kReviveEvent, general);
    CloseSelf(this);
    return true;
}

void CSceneExpeditionRevive::OnHeadClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->Select(sender->GetTag());
}
