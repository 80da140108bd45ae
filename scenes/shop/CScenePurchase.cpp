/*
 * Runs the store: picks a product type from two rows of tabs, lays its rows out in one of three
 * bodies and starts the purchases. Rebuild is the centre: it derives m_type from the tabs, fills
 * the matching body and records each product's element and row in m_products. Buttons carry an
 * index into that list, which RowOfButton turns back into a row. OnBuyTapped then buys, asks first
 * or opens another window. Purchase events and OnUpdate refresh the products in place, without a
 * rebuild. Tabs must be chosen before Rebuild, and scrolling comes after it.
 */
#include "shop/CScenePurchase.h"

#include <algorithm>
#include <string>

#include "CElement.h"
#include "CIAPSystem.h"
#include "CKernel.h"
#include "PayCenter.pb.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/GeneralBuilders.h"
#include "builders/GridBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/RewardTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IActivities.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CTroopBank.h"
#include "purchase/CEntityPurchase.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CButton.h"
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
constexpr int kGeneralReward = 3;
constexpr int kTroopReward = 4;
constexpr int kMedalItem = 1001;
constexpr int kDiscountActivity = 1;
constexpr int kBody3MinRows = 2;
constexpr int kActionFade = 6;
constexpr int kActionRepeatForever = 14;
// The three bodies share the child names of their arrows and scroll views, so these are looked up
// within a body and not in the whole form.
constexpr const char* kBodies[] = {"group_body1", "group_body2", "group_body3"};
// Label colours (packed ABGR, lowest byte red).
constexpr uint32_t kSelectedTab = 0xff42d5ffu;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kBoughtTitle = 0xff828d91u;
constexpr uint32_t kOpenTitle = 0xffdaecf2u;

CScenePurchase* Self(CSceneBase* scene) { return static_cast<CScenePurchase*>(scene); }

// Null for an unknown id. ChooseTabs uses that to tell whether its argument is a general at all.
const SGeneralSetting* GeneralRow(CDataSystem* data, int id) {
    if (data == nullptr) return nullptr;
    const auto& rows = data->GetGeneralTable().Map;
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

// The first general the row's reward grants; 0 for none.
int RewardGeneral(const SPaySetting* row) {
    if (row == nullptr) return 0;
    const std::set<int>& generals = row->RewardNums.GetIdSet(kGeneralReward);
    return generals.empty() ? 0 : *generals.begin();
}

int FirstRewardItem(const SPaySetting* row) {
    return row != nullptr && !row->RewardNums.Items.empty() ? row->RewardNums.Items.front().Id : 0;
}

// The Type 7 row's general: its first reward item's general.
int SkinGeneral(CDataSystem* data, const SPaySetting* row) {
    // Goes from the row to its first reward item and from there to that item's NeedGeneralId. A
    // missing item gives 0.
    const SItemSetting* item = data != nullptr ? data->GetItemSetting(FirstRewardItem(row)) : nullptr;
    return item != nullptr ? item->NeedGeneralId : 0;
}

}  // namespace

// The first three type tabs stand for one product type each; any other value takes the type from
// the top tab. Tabs (3, 2) give type 4, and a top tab out of range falls back to type 5.
// ChooseTabs holds the reverse mapping and must change along with this one.
int CScenePurchase::TypeOfTabs(int typeTab, int topTab) {
    switch (typeTab) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return 3;
        default:
            break;
    }
    constexpr int kTopTypes[] = {5, 6, 4, 7};
    return topTab >= 0 && topTab < 4 ? kTopTypes[topTab] : 5;
}

bool CScenePurchase::Init(CKernel* kernel) {
    SetupTopBar();
    m_corps = GetCurrentCorps(kernel);
    m_purchase = kernel != nullptr ? dynamic_cast<CEntityPurchase*>(kernel->GetEntity("Purchase")) : nullptr;
    RegisterGuiEvent(kClick, "btn_type_tab", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectTypeTab(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_top_tab", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectTopTab(sender->GetTag());
    });
    // One handler serves both buy buttons, as AddProduct gives them the same tag.
    const auto buy = [](CKernel*, CElement* sender, CSceneBase* scene) { Self(scene)->OnBuyTapped(sender); };
    RegisterGuiEvent(kClick, "btn_buy_item", buy);
    RegisterGuiEvent(kClick, "btn_buy_item_fade", buy);
    RegisterGuiEvent(kClick, "btn_info", [](CKernel*, CElement* sender, CSceneBase* scene) {
        Self(scene)->OnInfoTapped(sender);
    });
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_restore",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Restore(); });
    // The box answers with an event named after the answer code, and the setting "MsgBoxId" tells
    // which box it was. Only OK is heard here, so after another answer m_pending keeps its row
    // until the next type 4 or 7 tap replaces it.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel != nullptr)
                             Self(scene)->OnConfirmAnswer(kernel->GetSettings().GetInt("MsgBoxId"));
                     });
    SubscribeSceneEvent("SceneEvent_Purchase", [](CKernel*, const char*, void*, void* user) {
        auto* self = static_cast<CScenePurchase*>(user);
        if (self->GetForm() == nullptr) return;
        // Refreshes the products where they stand, so scroll position and selection survive. The
        // type tabs are laid out again because their red point depends on purchases as well.
        for (const SProduct& product : self->m_products) self->RefreshProductState(product);
        self->LayoutTypeTabs();
    });
    // Replies read and otherwise left alone: the data screen acts on them.
    const ReplyHandler ignored = [](CKernel*, int, const void*, size_t, CSceneBase*) {};
    RegisterReplyHandler(kCommandAccountInfo, ignored);
    RegisterReplyHandler(kCommandBeginRecharge, ignored);
    RegisterReplyHandler(kCommandIncompleteOrders, [](CKernel* kernel, int, const void* body, size_t length,
                                                      CSceneBase*) {
        PayCenter::GetIncompleteOrderNosRtArgs reply;
        // Tested before the code is read, since a body that fails to parse has no usable code.
        if (body == nullptr || !reply.ParseFromArray(body, static_cast<int>(length))) {
            KN_LOG_WARNING("Store: the incomplete orders reply does not parse");
            return;
        }
        if (reply.code() != kCodeOk) return;
        auto* iap = kernel != nullptr ? dynamic_cast<CIAPSystem*>(kernel->GetSystem("IAPSystem")) : nullptr;
        if (iap == nullptr) return;
        // The orders are not settled here but queued with the purchase system, item id first and
        // order number second.
        for (const PayCenter::OrderArgs& order : reply.orders())
            iap->QueueIncompleteOrder(order.itemid(), order.orderno());
    });
    if (kernel != nullptr) {
        RequestServerTime(1);
        kernel->SendRequest(kCommandAccountInfo, nullptr, this, true);
    }
    return true;
}

bool CScenePurchase::Exit(CKernel* /*kernel*/) { return true; }

bool CScenePurchase::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // Without arguments m_argument keeps the value it had.
    if (arguments.GetCount() > 0) m_argument = arguments.GetInt(0);
    if (CElement* back = FindElement("bg_tex")) {
        // Covers the form: the larger of the two ratios.
        const float scale =
            std::max(1334.0f / std::max(1.0f, back->GetWidth()), 750.0f / std::max(1.0f, back->GetHeight()));
        // One factor for both sides keeps the picture's proportions. A picture of 1000 by 750 has
        // ratios 1.334 and 1, so it grows to 1334 by 1000.5. The floor of 1 in the divisors avoids
        // a division by zero.
        back->SetWidth(back->GetWidth() * scale);
        back->SetHeight(back->GetHeight() * scale);
    }
    if (CElement* title = FindElement("tmp_title")) {
        SetVisibleOf(title, "btn_purchase", false);
        SetVisibleOf(title, "btn_purchase_l", false);
    }
    SetVisibleOf(m_form, "gbox_gold_info", false);
    if (CElement* other = FindElement("gbox_cost_other_info")) {
        other->SetVisible(true);
        SetImageOf(other, "img_other_cost", "item_ticket.png");
        CElement* count = FindChild(other, "lbl_other_cost_num");
        if (count != nullptr) {
            count->SetTag(kTicketItem);
            SetRawText(count, Format("%d", m_corps != nullptr ? m_corps->GetItemCount(kTicketItem) : 0));
        }
    }
    // The order matters: ChooseTabs sets tabs and scroll index, Rebuild fills m_products from
    // them, and the steps below need that list.
    ChooseTabs(m_argument);
    Rebuild();
    // On the generals' tab the row is found by its reward's general, since ChooseTabs leaves
    // m_scrollIndex at 0 there.
    if (m_typeTab == 1) {
        for (std::size_t i = 0; i < m_products.size(); ++i) {
            if (RewardGeneral(m_products[i].row) == m_argument)
                ScrollToRow(static_cast<int>(i), 590.0f, false);
        }
    } else if (m_scrollIndex > 0) {
        // The product index becomes a grid row: index kCellsPerRow + 1 lies in row 1. Bags stop
        // half a row earlier, which leaves part of the row above in view.
        ScrollToRow(m_scrollIndex / kCellsPerRow, 290.0f, m_typeTab == 2);
        // Set after Rebuild, which clears m_selected.
        if (m_typeTab == 2 && m_scrollIndex < static_cast<int>(m_products.size()))
            m_selected = m_products[static_cast<std::size_t>(m_scrollIndex)].row;
    }
    StartArrows();
    return true;
}

// Gives the lit arrow of each body an endless pulse. It runs once per entry; later changes of tab
// only show or hide the arrows.
void CScenePurchase::StartArrows() {
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    if (actions == nullptr) return;
    const auto fade = [actions](int from, int to) {
        // The action is made by number and cast unchecked, so kActionFade must keep naming the
        // action whose class is CUIFade.
        auto* step = static_cast<CUIFade*>(actions->CreateAction(kActionFade));
        step->Prepare(kArrowBlendTime);
        step->from = from;
        step->to = to;
        // Signed: fading out from 255 to 0 gives -255, fading in gives 255.
        step->delta = to - from;
        return step;
    };
    for (const char* name : kBodies) {
        CElement* arrow = FindChild(FindElement(name), "group_arrow");
        CElement* lit = FindChild(arrow, "img_arrow_lit");
        if (lit == nullptr) continue;
        CVarSet steps;
        // Out first, then in: the sequence ends at 255, where it begins, so the repeat shows no
        // jump.
        CVarSet::AddPointer(steps, fade(255, 0));
        CVarSet::AddPointer(steps, fade(0, 255));
        auto* pulse = static_cast<CUIRepeatForever*>(actions->CreateAction(kActionRepeatForever));
        // The inner sequence must be in place before Run starts the repeat.
        pulse->inner = actions->CreateSequence(steps);
        pulse->Run(lit);
    }
}

void CScenePurchase::RefreshArrow(CElement* body) const {
    CElement* arrow = FindChild(body, "group_arrow");
    if (arrow == nullptr) return;
    // The rows' length past the view's bottom (the offset is 0 or below).
    float below = 0.0f;
    const auto* scroll = FindChild<CScrollViewer>(body, "sclv_item");
    const CElement* rows = FindChild(body, "rpt_item_bg");
    // The first body names its list "rpt_items", the other two "rpt_item_bg".
    if (rows == nullptr) rows = FindChild(body, "rpt_items");
    // With rows 1200 long, a view of 600 and an offset of -400, 200 remain below and the arrow
    // shows; at -600 nothing remains and it goes.
    if (scroll != nullptr && rows != nullptr)
        below = rows->GetArrangedSize().y + scroll->GetScrollOffset().y - scroll->GetArrangedSize().y;
    // The margin of 1 keeps rounding in the layout from showing an arrow at the very end. A hidden
    // body hides its arrow too.
    arrow->SetVisible(body->IsVisible() && below > 1.0f);
}

void CScenePurchase::FillMedalTab(CElement* body) {
    auto* tabs = FindChild<CRepeater>(body, "rpt_medal_tab");
    if (tabs == nullptr) return;
    // The second body also serves types 4 and 7, so the medal tab has to be hidden again for them.
    tabs->SetVisible(m_type == 1);
    if (m_type != 1) return;
    tabs->SetItemCount(1, false);
    SetTextKey(FindChild(tabs->GetItem(0), "lbl_tab"), "pay_medal_tab");
}

void CScenePurchase::OnExit() { UnloadForm(); }

void CScenePurchase::ScrollToRow(int index, float rowHeight, bool halfBack) {
    auto* scroll = FindChild<CScrollViewer>(m_body, "sclv_item");
    // Row 0 needs no scrolling, because Rebuild has just put the view at its start.
    if (scroll == nullptr || index <= 0) return;
    // Laid out first, so the scroll view knows the length of the new rows.
    m_form->DoLayout();
    // Index 3 at a row height of 290 gives 870, or 725 when half a row is held back. The result
    // never goes below 0.
    const float top = std::max(0.0f, index * rowHeight - (halfBack ? rowHeight * 0.5f : 0.0f));
    scroll->ScrollToShow(1, top, rowHeight);
}

// The fourth top tab exists only while the table has rows of type 7. SelectTopTab and
// LayoutTopTabs both ask here, so the accepted tabs and the visible ones agree.
bool CScenePurchase::HasSkinTab() const {
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return false;
    std::vector<const SPaySetting*> rows;
    GetPaySettings(*data, 7, rows);
    return !rows.empty();
}

void CScenePurchase::ChooseTabs(int argument) {
    m_typeTab = 0;
    m_topTab = 0;
    m_scrollIndex = 0;
    // No argument, or the medal item, stays on the first tab, where the medal products are.
    if (argument == 0 || argument == kMedalItem) return;
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    if (GeneralRow(data, argument) != nullptr) {
        const CBankGeneralInfo* owned =
            m_corps != nullptr ? m_corps->GetBanks().GetGeneralBank().GetGeneral(argument) : nullptr;
        // A general who is missing or still locked leads to the generals' tab. For one already
        // unlocked the search goes on below, treating the number as an item id.
        if (owned == nullptr || owned->IsLocked()) {
            m_typeTab = 1;
            return;
        }
    }
    // Also the result when nothing below matches: type tab 3 with top tab 0.
    m_typeTab = 3;
    // Pairs of product type and top tab, the reverse of TypeOfTabs. Type 4 is not searched, as its
    // rows are known by a troop and not by a first item.
    const std::pair<int, int> kItemTypes[] = {{5, 0}, {6, 1}, {7, 3}};
    for (const auto& [type, topTab] : kItemTypes) {
        std::vector<const SPaySetting*> rows;
        GetPaySettings(*data, type, rows);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Here only the first reward item counts, since it is the one that stands for the
            // product. The bags below match on any of their items.
            if (FirstRewardItem(rows[i]) != argument) continue;
            m_topTab = topTab;
            m_scrollIndex = static_cast<int>(i);
            return;
        }
    }
    std::vector<const SPaySetting*> bags;
    GetPaySettings(*data, 3, bags);
    for (std::size_t i = 0; i < bags.size(); ++i) {
        const auto& items = bags[i]->RewardNums.Items;
        if (std::any_of(items.begin(), items.end(),
                        [argument](const SIntTriple& item) { return item.Id == argument; })) {
            // The tab changes only on a match, so an argument found in no bag keeps the choice
            // made above.
            m_typeTab = 2;
            m_scrollIndex = static_cast<int>(i);
            return;
        }
    }
}

void CScenePurchase::SelectTypeTab(int tab) {
    if (tab < 0 || tab >= kTypeTabs) return;
    m_typeTab = tab;
    // A new type tab starts at its first top tab, so the old choice cannot carry over.
    m_topTab = 0;
    Rebuild();
}

void CScenePurchase::SelectTopTab(int tab) {
    if (tab < 0 || tab >= (HasSkinTab() ? 4 : 3)) return;
    m_topTab = tab;
    Rebuild();
}

void CScenePurchase::LayoutTypeTabs() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_type_tab"));
    if (tabs == nullptr) return;
    tabs->SetItemCount(kTypeTabs, false);
    const bool firstOffer = m_purchase != nullptr && m_purchase->IsPurchaseProduct201Available();
    for (int i = 0; i < kTypeTabs; ++i) {
        CElement* item = tabs->GetItem(i);
        const bool selected = i == m_typeTab;
        if (CElement* button = FindChild(item, "btn_type_tab")) {
            button->SetTag(i);
            // The selected tab has no button, so tapping it again triggers no rebuild.
            button->SetVisible(!selected);
        }
        // The last number is the selection: tab 2 gives "btn_pay_index_2_1.png" when selected and
        // "btn_pay_index_2_0.png" otherwise.
        SetImageOf(item, "img_paytype", Format("btn_pay_index_%d_%d.png", i, selected ? 1 : 0));
        if (CElement* label = FindChild(item, "lbl_paytype")) {
            SetTextKey(label, Format("pay_index_%d", i));
            label->SetColor(selected ? kSelectedTab : kWhite);
        }
        SetVisibleOf(item, "img_red_point", i == 2 && firstOffer);
    }
}

void CScenePurchase::LayoutTopTabs() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_top_tab"));
    if (tabs == nullptr) return;
    // These are the types that TypeOfTabs gives for type tab 3; the first three type tabs have no
    // top tabs.
    const bool shown = m_type >= 4 && m_type <= 7;
    tabs->SetVisible(shown);
    if (!shown) return;
    const int count = HasSkinTab() ? 4 : 3;
    tabs->SetItemCount(count, true);
    for (int i = 0; i < count; ++i) {
        CElement* item = tabs->GetItem(i);
        const bool selected = i == m_topTab;
        if (CElement* button = FindChild(item, "btn_top_tab")) {
            button->SetTag(i);
            button->SetVisible(!selected);
        }
        SetImageOf(item, "img_tab", selected ? "purchase_top_tab1.png" : "purchase_top_tab0.png");
        SetTextKey(FindChild(item, "lbl_tab"), Format("pay_top_tab_%d", i));
    }
}

void CScenePurchase::Rebuild() {
    if (m_form == nullptr) return;
    m_selected = nullptr;
    // Dropped before the bodies are refilled, as the entries point to elements of the old content
    // and the buttons' tags index this list.
    m_products.clear();
    // Set before the layout and fill steps, which read m_type.
    m_type = TypeOfTabs(m_typeTab, m_topTab);
    LayoutTypeTabs();
    LayoutTopTabs();
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    std::vector<const SPaySetting*> rows;
    if (data != nullptr) GetPaySettings(*data, m_type, rows);
    struct SBody {
        const char* name;
        bool shown;
        void (CScenePurchase::*fill)(CElement*, const std::vector<const SPaySetting*>&);
    };
    // Each type from 1 to 7 belongs to exactly one body, so one group is shown and becomes m_body
    // while the others are hidden.
    const SBody bodies[] = {
        {"group_body1", m_type == 2, &CScenePurchase::FillBody1},
        {"group_body2", m_type == 1 || m_type == 4 || m_type == 7, &CScenePurchase::FillBody2},
        {"group_body3", m_type == 3 || m_type == 5 || m_type == 6, &CScenePurchase::FillBody3},
    };
    m_body = nullptr;
    for (const SBody& body : bodies) {
        CElement* group = FindElement(body.name);
        if (group == nullptr) continue;
        group->SetVisible(body.shown);
        if (!body.shown) continue;
        m_body = group;
        (this->*body.fill)(group, rows);
        // Back to the start after the fill, so a new tab does not open at the scroll offset of the
        // last one.
        if (auto* scroll = FindChild<CScrollViewer>(group, "sclv_item")) scroll->ScrollToStart(1, true);
    }
    // The arrows are decided from arranged sizes, so the layout has to run before them.
    m_form->DoLayout();
    for (const char* name : kBodies) RefreshArrow(FindElement(name));
}

void CScenePurchase::AddProduct(CElement* element, const SPaySetting* row) {
    const int index = static_cast<int>(m_products.size());
    for (const char* name : {"btn_buy_item", "btn_buy_item_fade", "btn_info"}) {
        // The index this product is about to get in m_products; RowOfButton depends on tag and
        // list matching.
        if (CElement* button = FindChild(element, name)) button->SetTag(index);
    }
    m_products.push_back({element, row});
    PublicMethod::FillPurchasePriceTag(m_kernel, row, FindChild(element, "tpl_iap_price"), 0);
    // The entry must be in the list by now, since its state is refreshed from there. It replaces
    // the price filled above if the product is sold out.
    RefreshProductState(m_products.back());
}

void CScenePurchase::ShowDiscount(CElement* element, const SPaySetting* row) const {
    const auto* activities =
        m_kernel != nullptr ? dynamic_cast<const IActivities*>(m_kernel->GetEntity("Activity")) : nullptr;
    const bool discounted =
        row->Discount > 0 && activities != nullptr && activities->IsActivityOpen(kDiscountActivity);
    SetVisibleOf(element, "img_discount", discounted);
    // Discount counts from 100, so a value of 120 is shown as "20%". The badge also needs the
    // discount activity to be open.
    if (discounted) SetRawText(FindChild(element, "lbl_discount"), Format("%d%%", row->Discount - 100));
}

void CScenePurchase::FillBody1(CElement* body, const std::vector<const SPaySetting*>& rows) {
    auto* list = FindChild<CRepeater>(body, "rpt_items");
    if (list == nullptr) return;
    list->SetItemCount(static_cast<int>(rows.size()), true);
    CDataSystem* data = m_kernel->GetDataSystem();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        CElement* element = list->GetItem(static_cast<int>(i));
        const SPaySetting* row = rows[i];
        SetTextKey(FindChild(element, "lbl_title"), Format("payid_%d", row->Id));
        // A row whose reward has no known general gives null; the general's background and the
        // info button are then hidden.
        const SGeneralSetting* general = GeneralRow(data, RewardGeneral(row));
        SetVisibleOf(element, "bottom_item_bg", general != nullptr);
        if (CElement* info = FindChild(element, "btn_info")) info->SetVisible(general != nullptr);
        if (general != nullptr) {
            PublicMethod::ShowGeneralBodyImage(m_kernel, FindChild(element, "gbox_general_body"), general,
                                               {});
            SetRawText(FindChild(element, "lbl_general"),
                       PublicMethod::GetGeneralSettingName(m_kernel, general));
        }
        if (auto* currency = FindChild<CLabel>(element, "lbl_currency")) {
            if (currency->GetTextWidth(false) > currency->GetWidth())
                currency->SetHTextAlign(CElement::kAlignLeft);
        }
        AddProduct(element, row);
    }
}

void CScenePurchase::FillBody2(CElement* body, const std::vector<const SPaySetting*>& rows) {
    auto* grid = FindChild<CRepeater>(body, "rpt_item_bg");
    if (grid == nullptr) return;
    grid->SetItemCount(static_cast<int>(rows.size()), true);
    CDataSystem* data = m_kernel->GetDataSystem();
    bool neverBought = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        CElement* element = grid->GetItem(static_cast<int>(i));
        const SPaySetting* row = rows[i];
        ShowDiscount(element, row);
        // Types 1, 4 and 7 share these elements, so the special parts are hidden first and each
        // branch shows its own again.
        for (const char* hidden : {"img_photo", "gbox_troop_card", "gbox_geneal_skin", "img_giftbag",
                                   "tpl_item", "img_purchased_giftbag"})
            SetVisibleOf(element, hidden, false);
        // The medal count is passed into the localised title, so one text can serve with the
        // number taken from the table.
        SetRawText(FindChild(element, "lbl_title"),
                   PublicMethod::FormatLocal(m_kernel, Format("payid_%d", row->Id), {row->RewardMedal}));
        if (m_type == 1) {
            SetVisibleOf(element, "img_photo", true);
            SetImageOf(element, "img_photo", Format("pay_%d.png", row->Id));
            // A single medal product never bought is enough for the reminder set after the loop.
            if (m_purchase != nullptr && m_purchase->GetBoughtCount(row->Id) == 0) neverBought = true;
        } else if (m_type == 4) {
            const int troop = row->RewardNums.GetCounter(kTroopReward);
            SetVisibleOf(element, "gbox_troop_card", true);
            if (data != nullptr) {
                const auto& troops = GetDataTable<STroopTable>(*data).Map;
                // An unknown troop id leaves the picture as it is.
                if (const auto found = troops.find(troop); found != troops.end())
                    SetImageOf(element, "img_troop", found->second->Icon);
            }
            if (CElement* info = FindChild(element, "btn_info")) info->SetVisible(true);
        } else if (m_type == 7) {
            const SGeneralSetting* general = GeneralRow(data, SkinGeneral(data, row));
            SetVisibleOf(element, "gbox_geneal_skin", true);
            SetVisibleOf(element, "gbox_troop_card", true);
            if (general != nullptr) {
                PublicMethod::ShowGeneralBodyImage(m_kernel, FindChild(element, "gbox_geneal_skin"), general,
                                                   {});
                SetRawText(FindChild(element, "lbl_genral_name"),
                           PublicMethod::GetGeneralSettingName(m_kernel, general));
            }
            // Without a general there is nothing for OnInfoTapped to open, so the button goes.
            if (CElement* info = FindChild(element, "btn_info")) info->SetVisible(general != nullptr);
        }
        AddProduct(element, row);
    }
    // The check of the type matters because this body is reused: for types 4 and 7 the reminder
    // must go away.
    SetVisibleOf(body, "2x_remind", m_type == 1 && neverBought);
    FillMedalTab(body);
}

void CScenePurchase::FillBody3(CElement* body, const std::vector<const SPaySetting*>& rows) {
    auto* grid = FindChild<CRepeater>(body, "rpt_item_bg");
    if (grid == nullptr) return;
    // Rounds up to full grid rows, with at least kBody3MinRows of them. If a row held 4 cells, 9
    // products would give 12 cells and 3 products would give 8.
    const int cells =
        std::max(static_cast<int>(rows.size() + kCellsPerRow - 1) / kCellsPerRow, kBody3MinRows) *
        kCellsPerRow;
    grid->SetItemCount(cells, true);
    CDataSystem* data = m_kernel->GetDataSystem();
    for (int i = 0; i < cells; ++i) {
        CElement* element = grid->GetItem(i);
        // The cells past the rows keep only their frame.
        CElement* frame = FindChild(element, "img_item_bg");
        // The frame's parent holds the parts of the cell; the element itself serves when there is
        // no such parent.
        CElement* cell = frame != nullptr && frame->GetParent() != nullptr ? frame->GetParent() : element;
        // Shows the parts of used cells and hides those of fillers. It must come before the hiding
        // below, which it would otherwise undo.
        for (const auto& child : cell->GetChildren()) child->SetVisible(i < static_cast<int>(rows.size()));
        if (frame != nullptr) frame->SetVisible(true);
        if (i >= static_cast<int>(rows.size())) continue;
        const SPaySetting* row = rows[static_cast<std::size_t>(i)];
        ShowDiscount(element, row);
        for (const char* hidden :
             {"img_photo", "gbox_troop_card", "gbox_geneal_skin", "img_giftbag", "tpl_item", "btn_info",
              "img_double", "lbl_medal_1", "img_purchased_giftbag"})
            SetVisibleOf(element, hidden, false);
        if (m_type == 3) {
            SetTextKey(FindChild(element, "lbl_title"), Format("payid_%d", row->Id));
            SetVisibleOf(element, "img_giftbag", true);
            SetImageOf(element, "img_giftbag", Format("pay_%d.png", row->Id));
        } else if (row->RewardMedal <= 0 && !row->RewardNums.Items.empty()) {
            // Types 5 and 6 are represented by their first reward item, with its name, picture and
            // count.
            const SIntTriple& first = row->RewardNums.Items.front();
            const SItemSetting* item = data != nullptr ? data->GetItemSetting(first.Id) : nullptr;
            SetTextKey(FindChild(element, "lbl_title"), Format("item_%d", first.Id));
            if (CElement* cell = FindChild(element, "tpl_item"); cell != nullptr && item != nullptr) {
                cell->SetVisible(true);
                PublicMethod::SItemGridEntry entry;
                entry.item = item;
                entry.count = first.Count;
                PublicMethod::FillItemGridCell(m_kernel, cell, entry);
            }
        }
        AddProduct(element, row);
    }
}

// Tells whether the player already has what a row gives. Types 4 and 7 are the ones that can be
// owned; for the others just the purchase limits count.
bool CScenePurchase::IsOwnedReward(const SPaySetting* row) const {
    if (row == nullptr || m_corps == nullptr) return false;
    if (row->Type == 7) {
        // A type 7 row counts as owned once the general its first item belongs to is in the bank
        // and unlocked.
        const CBankGeneralInfo* general =
            m_corps->GetBanks().GetGeneralBank().GetGeneral(SkinGeneral(m_kernel->GetDataSystem(), row));
        return general != nullptr && !general->IsLocked();
    }
    if (row->Type == 4)
        return m_corps->GetBanks().GetTroopBank().IsUnlocked(row->RewardNums.GetCounter(kTroopReward));
    return false;
}

bool CScenePurchase::IsBoughtOut(const SPaySetting* row) const {
    // No row counts as sold out, so nothing can be bought from it.
    if (row == nullptr) return true;
    // Limits used up; a price the player cannot pay yet is no sell-out.
    if (m_purchase != nullptr && m_purchase->CheckProduct(row->Id) == 0) return true;
    return IsOwnedReward(row);
}

// Runs when a product is added, on purchase events and while a timer shows. It therefore sets each
// part for both cases, so a product can become available again without a rebuild.
void CScenePurchase::RefreshProductState(const SProduct& product) {
    CElement* element = product.element;
    const SPaySetting* row = product.row;
    if (element == nullptr || row == nullptr) return;
    const bool out = IsBoughtOut(row);
    CElement* tag = FindChild(element, "tpl_iap_price");
    // Sold out hides the parts of the price; otherwise the tag is filled anew, which also brings
    // back a price hidden earlier.
    if (out) {
        for (const char* hidden : {"lbl_free", "lbl_price", "lbl_currency", "icon_medal"})
            SetVisibleOf(tag, hidden, false);
    } else {
        PublicMethod::FillPurchasePriceTag(m_kernel, row, tag, 0);
    }
    SetVisibleOf(tag, "lbl_purchased", out);
    // Still tappable (a sold-out bag shows its window), but no longer green.
    for (const char* id : {"btn_buy_item", "btn_buy_item_fade"})
        if (auto* buy = FindChild<GUI::CButton>(element, id)) buy->SetGrayFlag(out);
    const int64_t left = m_purchase != nullptr ? m_purchase->GetSecondsToRefresh(row->Id) : 0;
    // The timer needs all three: sold out, a refresh period in the table and time still left. It
    // then takes the place of the price tag.
    const bool timer = out && row->DayRefreshCD > 0 && left > 0;
    if (CElement* label = FindChild(element, "lbl_timer")) {
        label->SetVisible(timer);
        if (timer) SetRawText(label, FormatClock(static_cast<int>(left)));
    }
    if (tag != nullptr) tag->SetVisible(!timer);
    if (row->Type == 3) {
        SetVisibleOf(element, "img_purchased_giftbag", out);
        if (CElement* title = FindChild(element, "lbl_title"))
            title->SetColor(out ? kBoughtTitle : kOpenTitle);
    }
    if (CElement* limit = FindChild(element, "lbl_buy_limit_count")) {
        if (m_type == 3 && row->DayBuyLimit > 0) {
            const int bought = m_purchase != nullptr ? m_purchase->GetDayBoughtCount(row->Id) : 0;
            // Shows what is left of the day's limit: 1 bought of 3 reads "2/3". The floor of 0
            // keeps a count above the limit from showing as negative.
            SetRawText(limit, Format("%d/%d", std::max(row->DayBuyLimit - bought, 0), row->DayBuyLimit));
        } else {
            // Emptied, not skipped, because the element may still carry the limit of another
            // product.
            SetRawText(limit, "");
        }
    }
    if (row->Type == 1) {
        // The badge shows until the first purchase of this product and goes with the next refresh
        // after it.
        SetVisibleOf(element, "img_double",
                     m_purchase != nullptr && m_purchase->GetBoughtCount(row->Id) == 0);
        if (CElement* medals = FindChild(element, "lbl_medal_1")) {
            medals->SetVisible(true);
            // The same key serves every medal product; the number comes from the row.
            SetRawText(medals, PublicMethod::FormatLocal(m_kernel, "payid_1", {row->RewardMedal}));
        }
    }
}

void CScenePurchase::OnUpdate(CKernel* kernel, float dt) {
    CSceneTmpForm::OnUpdate(kernel, dt);
    // Asked on each update because scrolling changes what lies below the view.
    if (m_body != nullptr) RefreshArrow(m_body);
    for (const SProduct& product : m_products) {
        CElement* timer = FindChild(product.element, "lbl_timer");
        // Only products with a visible timer are refreshed. When their time runs out the refresh
        // hides the timer, and the next update passes them by.
        if (timer != nullptr && timer->IsVisible()) RefreshProductState(product);
    }
}

const SPaySetting* CScenePurchase::RowOfButton(const CElement* sender) const {
    if (sender == nullptr) return nullptr;
    const int index = sender->GetTag();
    // The tag is checked against the current list, so a button without a matching product gives no
    // row.
    if (index < 0 || index >= static_cast<int>(m_products.size())) return nullptr;
    return m_products[static_cast<std::size_t>(index)].row;
}

// The element belongs to the present content; after another Rebuild it has to be looked up again.
CElement* CScenePurchase::FindProductElement(int productId) const {
    for (const SProduct& product : m_products) {
        if (product.row != nullptr && product.row->Id == productId) return product.element;
    }
    return nullptr;
}

void CScenePurchase::OnBuyTapped(CElement* sender) {
    const SPaySetting* row = RowOfButton(sender);
    if (row == nullptr) return;
    m_selected = row;
    // Three ways to buy: medal products at once, types 4 and 7 after a confirmation in this scene,
    // and the rest through the kBuyMany window.
    switch (row->Type) {
        case 1:
            BuyProduct(row, 1);
            return;
        case 4:
        case 7: {
            // Sold-out buttons stay tappable, so the tap itself has to be refused here.
            if (IsBoughtOut(row)) return;
            m_pending = row;
            // The purchase entity's price comes first; the table's CostMedal stands in only
            // without that entity.
            const int price = m_purchase != nullptr ? m_purchase->GetMedalPrice(row->Id) : row->CostMedal;
            if (m_corps == nullptr || m_corps->GetMedal() < price) {
                ShowMessageBox(this, kNoMedalBox, "remind", "medal_not_enough", false, true);
                return;
            }
            ShowMessageBoxText(
                this, kConfirmBox, "remind",
                PublicMethod::FillLocal(
                    m_kernel, "purchase_message",
                    {std::to_string(price), PublicMethod::GetItemDisplayNameById(m_kernel, kMedalItem)}),
                false, true);
            return;
        }
        default: {
            CVarSet arguments;
            // The const is cast away to fit the argument list. The row is shared table data, so
            // the receiving window must only read it.
            CVarSet::AddPointer(arguments, const_cast<SPaySetting*>(row));
            if (ISceneManager* manager = GetSceneManager()) manager->OpenScene(kBuyMany, arguments);
            return;
        }
    }
}

void CScenePurchase::OnConfirmAnswer(int boxId) {
    if (boxId == kConfirmBox) {
        const SPaySetting* row = m_pending;
        // Cleared before buying, so one confirmation leads to one purchase. BuyProduct turns away
        // a null row.
        m_pending = nullptr;
        BuyProduct(row, 1);
    } else if (boxId == kNoMedalBox) {
        // Accepting the box about missing medals leads to type tab 0, where medals are sold.
        SelectTypeTab(0);
    }
}

void CScenePurchase::BuyProduct(const SPaySetting* row, int count) {
    // Checked again here, because the limit may have been used up while the confirmation box was
    // open.
    if (row == nullptr || m_purchase == nullptr || m_purchase->CheckProduct(row->Id) == 0) return;
    // A row without a medal cost goes to the platform, where count plays no part.
    // kFirstPurchaseProduct is the exception and takes the medal path whatever its cost.
    if (row->Id != kFirstPurchaseProduct && row->CostMedal <= 0) {
        if (!BeginPlatformPurchase(m_kernel, row->Id))
            KN_LOG_WARNING("Store: product %d is not in the platform's list", row->Id);
        return;
    }
    // The sound belongs to a completed medal purchase, so a refused one stays silent.
    if (m_purchase->BuyWithMedals(row->Id, count) && m_kernel != nullptr)
        m_kernel->PlaySound("sfx_golddrop.wav");
}

void CScenePurchase::OnInfoTapped(CElement* sender) {
    const SPaySetting* row = RowOfButton(sender);
    if (row == nullptr || m_kernel == nullptr) return;
    CDataSystem* data = m_kernel->GetDataSystem();
    if (m_type == 2 || m_type == 7) {
        // Type 2 names its general in the reward itself, type 7 through its first reward item.
        const int general = m_type == 2 ? RewardGeneral(row) : SkinGeneral(data, row);
        PublicMethod::OpenGeneralBattleInfo(m_kernel, GeneralRow(data, general));
    } else if (m_type == 4) {
        CVarSet arguments;
        // The opened scene reads these by position, so the order of the four values matters; the
        // second is the troop.
        for (int value : {3, row->RewardNums.GetCounter(kTroopReward), 1, 0})
            CVarSet::AddInt(arguments, value);
        if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneTroopInfo", arguments);
    }
}

void CScenePurchase::Restore() {
    // Asks only for the list of unfinished orders; the handler set in Init for
    // kCommandIncompleteOrders queues those a reply contains.
    if (m_kernel != nullptr) m_kernel->RequestIncompleteOrderNos(this);
}
