/*
 * Holds the tab strip and the purchase path that the role shops share. LoadShop creates tabs
 * tagged 0 and 1; a click stores the tag in m_tab, repaints the strip and calls the derived
 * ShowTab, which can use ShowMissionOr to switch the boxes. A buy click runs the trade command and
 * then calls the derived RefreshOffers.
 */
#include "battle/dialogs/CSceneBattleRoleShop.h"

#include <memory>

#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/GoalBuilders.h"
#include "builders/LocalText.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

using namespace PublicMethod;
using namespace BattleDialogs;

bool CSceneBattleRoleShop::Exit(CKernel* /*kernel*/) { return true; }

void CSceneBattleRoleShop::OnExit() { UnloadForm(); }

bool CSceneBattleRoleShop::LoadShop(const char* form) {
    if (!LoadForm(form, true)) return false;
    if (auto* tabs = FindChild<CRepeater>(m_form, "rpt_tab")) {
        tabs->SetItemCount(0, true);
        for (int tag = 0; tag < 2; ++tag) {
            CRepeaterItem* item = tabs->AddItems(1);
            if (item == nullptr) continue;
            item->SetTag(tag);
            if (CElement* button = FindChild(item, "btn_tab")) button->SetTag(tag);
            // Both tabs start with the selected background and the plain icon, so MarkTabs has to
            // run after LoadShop to show which one is active.
            SetImageOf(item, "img_tab_back", "ui_bg_tab_3_sel.png");
            SetImageOf(item, "img_tab_icon", Format("ui_ico_%s_tab_%d.png", m_kind, tag));
            SetTextKey(FindChild(item, "lbl_tab"), Format("%s_tab_%d", m_kind, tag));
        }
    }
    return true;
}

void CSceneBattleRoleShop::MarkTabs() {
    auto* tabs = FindChild<CRepeater>(m_form, "rpt_tab");
    for (int i = 0; tabs != nullptr && i < tabs->GetItemCount(); ++i) {
        CRepeaterItem* item = tabs->GetItem(i);
        const int tag = item->GetTag();
        const bool selected = tag == m_tab;
        SetImageOf(item, "img_tab_back", selected ? "ui_bg_tab_3_sel.png" : "ui_bg_tab_3.png");
        // For the kind "popular_support" and tag 1 this gives ui_ico_popular_support_tab_sel_1.png
        // when selected and ui_ico_popular_support_tab_1.png when not.
        SetImageOf(item, "img_tab_icon",
                   Format(selected ? "ui_ico_%s_tab_sel_%d.png" : "ui_ico_%s_tab_%d.png", m_kind, tag));
        SetLabelColour(FindChild(item, "lbl_tab"), selected ? kSelectedColour : kUnselectedColour);
    }
}

// Both boxes are hidden first so that a switch cannot leave the old one showing. A tab other than
// 0 or 1 leaves both hidden and returns false.
bool CSceneBattleRoleShop::ShowMissionOr(const char* offerBox) {
    SetVisibleOf(m_form, "gbox_mission", false);
    SetVisibleOf(m_form, offerBox, false);
    if (m_tab == 0) {
        SetVisibleOf(m_form, "gbox_mission", true);
        // The mission list empties itself before it fills.
        FillMissionList(m_kernel, FindChild(m_form, "rpt_mission"));
    } else if (m_tab == 1) {
        SetVisibleOf(m_form, offerBox, true);
        return true;
    }
    return false;
}

void CSceneBattleRoleShop::OnTabClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* self = static_cast<CSceneBattleRoleShop*>(scene);
    // A click on the active tab is ignored, which spares rebuilding its list.
    if (sender == nullptr || sender->GetTag() == self->m_tab) return;
    self->m_tab = sender->GetTag();
    self->MarkTabs();
    self->ShowTab();
}

void CSceneBattleRoleShop::OnBuyClick(CKernel* kernel, CElement* sender, CSceneBase* scene) {
    auto* self = static_cast<CSceneBattleRoleShop*>(scene);
    CBattleGameController* controller = GameController(kernel);
    const int id = sender != nullptr ? sender->GetTag() : 0;
    if (controller == nullptr || id <= 0) return;
    std::unique_ptr<IBattleCommand> command = std::make_unique<CBattleKoreaTradeCommand>(*controller, id, 1);
    // The command runs at once and reports success, so the refresh below already sees the new
    // records. A refused purchase leaves the rows as they are.
    if (!controller->RunCommandNow(command)) return;
    // The id must be set before the refresh, which reads it, and cleared afterwards, or a later
    // refresh would light the same row again.
    self->m_justBought = id;
    self->RefreshOffers();
    self->m_justBought = 0;
}
