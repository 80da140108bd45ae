/*
 * Lists the general fragments on sale, tracks the one picked and hands it to the exchange scene.
 * OnEntry loads the form, builds the goods for the generals owned at that moment, then fills the
 * grid, the selection marks and the cost, in that order because the marks are set on existing
 * cells. A tap on a head goes through Select, which stores the id and redraws marks and cost.
 * Buying opens another scene; the figures here are refreshed when the pack event arrives. Item ids
 * and general ids are used interchangeably: a fragment's item id is the id of its general.
 */
#include "generals/CSceneGeneralItemShop.h"

#include <algorithm>
#include <set>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/ItemBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "generals/GeneralScreens.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemBank.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

CSceneGeneralItemShop* Self(CSceneBase* scene) { return static_cast<CSceneGeneralItemShop*>(scene); }

const SGeneralSetting* GeneralRow(const CDataSystem* data, int id) {
    return data != nullptr ? FindRow(data->GetGeneralTable().Map, id) : nullptr;
}

const SItemSetting* ItemRow(const CDataSystem* data, int id) {
    return data != nullptr ? FindRow(data->GetItemTable().Map, id) : nullptr;
}

}  // namespace

std::vector<const SGeneralSetting*> CSceneGeneralItemShop::BuildGoods(const CDataSystem& data,
                                                                      const TOwned& owned) {
    std::vector<const SGeneralSetting*> goods;
    std::vector<const SGeneralLuckSetting*> luck;
    // The predicate accepts every row, so a general named by more than one row still counts once
    // in the set.
    data.GetGeneralLuckSettings(luck, [](const SGeneralLuckSetting*) { return true; });
    std::set<int> drawn;
    for (const SGeneralLuckSetting* row : luck) drawn.insert(row->GeneralId);
    std::vector<const SItemSetting*> items;
    for (const auto& [id, item] : data.GetItemTable().Map) {
        if (item != nullptr) items.push_back(item);
    }
    // Sorting by id keeps the result independent of the table's own iteration order and fixes the
    // order that the stable sort below preserves.
    std::sort(items.begin(), items.end(),
              [](const SItemSetting* a, const SItemSetting* b) { return a->Id < b->Id; });
    for (const SItemSetting* item : items) {
        if (item->Category != kFragmentCategory || item->PriceSoul <= 0 || drawn.count(item->Id) == 0)
            continue;
        // A fragment that needs another general is offered once that general is owned. With an
        // empty owned function, such fragments are left out rather than the function being called.
        if (item->NeedGeneralId > 0 && (!owned || !owned(item->NeedGeneralId))) continue;
        // The item id is looked up as a general id; a fragment without a general row is dropped,
        // so the goods hold no null pointers.
        if (const SGeneralSetting* general = GeneralRow(&data, item->Id)) goods.push_back(general);
    }
    // Stable, so ids stay ascending within a quality: ids 2, 3 and 7 with qualities 5, 4 and 5
    // come out as 2, 7, 3.
    std::stable_sort(goods.begin(), goods.end(), [](const SGeneralSetting* a, const SGeneralSetting* b) {
        return a->Quality > b->Quality;
    });
    return goods;
}

bool CSceneGeneralItemShop::Init(CKernel* kernel) {
    if (CCorps* corps = GetCurrentCorps(kernel)) {
        m_bank = &corps->GetBanks().GetGeneralBank();
        m_itemBank = &corps->GetItemBank();
    }
    // The head's tag is the general id. Tags below 1 are ignored, because 0 in m_selected stands
    // for no choice.
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr && sender->GetTag() >= 1) Self(scene)->Select(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_general_info", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
        if (sender != nullptr)
            PublicMethod::ShowGeneralBattleInfo(kernel, GeneralRow(data, sender->GetTag()));
    });
    RegisterGuiEvent(kClick, "btn_buy",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OpenPurchase(); });
    // No box of this screen's asks anything.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel*, CElement*, CSceneBase*) {});
    // Subscribed in Init, while the form exists only from OnEntry to OnExit, so an event that
    // comes without a form is dropped.
    SubscribeSceneEvent("SceneEvent_PACK", [](CKernel*, const char*, void*, void* user) {
        auto* self = static_cast<CSceneGeneralItemShop*>(user);
        if (self->GetForm() == nullptr) return;
        self->RefreshSouls();
        self->RefreshCost();
    });
    return true;
}

bool CSceneGeneralItemShop::Exit(CKernel* /*kernel*/) { return true; }

// A general that is in the bank but still locked counts as not owned.
bool CSceneGeneralItemShop::Owns(int generalId) const {
    const CBankGeneralInfo* general = m_bank != nullptr ? m_bank->GetGeneral(generalId) : nullptr;
    return general != nullptr && !general->IsLocked();
}

int CSceneGeneralItemShop::Souls() const { return m_itemBank != nullptr ? m_itemBank->GetLuckSoul() : 0; }

bool CSceneGeneralItemShop::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    m_goods.clear();
    if (m_kernel != nullptr && m_kernel->GetDataSystem() != nullptr)
        m_goods = BuildGoods(*m_kernel->GetDataSystem(), [this](int id) { return Owns(id); });
    RefreshSouls();
    FillGrid();
    RefreshMarks();
    RefreshCost();
    return true;
}

void CSceneGeneralItemShop::OnExit() { UnloadForm(); }

void CSceneGeneralItemShop::OnChildSceneClosed(const std::string& /*name*/) {}

void CSceneGeneralItemShop::RefreshSouls() {
    SetRawText(FindElement("lbl_total_soul"), Format("%d", Souls()));
}

void CSceneGeneralItemShop::FillGrid() {
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_generals"));
    if (grid == nullptr) return;
    // Emptying the grid and scrolling to the start first makes the refill begin from fresh cells
    // at the top. The count then equals the size of m_goods, which keeps the index below in range.
    grid->SetItemCount(0, true);
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_generals")))
        viewer->ScrollToStart(1, true);
    grid->SetItemCount(static_cast<int>(m_goods.size()), true);
    for (int i = 0; i < grid->GetItemCount(); ++i) {
        const SGeneralSetting* general = m_goods[static_cast<size_t>(i)];
        CElement* cell = grid->GetItem(i);
        // Owns has already checked the bank, so m_bank is not null when it is used here.
        const CBankGeneralInfo* owned = Owns(general->Id) ? m_bank->GetGeneral(general->Id) : nullptr;
        if (owned != nullptr)
            PublicMethod::FillBankGeneralCard(m_kernel, cell, owned);
        else
            PublicMethod::FillGeneralSettingCard(m_kernel, cell, general);
        SetImageOf(cell, "img_fragment_quality", Format("general_fragment_quality_%d.png", general->Quality));
    }
}

void CSceneGeneralItemShop::Select(int generalId) {
    m_selected = generalId;
    RefreshMarks();
    RefreshCost();
}

void CSceneGeneralItemShop::RefreshMarks() {
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_generals"));
    // With nothing selected the cells keep the look that FillGrid gave them.
    if (grid == nullptr || m_selected == 0) return;
    for (int i = 0; i < grid->GetItemCount(); ++i) {
        CElement* cell = grid->GetItem(i);
        // Cells are matched by tag, not by position, so a cell has to carry its general's id.
        const bool selected = cell != nullptr && cell->GetTag() == m_selected;
        PublicMethod::ShowGeneralSelectEffect(m_kernel, cell, selected);
        SetVisibleOf(cell, "btn_general_info", selected);
        SetImageOf(cell, "img_name", selected ? "general_name_bg_sel.png" : "general_name_bg.png");
        if (CElement* name = FindChild(cell, "lbl_name"))
            name->SetColor(selected ? kSelectedName : kOtherName);
    }
}

void CSceneGeneralItemShop::RefreshCost() {
    CElement* buy = FindElement("btn_buy");
    CElement* cost = FindElement("lbl_soul_cost");
    // The button starts disabled and the price at 0, so the early return for a missing selection
    // or item row leaves nothing to buy.
    if (buy != nullptr) buy->SetEnable(false);
    SetRawText(cost, "0");
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SItemSetting* soul = ItemRow(data, kSoulItem);
    PublicMethod::SetItemIcon(FindElement("img_soul_cost"), soul);
    PublicMethod::SetItemIcon(FindElement("img_soul"), soul);
    const SItemSetting* fragment = m_selected > 0 ? ItemRow(data, m_selected) : nullptr;
    if (fragment == nullptr) return;
    SetRawText(cost, Format("%d", fragment->PriceSoul));
    // Holding exactly the price is enough: at a price of 30, 30 souls enable the button and 29
    // turn the price to the short colour.
    const bool enough = Souls() >= fragment->PriceSoul;
    if (cost != nullptr) cost->SetColor(enough ? kSoulsEnough : kSoulsShort);
    if (buy != nullptr && enough) buy->SetEnable(true);
}

// Passes the fragment's item id to the exchange scene. Souls are not compared again here;
// RefreshCost keeps the button disabled while they fall short.
void CSceneGeneralItemShop::OpenPurchase() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SItemSetting* fragment = m_selected > 0 ? ItemRow(data, m_selected) : nullptr;
    ISceneManager* manager = GetSceneManager();
    if (fragment == nullptr || manager == nullptr) return;
    CVarSet arguments;
    CVarSet::AddInt(arguments, fragment->Id);
    manager->OpenScene("SceneExchangeSomeItem", arguments);
}
