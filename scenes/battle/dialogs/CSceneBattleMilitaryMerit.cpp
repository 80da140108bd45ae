/*
 * Runs the shop where military merit, the faction's feat value, is exchanged for mercenaries,
 * resources or buffs. ShowTab decides between the mission page and the exchange page; on the
 * latter MarkSubTabs colours the sub tabs and FillSubTab builds the rows of the chosen one.
 * FillSubTab picks and orders the offers and tags each row with its offer id, then calls
 * RefreshOffers. RefreshOffers fills in prices, counts and button states from those tags, so it
 * can update existing rows without rebuilding them.
 */
#include "battle/dialogs/CSceneBattleMilitaryMerit.h"

#include <memory>
#include <vector>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/GoalBuilders.h"
#include "builders/LocalText.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TroopBuilders.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "defs/SBuffSetting.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/IVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;
using namespace BattleDialogs;

namespace {

// Both arrays are indexed by m_subTab: 0 for troops, 1 for resources, 2 for buffs. They must keep
// the same order, and a fourth entry would also need the fixed limits of 2 and 3 used below
// changed.
constexpr const char* kSubTabGroups[] = {"gbox_exchange_troop", "gbox_exchange_res", "gbox_exchange_buff"};
constexpr const char* kSubTabRows[] = {"rpt_exchange_troop", "rpt_exchange_res", "rpt_exchange_buff"};

// The match is exact, including the plus sign. Any other function name gives an empty image name.
const char* ResourceIcon(const std::string& func) {
    if (func == "Coin+") return "ui_ico_coin.png";
    if (func == "Tech+") return "ui_ico_tech.png";
    if (func == "Food+") return "ui_ico_food.png";
    return "";
}

}  // namespace

bool CSceneBattleMilitaryMerit::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_tab", &CSceneBattleMilitaryMerit::OnTabClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_sub_tab",
                     &CSceneBattleMilitaryMerit::GuiEvent_OnBtnSubTabClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_exchange", &CSceneBattleMilitaryMerit::OnBuyClick);
    return true;
}

bool CSceneBattleMilitaryMerit::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadShop("form_battle_military_merit")) return false;
    if (auto* subTabs = FindChild<CRepeater>(m_form, "rpt_sub_tab")) {
        subTabs->SetItemCount(0, true);
        for (int tag = 0; tag < 3; ++tag) {
            CRepeaterItem* item = subTabs->AddItems(1);
            if (item == nullptr) continue;
            // The tag is set twice on purpose: MarkSubTabs reads it from the item, while a click
            // delivers the button as its sender.
            item->SetTag(tag);
            if (CElement* button = FindChild(item, "btn_sub_tab")) button->SetTag(tag);
            // Each tab starts out in its selected look; MarkSubTabs corrects this once the
            // exchange page is shown.
            SetImageOf(item, "img_tab_back", "ui_bg_tab_1_sel.png");
            SetLabelColour(FindChild(item, "lbl_tab"), kSelectedColour);
            SetTextKey(FindChild(item, "lbl_tab"), Format("military_merit_sub_tab_%d", tag));
        }
    }
    MarkTabs();
    ShowTab();
    return true;
}

void CSceneBattleMilitaryMerit::MarkSubTabs() {
    auto* subTabs = FindChild<CRepeater>(m_form, "rpt_sub_tab");
    for (int i = 0; subTabs != nullptr && i < subTabs->GetItemCount(); ++i) {
        CRepeaterItem* item = subTabs->GetItem(i);
        const bool selected = item->GetTag() == m_subTab;
        SetImageOf(item, "img_tab_back", selected ? "ui_bg_tab_1_sel.png" : "ui_bg_tab_1.png");
        SetLabelColour(FindChild(item, "lbl_tab"), selected ? kSelectedColour : kUnselectedColour);
        SetVisibleOf(item, "gbox_tab_dot", selected);
    }
}

void CSceneBattleMilitaryMerit::ShowTab() {
    // The sub tabs are marked and filled just when ShowMissionOr reports true; otherwise the
    // exchange rows are left as they are.
    if (ShowMissionOr("gbox_exchange")) {
        MarkSubTabs();
        FillSubTab();
    }
}

CRepeater* CSceneBattleMilitaryMerit::SubTabRows() const {
    // Guards the array lookup, since m_subTab comes from a button's tag.
    if (m_subTab < 0 || m_subTab > 2) return nullptr;
    return FindChild<CRepeater>(m_form, kSubTabRows[m_subTab]);
}

void CSceneBattleMilitaryMerit::FillSubTab() {
    CBattleGameController* controller = GameController(m_kernel);
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    if (controller == nullptr || faction == nullptr || m_subTab < 0 || m_subTab > 2) return;
    // Shows the group of the chosen sub tab and hides the other two in one pass.
    for (int i = 0; i < 3; ++i) SetVisibleOf(m_form, kSubTabGroups[i], i == m_subTab);
    if (m_subTab == 0) {
        if (auto* scroll = FindChild<CScrollViewer>(m_form, "sclv_exchange_troop"))
            scroll->ScrollToStart(1, true);
    }
    CRepeater* rows = SubTabRows();
    if (rows == nullptr) return;
    rows->SetItemCount(0, true);
    std::vector<const SConquestTradeItemSetting*> offers;
    controller->GetTradeOptions(*faction, offers);
    std::vector<const SConquestTradeItemSetting*> listed;
    if (m_subTab == 2) {
        // Two passes put the offers within the faction's trade level first and the higher ones
        // after them, each part in its original order. At level 2, offers needing ranks 4, 1, 3
        // and 2 are listed as 1, 2, 4, 3.
        const int level = faction->GetKoreaTradeLevel();
        for (const SConquestTradeItemSetting* offer : offers) {
            if (IsPlainExchangeOffer(m_kernel, offer->GainBuffIds) && offer->NeedRank <= level)
                listed.push_back(offer);
        }
        for (const SConquestTradeItemSetting* offer : offers) {
            if (IsPlainExchangeOffer(m_kernel, offer->GainBuffIds) && offer->NeedRank > level)
                listed.push_back(offer);
        }
    } else {
        for (const SConquestTradeItemSetting* offer : offers) {
            // An offer is sorted by the effect found among its buffs, not by a category of its
            // own, so one with both a mercenary and a resource effect would be listed under both
            // sub tabs.
            const bool fits = m_subTab == 0 ? FindMercenaryEffect(m_kernel, offer->GainBuffIds) != nullptr
                                            : FindResourceEffect(m_kernel, offer->GainBuffIds) != nullptr;
            if (fits) listed.push_back(offer);
        }
    }
    const CDataSystem* data = m_kernel->GetDataSystem();
    for (const SConquestTradeItemSetting* offer : listed) {
        CRepeaterItem* item = rows->AddItems(1);
        if (item == nullptr) continue;
        // RefreshOffers finds the offer through the item's tag; the button carries the same id for
        // its click handler.
        item->SetTag(offer->Id);
        if (CElement* button = FindChild(item, "btn_exchange")) button->SetTag(offer->Id);
        if (m_subTab == 0 && data != nullptr) {
            const SBuffResult* effect = FindMercenaryEffect(m_kernel, offer->GainBuffIds);
            // effect is used without a null check because sub tab 0 lists just the offers for
            // which this same search succeeded. Its FirstArg is the troop id.
            const STroopSetting* troop = FindRow(GetDataTable<STroopTable>(*data).Map, effect->FirstArg);
            FillTroopCard(FindChild(item, "gbox_troop_card"), troop, "", 0, 1, nullptr, true);
        }
    }
    // The new rows have no price, count or button state until this runs.
    RefreshOffers();
}

void CSceneBattleMilitaryMerit::RefreshOffers() {
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    CRepeater* rows = SubTabRows();
    if (faction == nullptr || rows == nullptr || m_kernel->GetDataSystem() == nullptr) return;
    const int merit = faction->GetFeat();
    SetRawText(FindChild(m_form, "lbl_military_merit"), FormatLocal(m_kernel, "cur_military_merit", {merit}));
    const auto& table = GetDataTable<SConquestTradeItemTable>(*m_kernel->GetDataSystem()).Map;
    for (int i = 0; i < rows->GetItemCount(); ++i) {
        CRepeaterItem* item = rows->GetItem(i);
        CElement* button = FindChild(item, "btn_exchange");
        // Button and price are reset before the lookup, so a row whose offer is not in the table
        // ends up disabled and without a price.
        if (button != nullptr) button->SetEnable(false);
        SetRawText(FindChild(item, "lbl_cost"), "");
        const SConquestTradeItemSetting* offer = FindRow(table, item->GetTag());
        if (offer == nullptr) continue;
        SetRawText(FindChild(item, "lbl_cost"), Format("%d", offer->CostFeat));
        // Merit equal to the price is enough: 50 merit enables an offer costing 50 and not one
        // costing 51.
        if (button != nullptr) button->SetEnable(merit >= offer->CostFeat);
        // Plays the light effect just on the row of the offer named by m_justBought; the buff sub
        // tab uses a different animation from the other two.
        if (offer->Id == m_justBought) {
            ShowSkeletonEffect(m_kernel, FindChild<CSkeletonAnimation>(item, "skel_light"), "effect_upgrade",
                               m_subTab == 2 ? "type5" : "type1", 0, nullptr);
        }
        if (m_subTab == 0) {
            const SBuffResult* effect = FindMercenaryEffect(m_kernel, offer->GainBuffIds);
            // A troop missing from the mercenary map counts as 0 held, so the label is written in
            // either case. The map is searched with find because the faction is const and
            // operator[] would insert.
            int held = 0;
            if (effect != nullptr) {
                const auto found = faction->GetMercenaries().find(effect->FirstArg);
                if (found != faction->GetMercenaries().end()) held = found->second;
            }
            SetRawText(FindChild(item, "lbl_has_count"),
                       FormatLocal(m_kernel, "has_mercenary_count", {held}));
        } else if (m_subTab == 1) {
            const SBuffResult* effect = FindResourceEffect(m_kernel, offer->GainBuffIds);
            CElement* box = FindChild(item, "gbox_item");
            // For a resource effect FirstArg is the amount gained, where for a mercenary effect it
            // is the troop id.
            SetRawText(FindChild(box, "lbl_count"), Format("%d", effect != nullptr ? effect->FirstArg : 0));
            SetRawText(FindChild(box, "lbl_level"), "");
            if (auto* icon = FindChild<CImage>(box, "img_icon")) {
                SetImageName(icon, effect != nullptr ? ResourceIcon(effect->Func) : "");
                icon->SetAnchor(0.5f, 0.5f);
                icon->SetScale(1.3f);
            }
            SetImageOf(box, "img_icon_back", "ui_ico_equip_back_0.png");
        } else {
            // Shown again on each refresh, because an earlier one may have hidden it while the
            // buff was running and the row is reused.
            if (button != nullptr) button->Show();
            SetTextKey(FindChild(item, "lbl_buff_str"), Format("trade_item_desc_%d", offer->Id));
            SetVisibleOf(item, "lbl_left_round", false);
            const int rounds = GetBuffRoundsLeft(faction, offer->GainBuffIds);
            // While the buff still has rounds left, the label with the remaining rounds takes the
            // place of the button, so the same buff cannot be bought again from this row.
            if (rounds > 0) {
                if (button != nullptr) button->Hide();
                SetVisibleOf(item, "lbl_left_round", true);
                SetRawText(FindChild(item, "lbl_left_round"),
                           FormatLocal(m_kernel, "buff_left_round", {rounds}));
            }
        }
    }
}

void CSceneBattleMilitaryMerit::GuiEvent_OnBtnSubTabClick(CKernel* /*kernel*/, CElement* sender,
                                                          CSceneBase* scene) {
    auto* self = static_cast<CSceneBattleMilitaryMerit*>(scene);
    // A click on the open sub tab is ignored, which spares a rebuild of the rows and keeps the
    // scroll position.
    if (sender == nullptr || sender->GetTag() == self->m_subTab) return;
    // Set before the two calls below, as both read m_subTab to know what to mark and which rows to
    // fill.
    self->m_subTab = sender->GetTag();
    self->MarkSubTabs();
    self->FillSubTab();
}
