/*
 * Shows the generals of a faction as cards and lets the player choose one, for a battle area in
 * mode 0 or for a dominance job in mode 1. Entry reads the arguments, presets the sort, then
 * builds the records, fills the cards and marks the selection, in that order, since each step
 * reads what the one before it left. A click on a head only selects a card and reveals its recruit
 * button; that button confirms the choice, which goes to the controller as a command. Picking
 * another sort option runs the same three steps again.
 */
#include "battle/dialogs/CSceneGeneralBattleSelect.h"

#include <algorithm>
#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "battle/BattleDialogTools.h"
#include "battle/BattleOverview.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/GeneralSort.h"
#include "command/BattleGeneralCommands.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace PublicMethod;
using namespace BattleDialogs;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr uint32_t kSelectedName = 0xff49cbfeu;
constexpr uint32_t kOtherName = 0xffcfe9f1u;

// The ability kind of each sort option (0: none).
constexpr int kOptionAbility[kGeneralSortOptionCount] = {1, 1, 2, 2, 3, 3, 4, 4, 0, 5, 0, 6, 0, 0};

// The sort option each troop type presets.
struct STroopPreset {
    int type;
    int option;
};
// Each option here sorts by the ability kind equal to its type: type 4 gives option 7, and
// kOptionAbility[7] is 4. Type 3 has no row, so it falls back to the remembered option.
constexpr STroopPreset kTroopPresets[] = {{1, 1}, {2, 3}, {4, 7}, {5, 9}, {6, 11}};

// The cast is unchecked, so use it only in handlers that this scene's own Init registers.
CSceneGeneralBattleSelect* Self(CSceneBase* scene) { return static_cast<CSceneGeneralBattleSelect*>(scene); }

// Higher ability of the kind first, the listed order kept among equals.
void SortByAbility(std::vector<CBankGeneralInfo*>& generals, int kind) {
    std::stable_sort(generals.begin(), generals.end(),
                     [kind](const CBankGeneralInfo* a, const CBankGeneralInfo* b) {
                         // The comparison must stay strict: with >=, equal generals would each
                         // come before the other, which std::stable_sort does not allow.
                         return a->GetAbility(kind) > b->GetAbility(kind);
                     });
}

// Null when the area, its legion, the troop in slot 0 or that troop's row is absent; callers need
// only the one test.
const STroopSetting* FirstTroopOf(const CBattleAreaInfo* area) {
    const CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    const CBattleTroopInfo* troop = legion != nullptr ? legion->GetTroop(0) : nullptr;
    return troop != nullptr ? troop->GetSetting() : nullptr;
}

}  // namespace

int CSceneGeneralBattleSelect::JobSortPreset(int jobKind) {
    // The range test matters because 0 stands for "none" in the table: kind 0 would otherwise
    // match option 8. Kinds 5 and 6 are in the table too but get the default here.
    if (jobKind < 1 || jobKind > 4) return kGeneralSortDefault;
    // The first match wins, so kind 3 gives option 4, not 5.
    for (int i = 0; i < kGeneralSortOptionCount; ++i)
        if (kOptionAbility[i] == jobKind) return i;
    return kGeneralSortDefault;
}

int CSceneGeneralBattleSelect::TroopSortPreset(int troopType, int remembered) {
    for (const STroopPreset& preset : kTroopPresets)
        if (preset.type == troopType) return preset.option;
    return remembered;
}

bool CSceneGeneralBattleSelect::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_general_head", &CSceneGeneralBattleSelect::OnHeadClick);
    RegisterGuiEvent(kClick, "btn_general_info", &CSceneGeneralBattleSelect::OnInfoClick);
    RegisterGuiEvent(kClick, "btn_general_recruit", &CSceneGeneralBattleSelect::OnRecruitClick);
    RegisterGuiEvent(kClick, "btn_general_sort_option", [](CKernel*, CElement*, CSceneBase* scene) {
        ToggleGeneralSortDropdown(scene->GetForm());
    });
    RegisterGuiEvent(kClick, "btn_general_sort_option_close", [](CKernel*, CElement*, CSceneBase* scene) {
        CloseGeneralSortDropdown(scene->GetForm());
    });
    RegisterGuiEvent(kClick, "btn_general_sort_option_item", &CSceneGeneralBattleSelect::OnSortItemClick);
    return true;
}

bool CSceneGeneralBattleSelect::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneGeneralBattleSelect::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_general_battle_select", true)) return false;
    m_form->SetHeight(kFormHeight);
    if (auto* list = FindChild<CRepeater>(m_form, "rpt_generals")) list->SetItemCount(0, true);
    SetVisibleOf(m_form, "gbox_general_num", false);
    // Too few arguments still count as a successful entry: the form stays open with an empty list.
    if (arguments.GetCount() < 2) return true;
    m_mode = arguments.GetInt(0);
    CBattleGameController* controller = GameController(m_kernel);
    CBattleInfo* battle = controller != nullptr ? controller->GetBattle() : nullptr;
    if (m_mode == 1) {
        m_form->SetHeight(kJobFormHeight);
        SetVisibleOf(m_form, "btn_general_sort_option", false);
        SetVisibleOf(m_form, "lbl_sort_caption", false);
        m_jobId = arguments.GetInt(1);
        // The kind is optional. A missing one becomes 0, which leads to the default sort both here
        // and in the build.
        m_jobKind = arguments.GetCount() > 2 ? arguments.GetInt(2) : 0;
        m_sortOption = JobSortPreset(m_jobKind);
        FillGeneralSortOptions(m_form, m_sortOption);
    } else if (m_mode == 0) {
        m_area = static_cast<CBattleAreaInfo*>(arguments.GetPointer(1));
        const STroopSetting* troop = FirstTroopOf(m_area);
        if (troop == nullptr) {
            // -1 lies outside the real options, so whichever option the player picks first differs
            // from it and rebuilds the list.
            m_sortOption = -1;
        } else {
            // TypeA wins when it is 1 or more, otherwise TypeB is used. TypeA 0 with TypeB 5 gives
            // type 5 and so option 9.
            const int type = troop->TypeA >= 1 ? troop->TypeA : troop->TypeB;
            m_sortOption = TroopSortPreset(type, RememberedSortOption(battle));
        }
        FillGeneralSortOptions(m_form, m_sortOption);
        if (battle != nullptr && battle->GetPlayerFaction() != nullptr) {
            SetVisibleOf(m_form, "gbox_general_num", true);
            BattleScreens::ShowGeneralCount(FindElement("lbl_generals"), *battle);
        }
    }
    BuildBattleGeneralList();
    FillBattleGeneralList();
    UpdateBattleSelection();
    return true;
}

// Mode 1 lists the player's faction, mode 0 the faction of the legion standing in the area. Null
// in other modes or without a legion, which leaves the list empty.
CBattleFactionInfo* CSceneGeneralBattleSelect::ListedFaction() const {
    if (m_mode == 1) return PlayerFaction(m_kernel);
    const CBattleLegionInfo* legion = m_area != nullptr ? m_area->GetLegion() : nullptr;
    return m_mode == 0 && legion != nullptr ? legion->GetFaction() : nullptr;
}

void CSceneGeneralBattleSelect::BuildBattleGeneralList() {
    // The list points at records that m_records holds, so the two are emptied together, and before
    // the early returns, so no old pointer outlives its record.
    m_list.clear();
    m_records.Clear();
    CBattleFactionInfo* faction = ListedFaction();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (faction == nullptr || data == nullptr) return;
    if (m_mode == 1) {
        const SDominanceJobSetting* job = FindRow(GetDataTable<SDominanceJobTable>(*data).Map, m_jobId);
        if (job == nullptr) return;
        for (const auto& general : faction->GetGeneralList()) {
            CBankGeneralInfo* record = general != nullptr ? m_records.Add(*data, *general) : nullptr;
            // Sex is compared as bits: the general must have all the bits the job asks for. A
            // general with 3 passes a job with 1, one with 2 fails it, and a job with 0 accepts
            // everyone.
            if (record != nullptr && (record->GetSetting()->Sex & job->Sex) == job->Sex)
                m_list.push_back(record);
        }
        if (m_list.empty()) return;
        // Kinds 1 to 4 sort straight by that ability; other kinds go through the general sort with
        // the preset option.
        if (m_jobKind >= 1 && m_jobKind <= 4)
            SortByAbility(m_list, m_jobKind);
        else
            SortGenerals(m_list, m_sortOption, false, false);
        return;
    }
    // Nothing is filtered out here: generals already placed stay in the list and are marked when
    // the cards are filled.
    for (const auto& general : faction->GetGeneralList()) {
        if (CBankGeneralInfo* record = general != nullptr ? m_records.Add(*data, *general) : nullptr)
            m_list.push_back(record);
    }
    SortGenerals(m_list, m_sortOption, false, false);
}

// True when the faction's own record is locked. In an expedition it is also true for a general
// whose strength is found and is not above kAliveStrength; one with no strength entry counts as
// free.
bool CSceneGeneralBattleSelect::IsPlacedCard(const CBankGeneralInfo& general) const {
    const CBattleFactionInfo::SGeneral* source = m_records.SourceOf(&general);
    if (source != nullptr && source->Locked) return true;
    CBattleGameController* controller = GameController(m_kernel);
    if (controller == nullptr || controller->GetBattle()->GetMode() != EGameMode::kExpedition) return false;
    float rate = 0.0f;
    return FindExpeditionStrength(m_kernel, general.GetGeneralId(), rate) && !(rate > kAliveStrength);
}

void CSceneGeneralBattleSelect::FillBattleGeneralList() {
    auto* cards = FindChild<CRepeater>(m_form, "rpt_generals");
    const CBattleFactionInfo* player = PlayerFaction(m_kernel);
    if (cards == nullptr || player == nullptr) return;
    // Old cards go first, because the loop below only appends.
    cards->SetItemCount(0, true);
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_generals")))
        viewer->ScrollToStart(1, true);
    for (const CBankGeneralInfo* general : m_list) {
        const SGeneralSetting* setting = general->GetSetting();
        CElement* card = setting != nullptr ? cards->AddItems(1) : nullptr;
        if (card == nullptr) continue;
        FillBankGeneralCard(m_kernel, card, general);
        SetImageOf(card, "img_fav", general->IsPriority() ? "ui_ico_fav_1.png" : "");
        SetVisibleOf(card, "img_fav", general->IsPriority());
        SetVisibleOf(card, "img_ele", setting->RuneType > 0);
        if (setting->RuneType > 0)
            SetImageOf(card, "img_ele", Format("ui_ico_element_big_%d.png", setting->RuneType));
        // The tag carries the general's id to OnRecruitClick, which passes it to Confirm.
        if (CElement* recruit = FindChild(card, "btn_general_recruit")) recruit->SetTag(setting->Id);
        const bool used = m_mode == 1 ? player->HasJobWithGeneral(setting->Id) : IsPlacedCard(*general);
        SetVisibleOf(card, "img_used", used);
        // Hidden on every fresh card; UpdateBattleSelection shows it again for the selected one if
        // that general is free.
        SetVisibleOf(card, "btn_general_recruit", false);
        ShowGeneralSelectMarks(card, false);
    }
}

void CSceneGeneralBattleSelect::UpdateBattleSelection() {
    const CBattleFactionInfo* player = PlayerFaction(m_kernel);
    auto* cards = FindChild<CRepeater>(m_form, "rpt_generals");
    // With nothing selected the cards stay as the fill left them, which already has the marks and
    // recruit buttons off.
    if (m_selectedGeneral <= 0 || player == nullptr || cards == nullptr) return;
    for (int i = 0; i < cards->GetItemCount(); ++i) {
        CElement* card = cards->GetItem(i);
        const CElement* head = FindChild(card, "btn_general_head");
        // A card without a head gets id 0 and can't match, as the selected id is above 0 here.
        const int id = head != nullptr ? head->GetTag() : 0;
        const bool selected = id == m_selectedGeneral;
        bool recruit = false;
        if (selected) {
            if (m_mode == 1) {
                recruit = !player->HasJobWithGeneral(id);
            } else {
                // IsPlacedCard needs the record, not the id, so the id is looked up in the current
                // list.
                const auto found =
                    std::find_if(m_list.begin(), m_list.end(),
                                 [id](const CBankGeneralInfo* g) { return g->GetGeneralId() == id; });
                recruit = found != m_list.end() && !IsPlacedCard(**found);
            }
        }
        if (selected)
            ShowGeneralSelectEffect(m_kernel, card, true);
        else
            ShowGeneralSelectMarks(card, false);
        SetVisibleOf(card, "btn_general_recruit", recruit);
        SetImageOf(card, "img_name", selected ? "general_name_bg_sel.png" : "general_name_bg.png");
        if (CElement* name = FindChild(card, "lbl_name")) {
            SetLabelColour(name, selected ? kSelectedName : kOtherName);
            // The name and the recruit button take turns: the name hides while the button shows.
            name->SetVisible(!recruit);
        }
    }
}

void CSceneGeneralBattleSelect::Select(int generalId) {
    // Selecting the same general again changes nothing, so the select effect isn't started twice.
    if (generalId < 1 || (m_mode != 0 && m_mode != 1) || generalId == m_selectedGeneral) return;
    m_selectedGeneral = generalId;
    UpdateBattleSelection();
}

void CSceneGeneralBattleSelect::Confirm(int generalId) {
    if (generalId < 1) return;
    CBattleGameController* controller = GameController(m_kernel);
    if (m_mode == 1 && m_jobId > 0) {
        // Without a controller no command is sent, but the dialog still closes.
        if (controller != nullptr)
            controller->PushCommand(
                std::make_unique<CBattleAssignDominanceJobCommand>(*controller, m_jobId, generalId));
        CloseSelf(this);
        return;
    }
    if (m_mode != 0) return;
    // Without an area there is no command and no close here; the event below is then the only
    // result.
    if (m_area != nullptr) {
        if (controller != nullptr)
            controller->PushCommand(
                std::make_unique<CBattleAssignGeneralCommand>(*controller, m_area, generalId));
        CloseSelf(this);
    }
    // The id itself travels as the pointer value, so a receiver must cast it back to an integer
    // and never dereference it. Mode 1 never gets here.
    RaiseSceneEvent(kSelectEvent, reinterpret_cast<void*>(static_cast<intptr_t>(generalId)));
}

void CSceneGeneralBattleSelect::OnHeadClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->Select(sender->GetTag());
}

void CSceneGeneralBattleSelect::OnRecruitClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->Confirm(sender->GetTag());
}

void CSceneGeneralBattleSelect::OnInfoClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* self = Self(scene);
    CBattleFactionInfo* faction = self->ListedFaction();
    ISceneManager* manager = scene->GetSceneManager();
    const int id = sender != nullptr ? sender->GetTag() : 0;
    // The id is looked up again in the listed faction because the popup takes the faction's
    // record, not the one built for the card.
    CBattleFactionInfo::SGeneral* record = faction != nullptr && id > 0 ? faction->FindGeneral(id) : nullptr;
    if (record == nullptr || manager == nullptr) return;
    CVarSet arguments;
    if (self->m_mode == 1) {
        CVarSet::AddInt(arguments, 2);
        CVarSet::AddPointer(arguments, record);
    } else {
        // Mode 1 of the popup also takes the area, so the general can be assigned from there; a
        // job choice sends mode 2 and the record alone.
        CVarSet::AddInt(arguments, 1);
        CVarSet::AddPointer(arguments, record);
        CVarSet::AddPointer(arguments, self->m_area);
    }
    manager->OpenScene("SceneGeneralBattleInfo", arguments);
}

void CSceneGeneralBattleSelect::OnSortItemClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* self = Self(scene);
    const int option = sender != nullptr ? sender->GetTag() : -1;
    if (option < 0 || option >= kGeneralSortOptionCount) return;
    // Closed before the comparison, so picking the current option still shuts the dropdown.
    CloseGeneralSortDropdown(self->m_form);
    if (option == self->m_sortOption) return;
    self->m_sortOption = option;
    SetGeneralSortIcon(self->FindElement("btn_general_sort_option"), option);
    self->BuildBattleGeneralList();
    self->FillBattleGeneralList();
    // The new cards start unmarked, so the selection is dropped too; otherwise Select would ignore
    // a click on the general chosen before.
    self->m_selectedGeneral = 0;
    self->UpdateBattleSelection();
}
