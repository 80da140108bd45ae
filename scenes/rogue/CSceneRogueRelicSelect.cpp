/*
 * Lets the player pick relics from a grid and hands the choice to the battle controller. Grid
 * clicks toggle a type in m_selected, which both the grid marks and the list of chosen relics are
 * drawn from. A grid click redraws at once, while a delete click in the list only sets m_dirty and
 * the next OnUpdate redraws. The fight button and the back action both end in StartBattle, which
 * queues its commands once.
 */
#include "rogue/CSceneRogueRelicSelect.h"

#include <algorithm>
#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/ItemBuilders.h"
#include "command/BattleChallengeCommand.h"
#include "command/BattleRogueCommands.h"
#include "controller/CBattleGameController.h"
#include "data/ExpeditionTables.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityRogue.h"
#include "rogue/RogueRelicCells.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

CSceneRogueRelicSelect* Self(CSceneBase* scene) { return static_cast<CSceneRogueRelicSelect*>(scene); }

}  // namespace

// The three buttons are bound by name: the grid and delete buttons pass a relic type in their tag,
// the fight button needs none. m_rogue may stay null, and then the grid is empty and no relic can
// be chosen.
bool CSceneRogueRelicSelect::Init(CKernel* kernel) {
    m_rogue =
        kernel != nullptr ? dynamic_cast<CEntityRogue*>(kernel->GetEntity(CEntityRogue::kName)) : nullptr;
    RegisterGuiEvent(kClick, "btn_grid", &CSceneRogueRelicSelect::OnGridClick);
    RegisterGuiEvent(kClick, "btn_delete_select", &CSceneRogueRelicSelect::OnDeleteClick);
    RegisterGuiEvent(kClick, "btn_fight", &CSceneRogueRelicSelect::OnFightClick);
    return true;
}

bool CSceneRogueRelicSelect::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneRogueRelicSelect::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    SetVisibleOf(m_form, "inner_background", false);
    const SRogueShrineSetting* shrine = m_rogue != nullptr ? m_rogue->GetShrineLevel() : nullptr;
    // Without a shrine level, or with a negative count, the limit is 0 and Toggle adds nothing.
    m_maxCount = shrine != nullptr ? std::max(shrine->BattleRelicCount, 0) : 0;
    RogueRelicCells::FillGrid(m_kernel, dynamic_cast<CRepeater*>(FindElement("rpt_grids")),
                              RogueRelicCells::SortedRelics(m_rogue, true));
    RefreshList();
    // The marks read the button tags, so this must come after FillGrid, which also clears every
    // mark.
    RefreshMarks();
    return true;
}

// Carries out the redraw that Remove put off. Several removals before one update cost a single
// redraw.
void CSceneRogueRelicSelect::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (!m_dirty) return;
    m_dirty = false;
    RefreshMarks();
    RefreshList();
}

bool CSceneRogueRelicSelect::OnBack(CKernel* kernel) {
    // Leaving the choice still starts the battle, with the relics taken so far.
    StartBattle();
    return CSceneBase::OnBack(kernel);
}

// Turns the ordered choice into a set, so the order of choosing is lost: 7 then 3 comes out as 3,
// 7. Types whose record or row cannot be found are dropped, so the set can be smaller than
// m_selected.
std::set<int> CSceneRogueRelicSelect::GetChosenTypes() const {
    std::set<int> types;
    for (int type : m_selected) {
        const CEntityRogue::SRelic* relic = m_rogue != nullptr ? m_rogue->FindRelic(type) : nullptr;
        if (relic != nullptr && relic->row != nullptr) types.insert(relic->row->Type);
    }
    return types;
}

// Removing is tried before the limit is checked, so a chosen relic can be dropped from a full
// list. With a limit of 3 and three chosen, a click on a fourth changes nothing, while a click on
// one of the three frees a place.
void CSceneRogueRelicSelect::Toggle(int type) {
    const auto found = std::find(m_selected.begin(), m_selected.end(), type);
    if (found != m_selected.end()) {
        m_selected.erase(found);
    } else if (static_cast<int>(m_selected.size()) < m_maxCount) {
        m_selected.push_back(type);
    }
    RefreshMarks();
    RefreshList();
}

// The delete button sits in a row of the list that RefreshList resizes and refills, so the redraw
// waits for OnUpdate instead of running inside that button's own click. A second click before the
// update finds the type gone and returns.
void CSceneRogueRelicSelect::Remove(int type) {
    const auto found = std::find(m_selected.begin(), m_selected.end(), type);
    if (found == m_selected.end()) return;
    m_selected.erase(found);
    m_dirty = true;
}

void CSceneRogueRelicSelect::RefreshMarks() {
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr) return;
    for (int i = 0; i < grid->GetItemCount(); ++i) {
        CElement* cell = grid->GetItem(i);
        const CElement* button = FindChild(cell, "btn_grid");
        const bool chosen =
            button != nullptr && button->IsVisible() &&
            std::find(m_selected.begin(), m_selected.end(), button->GetTag()) != m_selected.end();
        SetVisibleOf(cell, "img_sel", chosen);
    }
}

// Row i shows m_selected[i], so the list keeps the order of choosing. A type without a record
// still takes up its row, which is left unfilled so that later rows keep their index.
void CSceneRogueRelicSelect::RefreshList() {
    if (m_kernel != nullptr) {
        SetRawText(FindElement("lbl_cur_count"),
                   m_kernel->FormatText("select_tips", static_cast<int>(m_selected.size()), m_maxCount));
    }
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_relic"));
    if (rows == nullptr) return;
    rows->SetItemCount(static_cast<int>(m_selected.size()), true);
    for (size_t i = 0; i < m_selected.size(); ++i) {
        CElement* row = rows->GetItem(static_cast<int>(i));
        const CEntityRogue::SRelic* relic = m_rogue != nullptr ? m_rogue->FindRelic(m_selected[i]) : nullptr;
        if (row == nullptr || relic == nullptr || relic->row == nullptr) continue;
        RogueRelicCells::FillRelicIcon(m_kernel, row, *relic);
        SetRawText(FindChild(row, "lbl_item_name"), GetItemName(m_kernel, relic->row->Item));
        SetRawText(FindChild(row, "lbl_desc"), JoinBuffNames(m_kernel, relic->row->BuffIds));
        // The tag carries the relic type, not the row index, so it still names the right relic
        // after earlier rows are removed.
        if (CElement* remove = FindChild(row, "btn_delete_select")) remove->SetTag(m_selected[i]);
    }
    // The layout comes before the scroll, so that the end is found with the new rows in place.
    if (m_form != nullptr) m_form->DoLayout();
    // The scroll follows any redraw that leaves enough rows, a removal from 6 to 5 included, and
    // not just an added relic.
    if (static_cast<int>(m_selected.size()) >= kScrollRows) {
        if (auto* scroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_relic")))
            scroll->ScrollToEnd(1, true);
    }
}

// Both ways out of the scene come here, and m_started keeps a second call from queuing the battle
// again.
void CSceneRogueRelicSelect::StartBattle() {
    if (m_started || m_kernel == nullptr) return;
    auto* controller = dynamic_cast<CBattleGameController*>(m_kernel->PeekBattleGameController());
    if (controller == nullptr) return;
    // Set only once a controller is found, so a call that finds none can be repeated later.
    m_started = true;
    // The choice is queued ahead of the challenge, so that the relics come before the start of the
    // battle.
    controller->PushCommand(std::make_unique<CBattleChooseRelicsCommand>(*controller, GetChosenTypes()));
    controller->PushCommand(std::make_unique<CBattleChallengeCommand>(*controller));
}

void CSceneRogueRelicSelect::OnGridClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->Toggle(sender->GetTag());
}

void CSceneRogueRelicSelect::OnDeleteClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->Remove(sender->GetTag());
}

// The battle commands are queued before the close is asked for, while the scene still holds the
// choice.
void CSceneRogueRelicSelect::OnFightClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneRogueRelicSelect* self = Self(scene);
    self->StartBattle();
    if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(self->m_name);
}
