/*
 * Shows policies as chains, one group per chain, and lets the player buy them through the click
 * handler of the base class. ShowTab builds the rows when the policy tab is chosen; BuildPolicies
 * lays out rows tagged with policy ids, and RefreshOffers reads those tags to write texts and
 * states. This split lets a purchase update the rows without building them again. What is already
 * bought comes from the faction's trade records. The tips button works apart from this: it opens a
 * tip scene and sizes it around the faction's buffs of one type.
 */
#include "battle/dialogs/CSceneBattlePopularSupport.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/GoalBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/LocalText.h"
#include "builders/SkeletonBuilders.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "controls/CGroupRepeater.h"
#include "data/ConquestTables.h"
#include "data/TableLoad.h"
#include "defs/CBuffDefinitions.h"
#include "defs/SBuffSetting.h"
#include "dialogs/CSceneTip.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;
using namespace BattleDialogs;

namespace {

// An id without a record and an id recorded with 0 both count as not bought.
bool IsBought(const CBattleFactionInfo& faction, int id) {
    const auto found = faction.GetTradeRecords().find(id);
    return found != faction.GetTradeRecords().end() && found->second > 0;
}

}  // namespace

bool CSceneBattlePopularSupport::Init(CKernel* /*kernel*/) {
    // The tab and buy handlers belong to the base class and come back to this class through the
    // virtual ShowTab and RefreshOffers.
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_tab", &CSceneBattlePopularSupport::OnTabClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_policy", &CSceneBattlePopularSupport::OnBuyClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_tips",
                     &CSceneBattlePopularSupport::GuiEvent_OnBtnTipsClick);
    return true;
}

bool CSceneBattlePopularSupport::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadShop("form_battle_popular_support")) return false;
    MarkTabs();
    ShowTab();
    return true;
}

void CSceneBattlePopularSupport::ShowTab() {
    if (ShowMissionOr("gbox_policy")) BuildPolicies();
}

void CSceneBattlePopularSupport::BuildPolicies() {
    auto* groups = FindChild<CRepeater>(m_form, "rpt_policy_group");
    if (groups == nullptr) return;
    groups->SetItemCount(0, true);
    CBattleGameController* controller = GameController(m_kernel);
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    if (controller == nullptr || faction == nullptr) return;
    std::vector<const SConquestTradeItemSetting*> policies;
    controller->GetTradeOptions(*faction, policies);
    for (const SConquestTradeItemSetting* root : policies) {
        // Only a policy without a predecessor opens a group; the others are reached through Next.
        // Ids 1, 2 and 3 with PreviousId 0, 1 and 2 give one group of three rows.
        if (root->PreviousId > 0) continue;
        CRepeaterItem* group = groups->AddItems(1);
        auto* chain = FindChild<CRepeater>(group, "rpt_policy");
        if (chain == nullptr) continue;
        chain->SetItemCount(0, true);
        // A chain ends at its last follow-up; a damaged table must not make it loop.
        std::set<int> seen;
        // The insert fails for an id already in this chain, which ends the walk: links 1 to 2 and
        // back to 1 give two rows.
        for (const SConquestTradeItemSetting* policy = root;
             policy != nullptr && seen.insert(policy->Id).second; policy = policy->Next) {
            CRepeaterItem* row = chain->AddItems(1);
            if (row == nullptr) break;
            row->SetTag(policy->Id);
            // Both tags are needed: RefreshOffers looks the policy up by the row's tag, and the
            // buy handler reads the button's.
            if (CElement* button = FindChild(row, "btn_policy")) button->SetTag(policy->Id);
        }
    }
    // The rows have only tags so far; this call gives them their texts, prices and states.
    RefreshOffers();
}

void CSceneBattlePopularSupport::RefreshOffers() {
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    auto* groups = FindChild<CRepeater>(m_form, "rpt_policy_group");
    if (faction == nullptr || m_kernel->GetDataSystem() == nullptr) return;
    const int support = faction->GetFeat();
    SetRawText(FindChild(m_form, "lbl_popular_support"),
               FormatLocal(m_kernel, "cur_popular_support", {support}));
    const auto& table = GetDataTable<SConquestTradeItemTable>(*m_kernel->GetDataSystem()).Map;
    for (int g = 0; groups != nullptr && g < groups->GetItemCount(); ++g) {
        auto* chain = FindChild<CRepeater>(groups->GetItem(g), "rpt_policy");
        for (int i = 0; chain != nullptr && i < chain->GetItemCount(); ++i) {
            CRepeaterItem* row = chain->GetItem(i);
            // Rows are reused after a purchase, so each is first set back to blank with its button
            // shown but disabled. Otherwise the mask would stay on a policy that has just been
            // unlocked. A tag missing from the table leaves the row in this blank state.
            SetVisibleOf(row, "img_ok", false);
            SetVisibleOf(row, "img_mask", false);
            SetRawText(FindChild(row, "lbl_policy_title"), "");
            SetRawText(FindChild(row, "lbl_policy_desc"), "");
            SetRawText(FindChild(row, "lbl_cost"), "");
            CElement* button = FindChild(row, "btn_policy");
            if (button != nullptr) {
                button->SetEnable(false);
                button->Show();
            }
            const SConquestTradeItemSetting* policy = FindRow(table, row->GetTag());
            if (policy == nullptr) continue;
            SetTextKey(FindChild(row, "lbl_policy_title"), Format("policy_title_%d", policy->Id));
            SetTextKey(FindChild(row, "lbl_policy_desc"), Format("policy_desc_%d", policy->Id));
            SetRawText(FindChild(row, "lbl_cost"), Format("%d", policy->CostFeat));
            // The order of the tests matters: bought, then locked, then price. In a chain 1, 2, 3
            // with only 1 bought, 1 shows img_ok and loses its button, 2 can be bought if the
            // support covers its cost, and 3 is masked with its button still disabled, however
            // much support there is.
            if (IsBought(*faction, policy->Id)) {
                SetVisibleOf(row, "img_ok", true);
                if (button != nullptr) button->Hide();
            } else if (policy->PreviousId > 0 && !IsBought(*faction, policy->PreviousId)) {
                SetVisibleOf(row, "img_mask", true);
            } else if (button != nullptr) {
                button->SetEnable(support >= policy->CostFeat);
            }
            // m_justBought is set only during the refresh that follows a purchase, so the effect
            // plays on the bought row and not when the tab is merely opened.
            if (policy->Id == m_justBought) {
                ShowSkeletonEffect(m_kernel, FindChild<CSkeletonAnimation>(row, "skel_light"),
                                   "effect_upgrade", "type1", 0, nullptr);
            }
        }
    }
}

void CSceneBattlePopularSupport::GuiEvent_OnBtnTipsClick(CKernel* kernel, CElement* sender,
                                                         CSceneBase* /*scene*/) {
    ISceneManager* manager = kernel != nullptr ? kernel->GetSceneManager() : nullptr;
    if (manager == nullptr) return;
    auto* tip = dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()));
    const CBattleFactionInfo* faction = PlayerFaction(kernel);
    if (tip == nullptr || faction == nullptr || kernel->GetDataSystem() == nullptr) return;
    const CBuffDefinitions& buffs = GetBuffDefinitions(*kernel->GetDataSystem());
    // The set drops duplicates and sorts by id, so a buff held twice gets one line in the tip.
    std::set<int> marked;
    for (const auto& buff : faction->GetBuffs()) {
        const SBuffSetting* setting = buff != nullptr ? buffs.Find(buff->Id) : nullptr;
        if (setting != nullptr && setting->Type == kSupportBuffType) marked.insert(buff->Id);
    }
    if (!tip->LoadForm("form_popular_support_tips", false)) return;
    CElement* form = tip->GetForm();
    auto* rows = FindChild<CVGroupRepeater>(form, "rpt_desc");
    if (rows != nullptr) rows->ClearItems();
    auto* name = FindChild<CLabel>(form, "lbl_name");
    SetRawText(name, Localise(kernel, "popular_support_tips"));
    std::vector<CLabel*> labels;
    if (name != nullptr) labels.push_back(name);
    for (int id : marked) {
        CGroupRepeaterItem* row = AddGroupRows(rows, 1);
        if (row == nullptr) break;
        row->SetHeight(kTipRowHeight);
        auto* desc = FindChild<CLabel>(row, "lbl_desc");
        SetRawText(desc, Localise(kernel, Format("buff_name_%d", id)));
        if (desc != nullptr) labels.push_back(desc);
    }
    // Layout runs once before the texts are measured and again after the form has its size,
    // because that size depends on the measured widths.
    form->DoLayout();
    float width = 0.0f;
    for (CLabel* label : labels) {
        const float own = label->GetTextWidth(true);
        // Each label is cut to its own text, while the widest one decides the form: texts of 80
        // and 120 give a form width of 160.
        label->SetWidth(own);
        width = std::max(width, own);
    }
    form->SetWidth(width + 40.0f);
    // One row height is counted per buff and one for the title, plus a margin of 30. Three buffs
    // give 4 * 22 + 30 = 118; none gives 52.
    form->SetHeight((static_cast<float>(marked.size()) + 1.0f) * kTipRowHeight + 30.0f);
    form->DoLayout();
    float x = 0.0f;
    float y = 0.0f;
    if (sender != nullptr) {
        // The tip is anchored at the centre of the clicked button; without a sender the anchor
        // stays at 0, 0.
        const knVec2 at = sender->GetWorldPosition();
        x = at.x + sender->GetWidth() * 0.5f;
        y = at.y + sender->GetHeight() * 0.5f;
    }
    // The anchor moves left by the form's width, so that width must be final by now. The cast
    // drops the fraction: 300.5 less 160 gives 140.
    tip->PlaceInsideScreen(static_cast<float>(static_cast<int>(x - form->GetWidth())), y);
}
