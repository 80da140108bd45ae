/*
 * Handles a camp node, where the player either brings one general back to full strength or raises
 * the strength of the living ones. Clicking a choice only sets m_choice; the select button runs
 * Apply, which tends at once or opens the list of generals. The list answers with kReviveEvent,
 * which arrives at Revive. Both ways end in Finish, which passes the node, saves, tells the
 * listeners and closes.
 */
#include "expedition/CSceneExpeditionReviveChoice.h"

#include <cstdlib>
#include <string>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "data/CDataSystem.h"
#include "data/ExpeditionTables.h"
#include "expedition/CEntityExpedition.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr const char* kUpdateEvent = "SceneEvent_ExpeditionUpdate";
constexpr const char* kReviveScene = "SceneExpeditionRevive";
constexpr const char* kTendSound = "sfx_recover.wav";

CSceneExpeditionReviveChoice* Self(CSceneBase* scene) {
    return static_cast<CSceneExpeditionReviveChoice*>(scene);
}

}  // namespace

bool CSceneExpeditionReviveChoice::Init(CKernel* kernel) {
    m_entity = kernel != nullptr
                   ? dynamic_cast<CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName))
                   : nullptr;
    // The button names are built from the choice values, and OnChoiceClick reads the value back
    // out of the name, so the form's ids and these constants must agree.
    for (int choice : {kReviveOne, kTendAll})
        RegisterGuiEvent(kClick, Format("btn_revive_%d", choice),
                         &CSceneExpeditionReviveChoice::OnChoiceClick);
    RegisterGuiEvent(kClick, "btn_select_revive", &CSceneExpeditionReviveChoice::OnSelectClick);
    // Subscribed here because the general is picked in another scene, which knows this one only
    // through the event.
    SubscribeSceneEvent(kReviveEvent, &CSceneExpeditionReviveChoice::OnReviveGeneral);
    return true;
}

bool CSceneExpeditionReviveChoice::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    m_row =
        arguments.GetCount() > 0 ? static_cast<const SExpeditionSetting*>(arguments.GetPointer(0)) : nullptr;
    // Only a warning: the form stays open, and Apply, Revive and Finish each do nothing without an
    // expedition.
    if (Expedition() == nullptr) KN_LOG_WARNING("Expedition: the camp node has no expedition");
    m_choice = kReviveOne;
    RefreshHighlight();
    return true;
}

// Looked up anew on each call instead of being stored, so no pointer is held while the list of
// generals is open. A result that is not null also means m_entity and m_row are set.
CExpedition* CSceneExpeditionReviveChoice::Expedition() const {
    return m_entity != nullptr && m_row != nullptr ? m_entity->GetExpedition(m_row->CityId) : nullptr;
}

void CSceneExpeditionReviveChoice::SetChoice(int choice) {
    // The value comes from a button's name, so a number that is neither choice is ignored and the
    // old choice stays.
    if (choice != kReviveOne && choice != kTendAll) return;
    m_choice = choice;
    RefreshHighlight();
}

void CSceneExpeditionReviveChoice::RefreshHighlight() {
    for (int choice : {kReviveOne, kTendAll}) {
        CElement* button = FindElement(Format("btn_revive_%d", choice));
        const bool chosen = choice == m_choice;
        SetImageOf(button, "img_item",
                   chosen ? "expedition_buff_itembg2.png" : "expedition_buff_itembg1.png");
        if (auto* label = FindChild<CLabel>(button, "lbl_item"))
            label->SetTextColor(chosen ? kChosenColour : kPlainColour);
    }
}

void CSceneExpeditionReviveChoice::Apply() {
    CExpedition* expedition = Expedition();
    if (expedition == nullptr) return;
    // Nothing is spent yet: the node is passed only once a general comes back, so leaving the list
    // without confirming returns to this choice.
    if (m_choice == kReviveOne) {
        CVarSet arguments;
        // The argument takes a pointer to non-const, but the revive scene reads it back as const
        // and does not write to the row.
        CVarSet::AddPointer(arguments, const_cast<SExpeditionSetting*>(m_row));
        if (ISceneManager* manager = GetSceneManager()) manager->OpenScene(kReviveScene, arguments);
        return;
    }
    // Tending needs no further pick, so it finishes the node right away.
    expedition->RaiseLivingStrength(kTendRise);
    if (m_kernel != nullptr) m_kernel->PlaySound(kTendSound);
    Finish();
}

void CSceneExpeditionReviveChoice::Revive(CExpeditionGeneral* general) {
    CExpedition* expedition = Expedition();
    if (expedition == nullptr || general == nullptr) return;
    // Only a general of this expedition comes back.
    bool own = false;
    // Compared by address against the generals held now, before the pointer is followed. A general
    // of another expedition, or one no longer held, is therefore neither changed nor read.
    for (const auto& [id, held] : expedition->GetGenerals()) own = own || held.get() == general;
    if (!own) return;
    // 1.0 is full strength, shown as 100% in the list of generals.
    general->strengthRate = 1.0f;
    Finish();
}

void CSceneExpeditionReviveChoice::Finish() {
    CExpedition* expedition = Expedition();
    // The closing check keeps the node from being passed a second time while the scene is going
    // away.
    if (expedition == nullptr || m_entity == nullptr || IsClosing()) return;
    // The order counts: the node is passed before the save so that the stored state includes it,
    // and the update is raised after both so that listeners find the new state.
    m_entity->PassNode(*expedition, m_row->Id);
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
    RaiseSceneEvent(kUpdateEvent, nullptr);
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
}

void CSceneExpeditionReviveChoice::OnChoiceClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender == nullptr) return;
    const std::string& name = sender->GetId();
    const std::string prefix = "btn_revive_";
    // Only ids that start with the prefix are read; the digits after it become the choice, so
    // "btn_revive_2" asks for choice 2.
    if (name.compare(0, prefix.size(), prefix) == 0)
        Self(scene)->SetChoice(std::atoi(name.c_str() + prefix.size()));
}

void CSceneExpeditionReviveChoice::OnSelectClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                 CSceneBase* scene) {
    Self(scene)->Apply();
}

// userData is taken to be the subscribed scene and data the chosen general; Revive checks the
// general for null and for belonging to this expedition.
void CSceneExpeditionReviveChoice::OnReviveGeneral(CKernel* /*kernel*/, const char* /*name*/, void* data,
                                                   void* userData) {
    if (auto* self = static_cast<CSceneExpeditionReviveChoice*>(userData))
        self->Revive(static_cast<CExpeditionGeneral*>(data));
}
