/*
 * Runs the screen that lists owned generals on tab 0 and general fragments on tab 1, with a detail
 * panel for the selected one. One repeater holds the cards of either tab; a card's tag is a
 * general id, which is also the item id of that general's fragments. After a change the view is
 * renewed in order: list, selection, marks, panel and then the auto button, which counts arrows on
 * the finished cards. While m_busy is set, the handlers that would rebuild the list stay quiet,
 * because the code that set it refreshes the view itself.
 */
#include "generals/CSceneBarracks.h"

#include <algorithm>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/GeneralBuilders.h"
#include "builders/GeneralSort.h"
#include "builders/ItemBuilders.h"
#include "builders/ModeBarBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "corps/CCorps.h"
#include "corps/GeneralUpgrades.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "generals/GeneralScreens.h"
#include "ports/IGuideSystem.h"
#include "ports/IProfileDots.h"
#include "ports/ISceneManager.h"
#include "ports/IUserActions.h"
#include "profile/CBankGeneralInfo.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kSecondChapter = 2;
constexpr int kPrincessFacility = 8;
// Tested with & as one bit of the Sex value: 4, 5 and 6 contain it, 1, 2 and 3 do not.
constexpr int kTitleSexBit = 4;
constexpr int kSpecialBaseId = 22420;
// A title raise in the cost statistics: cost type and what was done.
constexpr int kTitleCostType = 1;
constexpr int kTitleRaiseDo = 1;
constexpr uint32_t kSelectedName = 0xff49cbfeu;
constexpr uint32_t kOtherName = 0xffcfe9f1u;
constexpr uint32_t kShortCount = 0xffcfe9f1u;
constexpr uint32_t kEnoughCount = 0xff27ce2eu;
constexpr float kTipWidth = 260.0f;

CSceneBarracks* Self(CSceneBase* scene) { return static_cast<CSceneBarracks*>(scene); }

// Gives null both for a missing data system and for an unknown id, so callers need a single test.
// The row returned is the table's own.
const SGeneralSetting* GeneralRow(const CDataSystem* data, int id) {
    if (data == nullptr) return nullptr;
    const auto& rows = data->GetGeneralTable().Map;
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

// Callers here pass a general id, since fragments are items filed under the id of their general.
// Quality and icon of a fragment are read from this row.
const SItemSetting* ItemRow(const CDataSystem* data, int id) {
    if (data == nullptr) return nullptr;
    const auto& rows = data->GetItemTable().Map;
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

// A missing kernel or "Stage" entity counts as locked, so the fragment button then shows the
// chapter hint instead of a box.
bool ChapterTwoOpen(CKernel* kernel) {
    const auto* stage =
        kernel != nullptr ? dynamic_cast<const IChapterProgress*>(kernel->GetEntity("Stage")) : nullptr;
    return stage != nullptr && stage->IsChapterUnlocked(kSecondChapter);
}

// The first luck row (table order) listing the general with a UI effect.
const SGeneralLuckSetting* LuckPoolOf(const CDataSystem* data, int generalId) {
    if (data == nullptr) return nullptr;
    std::vector<const SGeneralLuckSetting*> rows;
    data->GetGeneralLuckSettings(rows, [generalId](const SGeneralLuckSetting* row) {
        return row->GeneralId == generalId && !row->UIEffect.empty();
    });
    return rows.empty() ? nullptr : rows.front();
}

}  // namespace

CCorps* CSceneBarracks::Corps() const { return GeneralScreens::Corps(m_kernel); }

// The handlers capture nothing and find the screen through the scene or user argument. The casts
// to CSceneBarracks hold because the handlers are registered by this class for itself.
bool CSceneBarracks::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_tab", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SwitchTab(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_general_info_big", [](CKernel*, CElement*, CSceneBase*) {});
    const auto select = [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->Select(sender->GetTag());
    };
    RegisterGuiEvent(kClick, "btn_general_head", select);
    RegisterGuiEvent(kClick, "btn_fragment", select);
    RegisterGuiEvent(
        kClick, "btn_cur_sel_general_fragment",
        [](CKernel*, CElement* sender, CSceneBase* scene) { Self(scene)->OnFragmentButton(sender); });
    const auto details = [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OpenDetails(); };
    RegisterGuiEvent(kClick, "btn_general_body_photo", details);
    RegisterGuiEvent(kClick, "btn_cur_general_info", details);
    RegisterGuiEvent(kClick, "btn_auto_upgrade_title", [](CKernel*, CElement*, CSceneBase* scene) {
        // The click changes no data yet. The tab is turned into a box id here, and OnAutoAnswer
        // later goes by that id and not by the tab.
        const bool generals = Self(scene)->m_tab == 0;
        ShowMessageBox(scene, generals ? kBoxRaiseAll : kBoxMergeAll, "remind",
                       generals ? "general_all_up_title_tip" : "general_all_item_merge_tip", false, true);
    });
    RegisterGuiEvent(kClick, "btn_general_sort_option", [](CKernel*, CElement*, CSceneBase* scene) {
        PublicMethod::ToggleGeneralSortDropdown(scene->GetForm());
    });
    RegisterGuiEvent(kClick, "btn_general_sort_option_close", [](CKernel*, CElement*, CSceneBase* scene) {
        PublicMethod::CloseGeneralSortDropdown(scene->GetForm());
    });
    RegisterGuiEvent(kClick, "btn_general_sort_option_item",
                     [](CKernel*, CElement* sender, CSceneBase* scene) {
                         if (sender != nullptr) Self(scene)->ChooseSortOption(sender->GetTag());
                     });
    // The tag is the general id that BuildGeneralList puts on the favourite button. Only the marks
    // are refreshed, so the cards keep their places until the list is next built.
    RegisterGuiEvent(kClick, "btn_fav", [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
        CBankGeneralInfo* general =
            sender != nullptr ? GeneralScreens::OwnedGeneral(kernel, sender->GetTag()) : nullptr;
        if (general == nullptr) return;
        general->SetFav(!general->IsFav());
        GeneralScreens::SaveProfile(kernel);
        Self(scene)->RefreshMarks();
    });
    RegisterGuiEvent(kClick, "btn_general_fit_troop",
                     [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
                         GeneralScreens::ShowFitTroopTip(kernel, scene, sender, kTipWidth);
                     });
    // Works only for an owned general: a selected fragment has no bank entry, so the lookup gives
    // null and no screen opens. The argument is a pointer into the bank, not a copy.
    RegisterGuiEvent(kClick, "btn_upgrade", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        CBankGeneralInfo* general = GeneralScreens::OwnedGeneral(kernel, Self(scene)->m_selected);
        if (general == nullptr) return;
        CVarSet arguments;
        CVarSet::AddPointer(arguments, general);
        if (ISceneManager* manager = scene->GetSceneManager())
            manager->OpenScene("SceneGeneralExpItem", arguments);
    });
    RegisterGuiEvent(kClick, "btn_ele", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr)
            GeneralScreens::ShowTipAbove(scene, sender, Format("element_tips_%d", sender->GetTag()),
                                         kTipWidth);
    });
    // OK answers of the different boxes arrive at this one handler; the id under "MsgBoxId" in the
    // settings tells which box was answered.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel != nullptr)
                             Self(scene)->OnAutoAnswer(kernel->GetSettings().GetInt("MsgBoxId"));
                     });
    SubscribeSceneEvent("SceneEvent_BankGeneralChangedSkin", [](CKernel*, const char*, void*, void* user) {
        auto* self = static_cast<CSceneBarracks*>(user);
        if (!self->m_busy && self->m_tab == 0) self->RefreshPanel();
    });
    SubscribeSceneEvent(
        "SceneEvent_BankGeneralLevelChanged", [](CKernel* kernel, const char*, void* data, void* user) {
            auto* self = static_cast<CSceneBarracks*>(user);
            CBankGeneralInfo* general = GeneralScreens::OwnedGeneral(kernel, self->m_selected);
            CElement* panel = self->FindElement("gbox_cur_general_info");
            if (general == nullptr || panel == nullptr) return;
            // The panel is filled with the new values first and the experience bar animated on top
            // of them. The event data is an optional pointer to an int; null is passed on as 0.
            PublicMethod::FillGeneralDetailPanel(kernel, panel, general, false, nullptr);
            PublicMethod::AnimateGeneralExpBar(kernel, panel, data != nullptr ? *static_cast<int*>(data) : 0,
                                               general);
        });
    SubscribeSceneEvent(
        "SceneEvent_BankGeneralExpChanged", [](CKernel* kernel, const char*, void*, void* user) {
            auto* self = static_cast<CSceneBarracks*>(user);
            CBankGeneralInfo* general = GeneralScreens::OwnedGeneral(kernel, self->m_selected);
            if (general != nullptr)
                PublicMethod::AnimateGeneralExpBar(kernel, self->FindElement("gbox_cur_general_info"), 0,
                                                   general);
        });
    const auto rebuild = [](CKernel*, const char*, void*, void* user) {
        auto* self = static_cast<CSceneBarracks*>(user);
        // Skipped during this screen's own changes, which refresh the view afterwards, and on the
        // fragment tab, where SwitchTab builds the general list anew on the way back.
        if (self->m_busy || self->m_tab != 0 || self->GetForm() == nullptr) return;
        self->BuildGeneralList();
        // An existing selection is kept, so an event from outside does not move the player to
        // another card; a first card is chosen only when nothing was selected.
        if (self->m_selected == 0) self->SelectFirstCard();
        self->RefreshMarks();
        self->RefreshPanel();
        self->RefreshTabDots();
        self->RefreshAutoButton();
    };
    SubscribeSceneEvent("SceneEvent_BankGeneralChanged", rebuild);
    SubscribeSceneEvent("SceneEvent_BankGeneralTitleChanged", rebuild);
    SubscribeSceneEvent("SceneEventGeneralFragment", [](CKernel*, const char*, void*, void* user) {
        static_cast<CSceneBarracks*>(user)->RefreshPanel();
    });
    return true;
}

bool CSceneBarracks::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneBarracks::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    if (auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"))) {
        tabs->SetItemCount(2, true);
        for (int i = 0; i < 2; ++i) {
            CElement* item = tabs->GetItem(i);
            // The button needs the tag as well as the item, because the click handler reads the
            // tag of its sender, the button.
            item->SetTag(i);
            if (CElement* button = FindChild(item, "btn_tab")) button->SetTag(i);
            SetTextKey(FindChild(item, "lbl_tab"), Format("barracks_tab_%d", i));
        }
    }
    FillTabs();
    RefreshTabDots();
    m_generals = dynamic_cast<CRepeater*>(FindElement("rpt_generals"));
    int option = CCorps::kDefaultSortType;
    if (CCorps* corps = Corps()) {
        CGeneralBank& bank = corps->GetBanks().GetGeneralBank();
        option = bank.GetGeneralSortType();
        // A stored sort type outside 0 to kGeneralSortOptionCount - 1 is replaced by the default
        // and put back in the bank. Nothing is saved at this point; the correction waits for a
        // later save.
        if (option < 0 || option >= PublicMethod::kGeneralSortOptionCount) {
            option = PublicMethod::kGeneralSortDefault;
            bank.SetGeneralSortType(option);
        }
    }
    PublicMethod::FillGeneralSortOptions(FindElement("gbox_general_sort_content"), option);
    PublicMethod::FillGeneralSortOptions(GetForm(), option);
    SetVisibleOf(GetForm(), "gbox_general_sort_content", true);
    BuildGeneralList();
    SelectFirstCard();
    RefreshMarks();
    RefreshPanel();
    RefreshAutoButton();
    return true;
}

void CSceneBarracks::OnUpdate(CKernel* /*kernel*/, float dt) {
    // The rest may end a little below zero: 0.01 left and a frame of 0.016 give -0.006. SwitchTab
    // tests for more than zero, so this needs no clamping.
    if (m_tabCooldown > 0.0f) m_tabCooldown -= dt;
}

void CSceneBarracks::OnExit() { UnloadForm(); }

void CSceneBarracks::OnChildSceneClosed(const std::string& /*name*/) {
    // A one-shot request from ShowOnGeneralTab: the auto button is recounted when the screen on
    // top closes, and the flag is cleared so that later children do not trigger it again.
    if (!m_refreshAutoOnReturn) return;
    RefreshAutoButton();
    m_refreshAutoOnReturn = false;
}

// The ids stand in card order, so an index in the result is also the card's index in the repeater.
// ShowOnGeneralTab works out its row from this.
std::vector<int> CSceneBarracks::GetCardIds() const {
    std::vector<int> ids;
    if (m_generals == nullptr) return ids;
    for (int i = 0; i < m_generals->GetItemCount(); ++i) ids.push_back(m_generals->GetItem(i)->GetTag());
    return ids;
}

void CSceneBarracks::SwitchTab(int tab) {
    if (m_tabCooldown > 0.0f || tab < 0 || tab > 1) return;
    // The cooldown starts even for a tap on the current tab, so a real switch right after it is
    // ignored until the time has run out.
    m_tabCooldown = kTabCooldown;
    if (tab == m_tab) return;
    // Set before the calls below, since the tab strip, the marks and the caption of the auto
    // button are drawn from m_tab.
    m_tab = tab;
    FillTabs();
    RefreshTabDots();
    SetVisibleOf(GetForm(), "gbox_general_sort_content", tab == 0);
    if (tab == 0) {
        BuildGeneralList();
    } else {
        PublicMethod::CloseGeneralSortDropdown(GetForm());
        BuildFragmentList();
    }
    SelectFirstCard();
    RefreshMarks();
    RefreshPanel();
    RefreshAutoButton();
}

void CSceneBarracks::FillTabs() { GeneralScreens::FillTabStrip(this, m_tab, "ui_bg_tab_1", "ui_ico_barracks_tab"); }

// The dots are worked out from the corps and not from the cards, because the repeater holds only
// one tab's cards while both dots must be right. Without a corps both are hidden.
void CSceneBarracks::RefreshTabDots() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    CCorps* corps = Corps();
    if (tabs == nullptr || tabs->GetItemCount() < 2) return;
    bool raise = false;
    bool merge = false;
    if (corps != nullptr) {
        std::vector<CBankGeneralInfo*> generals;
        corps->GetBanks().GetGeneralBank().GetGenerals(generals, false);
        for (const CBankGeneralInfo* general : generals) raise = raise || general->CanUpgradeTitle();
        std::vector<int> fragments;
        CollectFragmentGenerals(*corps, fragments);
        for (int id : fragments) merge = merge || IsMergeableFragment(*corps, id);
    }
    SetVisibleOf(tabs->GetItem(0), "img_tab_dot", raise);
    SetVisibleOf(tabs->GetItem(1), "img_tab_dot", merge);
}

// Empties the repeater before adding cards, which also removes the fragment cards after a tab
// switch. m_selected is left alone; the caller decides whether to keep it or to call
// SelectFirstCard.
void CSceneBarracks::BuildGeneralList() {
    if (m_generals == nullptr) return;
    m_generals->SetItemCount(0, true);
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_item"))) viewer->ScrollToStart(1, true);
    CCorps* corps = Corps();
    SetVisibleOf(GetForm(), "lbl_no_general", false);
    if (corps == nullptr) return;
    const CGeneralBank& bank = corps->GetBanks().GetGeneralBank();
    std::vector<CBankGeneralInfo*> generals;
    bank.GetGenerals(generals, false);
    // The bank is only read here, so an invalid type is clamped for this one sort: -1 sorts as
    // option 0, and the stored value stays as it is.
    const int option = std::clamp(bank.GetGeneralSortType(), 0, PublicMethod::kGeneralSortOptionCount - 1);
    PublicMethod::SortGenerals(generals, option, false, true);
    for (const CBankGeneralInfo* general : generals) {
        if (general->GetSetting() == nullptr) continue;
        CElement* card = m_generals->AddItems(1);
        if (card == nullptr) break;
        const int id = general->GetGeneralId();
        // A card carries both faces, the general's head and the fragment. Each list builder has to
        // show its own and hide the other.
        SetVisibleOf(card, "btn_general_head", true);
        SetVisibleOf(card, "btn_fragment", false);
        PublicMethod::FillBankGeneralCard(m_kernel, card, general);
        card->SetTag(id);
        if (CElement* fav = FindChild(card, "btn_fav")) fav->SetTag(id);
        const bool up = general->CanUpgradeTitle();
        // Arrow and rank badge exclude each other. The arrow's visibility is also data:
        // CountArrowCards reads it back to decide on the auto button.
        SetVisibleOf(card, "gbox_arrow_up", up);
        SetImageOf(card, "img_rank_level", Format("ui_general_rank_s_%d.png", general->GetRankLevel()));
        SetVisibleOf(card, "img_rank_level", !up);
    }
    SetVisibleOf(GetForm(), "lbl_no_general", generals.empty());
}

// Builds the cards of tab 1 from the ids that CollectFragmentGenerals finds. As with the general
// list, selecting a card is left to the caller.
void CSceneBarracks::BuildFragmentList() {
    if (m_generals == nullptr) return;
    m_generals->SetItemCount(0, true);
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_item"))) viewer->ScrollToStart(1, true);
    SetVisibleOf(GetForm(), "lbl_no_general", false);
    CCorps* corps = Corps();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (corps == nullptr || data == nullptr) return;
    // One recruit cost holds for all the cards, so it is read once. With 12 fragments held and a
    // cost of 20, a card's label reads "12/20".
    const int cost = GetRecruitCost(*data);
    std::vector<int> ids;
    CollectFragmentGenerals(*corps, ids);
    for (int id : ids) {
        CElement* card = m_generals->AddItems(1);
        if (card == nullptr) break;
        card->SetTag(id);
        SetVisibleOf(card, "btn_general_head", false);
        SetVisibleOf(card, "btn_fragment", true);
        SetVisibleOf(card, "img_rank_level", false);
        CElement* button = FindChild(card, "btn_fragment");
        if (button != nullptr) button->SetTag(id);
        const SItemSetting* item = ItemRow(data, id);
        // Without an item row, quality 1 is used, so a frame image is still named.
        SetImageOf(button, "img_fragment_quality",
                   Format("general_fragment_quality_%d.png", item != nullptr ? item->Quality : 1));
        SetRawText(FindChild(button, "lbl_fragment_count"), Format("%d/%d", corps->GetItemCount(id), cost));
        if (const SGeneralSetting* general = GeneralRow(data, id)) {
            PublicMethod::SetTextureOf(FindChild(button, "img_fragment_head"),
                                       PublicMethod::GeneralHeadFile(general->Icon));
            SetImageOf(button, "img_fragment_name", "general_name_bg.png");
            SetTextKey(FindChild(button, "lbl_fragment_name"), general->Text);
        }
        SetVisibleOf(card, "gbox_arrow_up", IsMergeableFragment(*corps, id));
    }
    SetVisibleOf(GetForm(), "lbl_no_general", ids.empty());
}

void CSceneBarracks::SelectFirstCard() {
    if (m_generals == nullptr || m_generals->GetItemCount() == 0) {
        // Zero stands for no selection: RefreshPanel hides the panel and OpenDetails does nothing.
        // Without this an emptied list would keep showing its former general.
        m_selected = 0;
        return;
    }
    const int first = m_generals->GetItem(0)->GetTag();
    if (first > 0) m_selected = first;
}

void CSceneBarracks::Select(int generalId) {
    // A second tap on the selected card stops here, so the panel is not filled again for nothing.
    if (generalId < 1 || generalId == m_selected) return;
    m_selected = generalId;
    RefreshMarks();
    RefreshPanel();
}

// Goes over all cards instead of only the old and the new selection, so it suits both a changed
// selection and a freshly built list. It must run after either, since new cards carry no selection
// marks yet.
void CSceneBarracks::RefreshMarks() {
    if (m_generals == nullptr) return;
    const IGuideSystem* guide = m_kernel != nullptr ? m_kernel->GetGuideSystem() : nullptr;
    const bool guiding = guide != nullptr && guide->HasTarget();
    for (int i = 0; i < m_generals->GetItemCount(); ++i) {
        CElement* card = m_generals->GetItem(i);
        const int id = card->GetTag();
        const bool selected = id == m_selected;
        PublicMethod::ShowGeneralSelectEffect(m_kernel, card, selected);
        SetVisibleOf(card, "img_card_sel", selected);
        const char* nameBack = selected ? "general_name_bg_sel.png" : "general_name_bg.png";
        const uint32_t colour = selected ? kSelectedName : kOtherName;
        SetImageOf(card, m_tab == 0 ? "img_name" : "img_fragment_name", nameBack);
        if (CElement* name = FindChild(card, m_tab == 0 ? "lbl_name" : "lbl_fragment_name"))
            name->SetColor(colour);
        CElement* fav = FindChild(card, "btn_fav");
        if (fav == nullptr) continue;
        // Hidden first and shown again only where it applies: on the general tab, with no guide
        // target active, on a card that is selected or already a favourite. The selected card thus
        // offers an empty star to tap, while other cards show one only when it is set.
        fav->SetVisible(false);
        if (m_tab != 0 || guiding) continue;
        const CBankGeneralInfo* general = GeneralScreens::OwnedGeneral(m_kernel, id);
        const bool favourite = general != nullptr && general->IsFav();
        if (selected || favourite) {
            fav->SetVisible(true);
            PublicMethod::SetImageName(fav, favourite ? "ui_ico_fav_1.png" : "ui_ico_fav_0.png");
        }
    }
}

// Fills the panel for one of two cases. An owned general shows its experience and compares its
// fragments with the cost of the next title; otherwise the table row is shown, and the fragments
// are compared with the recruit cost. Both cases share the button code at the end, except for a
// general at the last title.
void CSceneBarracks::RefreshPanel() {
    CElement* panel = FindElement("gbox_cur_general_info");
    if (panel == nullptr) return;
    panel->SetVisible(m_selected > 0);
    SetVisibleOf(panel, "btn_cur_general_info", m_selected > 0);
    if (m_selected <= 0) return;
    CCorps* corps = Corps();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    CElement* button = FindChild(panel, "btn_cur_sel_general_fragment");
    // OnFragmentButton takes the general id from this tag and not from m_selected, so the tag has
    // to be renewed with the panel.
    if (button != nullptr) button->SetTag(m_selected);
    const SItemSetting* fragment = ItemRow(data, m_selected);
    SetImageOf(button, "img_fragment_quality",
               Format("general_fragment_quality_%d.png", fragment != nullptr ? fragment->Quality : 1));
    SetImageOf(button, "img_fragment_item",
               fragment != nullptr ? PublicMethod::GetItemIconName(fragment) : std::string());
    // Hidden up front, because the return for the last title leaves before the line that sets it
    // by count.
    SetVisibleOf(button, "skel_anim_can_up", false);
    const int held = corps != nullptr ? corps->GetItemCount(m_selected) : 0;
    auto* count = FindChild<CLabel>(button, "lbl_fragment_cur_count");
    int need = 0;
    const char* action = "can_merge";
    const CBankGeneralInfo* owned = GeneralScreens::OwnedGeneral(m_kernel, m_selected);
    CElement* rowTitle = FindChild(panel, "rpt_title");
    CElement* fit = FindChild(panel, "btn_general_fit_troop");
    if (owned != nullptr) {
        PublicMethod::FillGeneralDetailPanel(m_kernel, panel, owned, true, nullptr);
        if (rowTitle != nullptr) rowTitle->SetMargin({122, 0, 0, 45});
        if (fit != nullptr) fit->SetMargin({370, 0, 0, 45});
        SetVisibleOf(panel, "gbox_exp_info", true);
        SetVisibleOf(panel, "btn_upgrade", true);
        PublicMethod::ShowGeneralExpBar(panel, owned);
        const bool last = data != nullptr && owned->GetTitleId() >= GetLastTitleLevel(*data);
        // With no further title there is no cost to compare. The button shows the bare count and
        // offers an exchange, and the shared ending, which would write a need and the raise
        // caption, is skipped.
        if (last) {
            SetRawText(count, Format("%d", held));
            if (count != nullptr) count->SetColor(kShortCount);
            SetRawText(FindChild(button, "lbl_fragment_need_count"), "");
            PublicMethod::SetImageName(button, "ui_btn_5.png");
            SetImageOf(button, "img_fragment_icon", "ui_ico_exchange.png");
            SetTextKey(FindChild(button, "lbl_fragment_action"), "can_exchange");
            return;
        }
        // A need of 0 stands for an unknown cost; the test for enough fragments below never
        // accepts it.
        need = data != nullptr ? GetNextTitleSoulCost(*data, owned->GetTitleId()) : 0;
        action = "can_up_title";
    } else {
        if (const SGeneralSetting* row = GeneralRow(data, m_selected))
            PublicMethod::FillGeneralSettingDetailPanel(m_kernel, panel, row, true, nullptr);
        if (rowTitle != nullptr) rowTitle->SetMargin({122, 0, 0, 35});
        if (fit != nullptr) fit->SetMargin({370, 0, 0, 35});
        SetVisibleOf(panel, "gbox_exp_info", false);
        SetVisibleOf(panel, "btn_upgrade", false);
        need = data != nullptr ? GetRecruitCost(*data) : 0;
    }
    SetRawText(count, Format("%d", held));
    SetRawText(FindChild(button, "lbl_fragment_need_count"), Format("/%d", need));
    PublicMethod::SetImageName(button, "ui_btn_4.png");
    SetImageOf(button, "img_fragment_icon", "ui_ico_up.png");
    SetTextKey(FindChild(button, "lbl_fragment_action"), action);
    // With 25 held and a need of 20 the count turns to the enough colour and the animation shows.
    // The test for need > 0 matters because 0 held against an unknown cost of 0 would otherwise
    // count as enough.
    const bool enough = held >= need && need > 0;
    if (count != nullptr) count->SetColor(enough ? kEnoughCount : kShortCount);
    SetVisibleOf(button, "skel_anim_can_up", enough);
}

// Reads the result off the built cards, so it is valid only after a list builder has run. It
// serves both tabs, since both builders set the same arrow element.
int CSceneBarracks::CountArrowCards() const {
    int arrows = 0;
    if (m_generals == nullptr) return 0;
    for (int i = 0; i < m_generals->GetItemCount(); ++i) {
        const CElement* arrow = FindChild(m_generals->GetItem(i), "gbox_arrow_up");
        if (arrow != nullptr && arrow->IsVisible()) ++arrows;
    }
    return arrows;
}

void CSceneBarracks::RefreshAutoButton() {
    CElement* button = FindElement("btn_auto_upgrade_title");
    if (button == nullptr) return;
    // The button for all appears from two arrows on; a single raise or merge is done with the
    // panel's own button.
    button->SetVisible(CountArrowCards() >= 2);
    SetTextKey(FindElement("lbl_auto_upgrade_title"), m_tab == 0 ? "can_up_title_auto" : "can_merge_auto");
}

void CSceneBarracks::ChooseSortOption(int option) {
    if (option < 0 || option >= PublicMethod::kGeneralSortOptionCount) return;
    // Closed before the comparison with the current type, so choosing the active option still
    // closes the dropdown but neither saves nor rebuilds.
    PublicMethod::CloseGeneralSortDropdown(GetForm());
    CCorps* corps = Corps();
    if (corps == nullptr || corps->GetBanks().GetGeneralBank().GetGeneralSortType() == option) return;
    corps->GetBanks().GetGeneralBank().SetGeneralSortType(option);
    GeneralScreens::SaveProfile(m_kernel);
    PublicMethod::SetGeneralSortIcon(FindElement("btn_general_sort_option"), option);
    BuildGeneralList();
    SelectFirstCard();
    RefreshMarks();
    RefreshPanel();
    RefreshAutoButton();
}

// Brings the general just raised or recruited into view. From the fragment tab it changes over by
// hand, because SwitchTab could refuse during its cooldown and would replace m_selected with the
// first card.
void CSceneBarracks::ShowOnGeneralTab() {
    if (m_tab == 1) {
        m_tab = 0;
        FillTabs();
        RefreshTabDots();
        SetVisibleOf(GetForm(), "gbox_general_sort_content", true);
        BuildGeneralList();
    }
    const std::vector<int> ids = GetCardIds();
    const auto found = std::find(ids.begin(), ids.end(), m_selected);
    if (found != ids.end() && m_generals != nullptr) {
        if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_item"))) {
            viewer->ScrollToStart(1, true);
            // Integer division gives the same row for all cards side by side: the cards from index
            // 0 to kCardsPerRow - 1 are in row 0, the next one starts row 1. The row times the
            // item height is the scroll offset.
            const int row = static_cast<int>(found - ids.begin()) / kCardsPerRow;
            viewer->ScrollToShow(1, m_generals->GetItemHeight() * static_cast<float>(row),
                                 m_generals->GetItemHeight());
        }
        RefreshMarks();
        // The title screen has been opened by now, so the auto button is recounted in
        // OnChildSceneClosed when it closes.
        m_refreshAutoOnReturn = true;
    }
    RefreshPanel();
}

// One button serves both cases. For an owned general it tries to raise the title and, failing
// that, opens the exchange or a box that says why; for one not owned it recruits from fragments or
// gives a hint where to get more. The early returns keep the two apart.
void CSceneBarracks::OnFragmentButton(CElement* sender) {
    CCorps* corps = Corps();
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const int id = sender != nullptr ? sender->GetTag() : 0;
    if (corps == nullptr || data == nullptr || id <= 0) return;
    CGeneralBank& bank = corps->GetBanks().GetGeneralBank();
    CBankGeneralInfo* general = bank.GetGeneral(id);
    ISceneManager* manager = GetSceneManager();
    const std::string itemName = PublicMethod::GetItemDisplayNameById(m_kernel, id);
    // Sends the mode first and the id second: 1 after a raise, 0 after a recruit. The lambda
    // captures locals by reference, so it may only be used within this call.
    const auto openTitle = [&](int mode) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, mode);
        CVarSet::AddInt(arguments, id);
        if (manager != nullptr) manager->OpenScene("SceneGeneralTitleUpgrade", arguments);
    };
    if (general != nullptr && general->IsLocked()) return;
    if (general != nullptr) {
        // Held only around the raise, so events sent during it do not rebuild the list;
        // ShowOnGeneralTab brings the view up to date afterwards.
        m_busy = true;
        int reason = 0;
        const bool raised = general->UpgradeTitle(&reason);
        m_busy = false;
        if (raised) {
            UpdateGeneralTitleAchievements(m_kernel, *corps);
            GeneralScreens::SaveProfile(m_kernel);
            openTitle(1);
            // The title level is read after the raise, so the statistics receive the new level and
            // not the one paid from.
            if (IUserActions* actions = GetUserActions(m_kernel))
                actions->PostCostAction(kTitleCostType, id, kTitleRaiseDo, general->GetTitleLevel());
            ShowOnGeneralTab();
            return;
        }
        // Reason 1 leads to the exchange of fragments instead of a hint; other reasons go on to
        // the boxes below.
        if (reason == 1) {
            if (manager != nullptr) manager->OpenScene("SceneGeneralFragmentExchange", CVarSet());
            return;
        }
        if (!ChapterTwoOpen(m_kernel)) {
            GeneralScreens::ShowTipAbove(this, sender, "need_pass_chapter", kTipWidth);
            return;
        }
        const SGeneralSetting* row = general->GetSetting();
        // The order of these tests decides when several apply: the Sex bit wins over the base id,
        // and the base id over a luck pool. A general that matches none gets the plain lucky draw
        // box.
        if (row != nullptr && (row->Sex & kTitleSexBit) != 0) {
            if (PublicMethod::EmpireHasFacilityType(m_kernel, kPrincessFacility))
                ShowMessageBoxText(
                    this, kBoxPrincess, "remind",
                    GeneralScreens::FormatText(m_kernel, "upgrade_title_item_not_enough_2", itemName), true,
                    true);
            else
                ShowMessageBox(this, kBoxNeedPrincessBuilding, "remind", "need_princess_building", true,
                               true);
        } else if (row != nullptr && row->BaseId == kSpecialBaseId) {
            ShowMessageBox(this, kBoxItemNotEnough4, "remind", "item_not_enough_4", true, true);
        } else if (const SGeneralLuckSetting* pool = LuckPoolOf(data, id)) {
            // The box id follows the pool's state: OnAutoAnswer opens the lucky draw for an
            // offered pool, while OK on the other box leads nowhere.
            if (corps->GetItemBank().GetOfferedLuckPools().count(pool->Pool) != 0)
                ShowMessageBoxText(
                    this, kBoxPoolOffered, "remind",
                    GeneralScreens::FormatText(m_kernel, "upgrade_title_item_not_enough", itemName), true,
                    true);
            else
                ShowMessageBox(this, kBoxPoolNotOffered, "remind", "item_not_enough_5", true, true);
        } else {
            ShowMessageBoxText(
                this, kBoxLuckyDraw, "remind",
                GeneralScreens::FormatText(m_kernel, "upgrade_title_item_not_enough", itemName), true, true);
        }
        return;
    }
    const int cost = GetRecruitCost(*data);
    // Without this a cost of 0 would pass the test below even with no fragments held, and the
    // general would be recruited for nothing.
    if (cost <= 0) return;
    if (corps->GetItemCount(id) >= cost) {
        m_busy = true;
        // Null means that no general was recruited; the return below then leaves without a save or
        // a title screen.
        CBankGeneralInfo* recruited = RecruitGeneral(m_kernel, *corps, id);
        m_busy = false;
        if (recruited == nullptr) return;
        GeneralScreens::SaveProfile(m_kernel);
        openTitle(0);
        ShowOnGeneralTab();
        return;
    }
    // The same gate as for a failed raise: the box that leads to the lucky draw appears only once
    // the second chapter is open.
    if (!ChapterTwoOpen(m_kernel)) {
        GeneralScreens::ShowTipAbove(this, sender, "need_pass_chapter", kTipWidth);
        return;
    }
    ShowMessageBoxText(this, kBoxLuckyDraw, "remind",
                       GeneralScreens::FormatText(m_kernel, "cant_merge_general", itemName), true, true);
}

// Acts on the OK of a box by its id. Some boxes lead to another screen, two start the bulk raise
// or merge, and those that only inform fall to the default and do nothing.
void CSceneBarracks::OnAutoAnswer(int box) {
    ISceneManager* manager = GetSceneManager();
    CCorps* corps = Corps();
    switch (box) {
        case kBoxLuckyDraw:
        case kBoxPoolOffered:
            if (manager != nullptr) {
                // This screen is closed before the lucky draw opens, so the draw does not lie on
                // top of it as a child.
                manager->CloseScene(kName);
                manager->OpenScene("SceneGeneralLuckyDraw", CVarSet());
            }
            return;
        case kBoxPrincess:
            if (manager != nullptr) {
                manager->CloseScene(kName);
                // Guidance is cleared before the screen changes, so none set for this screen is
                // carried over to the next.
                if (IGuideSystem* guide = m_kernel->GetGuideSystem()) guide->ClearGuide();
                manager->ChangeScene("ScenePrincess", CVarSet(), 0);
            }
            return;
        case kBoxRaiseAll:
        case kBoxMergeAll:
            break;
        default:
            return;
    }
    if (corps == nullptr || m_kernel->GetDataSystem() == nullptr) return;
    // Stays set through the whole bulk change and the refresh, so many raises cause one rebuild at
    // the end instead of one for each title event.
    m_busy = true;
    if (box == kBoxRaiseAll) {
        corps->GetBanks().GetGeneralBank().UpgradeAllTitles(*m_kernel->GetDataSystem());
        UpdateGeneralTitleAchievements(m_kernel, *corps);
        BuildGeneralList();
    } else {
        MergeAllFragments(m_kernel, *corps);
        BuildFragmentList();
    }
    GeneralScreens::SaveProfile(m_kernel);
    // The list has been built anew and its order or contents may differ, so the selection starts
    // over at the first card instead of keeping an id that may be gone.
    SelectFirstCard();
    RefreshMarks();
    RefreshPanel();
    RefreshTabDots();
    if (CElement* effect = FindElement("skel_auto_up_title")) effect->SetVisible(true);
    m_kernel->PlaySound("sfx_rankup2.wav");
    m_busy = false;
    // Comes after the rebuild, because it counts the arrows left on the new cards; with fewer than
    // two the button disappears.
    RefreshAutoButton();
}

void CSceneBarracks::OpenDetails() {
    ISceneManager* manager = GetSceneManager();
    if (manager == nullptr || m_selected <= 0) return;
    CVarSet arguments;
    // An owned general opens the details with its bank entry. One known only by fragments opens a
    // different screen with its table row; the cast is there because the argument list takes a
    // non-const pointer, and the row still belongs to the table.
    if (CBankGeneralInfo* general = GeneralScreens::OwnedGeneral(m_kernel, m_selected)) {
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddPointer(arguments, general);
        manager->OpenScene("SceneGeneralDetails", arguments);
    } else if (const SGeneralSetting* row = GeneralRow(m_kernel->GetDataSystem(), m_selected)) {
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddPointer(arguments, const_cast<SGeneralSetting*>(row));
        manager->OpenScene("SceneGeneralBattleInfo", arguments);
    }
}
