/*
 * Lets the player pick generals and turns their fragments into reward items. FillList builds the
 * cells and m_listed side by side, Toggle and SelectAll change m_selection, and FillPreview works
 * out from the selection what the trade would give. AskToExchange describes that preview in a
 * confirm box, and only an OK to this box reaches Exchange, which pays out the same m_preview.
 * After a change of selection FillMarks and FillPreview must both run, or the highlights, the
 * totals and the exchange button would disagree.
 */
#include "generals/CSceneGeneralFragmentExchange.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/GeneralBuilders.h"
#include "builders/ItemBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "corps/GeneralUpgrades.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/ItemTables.h"
#include "data/SBag.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "generals/GeneralScreens.h"
#include "profile/CBankGeneralInfo.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr uint32_t kSelectedCount = 0xFF47C3FBu;
constexpr uint32_t kCount = 0xFF10151Au;

CSceneGeneralFragmentExchange* Self(CSceneBase* scene) {
    return static_cast<CSceneGeneralFragmentExchange*>(scene);
}

// The fragment row of a general; null unless it is a fragment item.
const SItemSetting* FragmentOf(const CDataSystem& data, int generalId) {
    // Generals and their fragments share an id, so the general id is looked up in the item table.
    // The category check keeps out an item of another kind that has the same id.
    const SItemSetting* item = FindRow(GetDataTable<SItemTable>(data).Map, generalId);
    return item != nullptr && item->Category == CSceneGeneralFragmentExchange::kFragmentCategory ? item
                                                                                                 : nullptr;
}

}  // namespace

bool CSceneGeneralFragmentExchange::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_item", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->Toggle(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_select_all",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->SelectAll(); });
    RegisterGuiEvent(kClick, "btn_exchange",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->AskToExchange(); });
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    // Other boxes answer with the same kind and OK value, so the box id must match before any
    // fragments are spent.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel != nullptr && kernel->GetSettings().GetInt("MsgBoxId") == kConfirmBox)
                             Self(scene)->Exchange();
                     });
    return true;
}

bool CSceneGeneralFragmentExchange::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneGeneralFragmentExchange::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    // A selection left from an earlier visit must not carry over, because its ids may no longer be
    // listed.
    m_selection.clear();
    FillList();
    FillMarks();
    FillPreview();
    return true;
}

void CSceneGeneralFragmentExchange::OnExit() { UnloadForm(); }

// Rebuilds the cells from the bank: generals at the last title or above, with a fragment item and
// at least one fragment held. m_selection is left alone, so callers clear it themselves where the
// listed ids may change.
void CSceneGeneralFragmentExchange::FillList() {
    m_listed.clear();
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_items"));
    if (list != nullptr) list->SetItemCount(0, true);
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_items")))
        viewer->ScrollToShow(1, 0.0f, 0.0f);
    CCorps* corps = GeneralScreens::Corps(m_kernel);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (corps == nullptr || data == nullptr) return;
    const int lastTitle = GetLastTitleLevel(*data);
    std::vector<CBankGeneralInfo*> generals;
    corps->GetBanks().GetGeneralBank().GetGenerals(generals, false);
    // Entries without a setting have to go before the sort, which reads Quality through
    // GetSetting() without a check.
    std::erase_if(generals, [lastTitle](const CBankGeneralInfo* general) {
        return general->GetSetting() == nullptr || general->GetSetting()->Id <= 0 ||
               general->GetTitle() == nullptr || general->GetTitleId() < lastTitle;
    });
    // Highest quality first; being stable, the sort keeps the bank's order among generals of equal
    // quality.
    std::stable_sort(generals.begin(), generals.end(),
                     [](const CBankGeneralInfo* a, const CBankGeneralInfo* b) {
                         return a->GetSetting()->Quality > b->GetSetting()->Quality;
                     });
    for (const CBankGeneralInfo* general : generals) {
        const SItemSetting* fragment = FragmentOf(*data, general->GetGeneralId());
        const int held = corps->GetItemCount(general->GetGeneralId());
        if (fragment == nullptr || held < 1 || list == nullptr) continue;
        CElement* cell = list->AddItems(1);
        // One id is pushed for each cell added, so index i in m_listed names cell i. FillMarks
        // depends on this, and a cell added without its id would shift the highlights.
        m_listed.push_back(general->GetGeneralId());
        if (CElement* button = FindChild(cell, "btn_item")) button->SetTag(general->GetGeneralId());
        SetImageOf(cell, "img_fragment_quality",
                   Format("general_fragment_quality_%d.png", fragment->Quality));
        SetRawText(FindChild(cell, "lbl_count"), Format("%d", held));
        PublicMethod::SetGeneralHeadImage(FindChild(cell, "img_head_photo"), general);
        SetImageOf(cell, "img_quality", Format("general_quality_%d.png", general->GetSetting()->Quality));
        SetImageOf(cell, "img_count_back", "general_name_bg_2.png");
    }
    // Judged by m_listed rather than by the generals left after filtering, since some of those may
    // hold no fragments.
    PublicMethod::SetVisibleOf(GetForm(), "lbl_empty", m_listed.empty());
}

// Updates the existing cells in place, so a click does not rebuild the list or move its scroll
// position.
void CSceneGeneralFragmentExchange::FillMarks() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_items"));
    if (list == nullptr) return;
    for (int i = 0; i < list->GetItemCount() && i < static_cast<int>(m_listed.size()); ++i) {
        CElement* cell = list->GetItem(i);
        const bool selected = m_selection.count(m_listed[static_cast<size_t>(i)]) != 0;
        PublicMethod::ShowGeneralSelectEffect(m_kernel, cell, selected);
        SetImageOf(cell, "img_count_back", selected ? "general_name_bg_sel_2.png" : "general_name_bg_2.png");
        if (CElement* count = FindChild(cell, "lbl_count"))
            count->SetColor(selected ? kSelectedCount : kCount);
    }
}

// Recomputes the totals from nothing at each change instead of adding and subtracting. With 4
// fragments at 5 of an item each and 3 fragments of another general at 10 of the same item, the
// entry becomes 20 and then 50.
void CSceneGeneralFragmentExchange::FillPreview() {
    m_preview.clear();
    CCorps* corps = GeneralScreens::Corps(m_kernel);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (corps != nullptr && data != nullptr) {
        for (const int id : m_selection) {
            const SItemSetting* fragment = FragmentOf(*data, id);
            if (fragment == nullptr) continue;
            const int held = corps->GetItemCount(id);
            for (const SIntTriple& entry : fragment->SplitRewardNums.Items) {
                // The product is formed in 64 bits because count times held could overflow an int;
                // the sum is then capped at kMaxMoney before it is narrowed again.
                const long long product = static_cast<long long>(entry.Count) * held;
                // Skipping here, before m_preview is indexed, keeps empty entries out of the map,
                // as operator[] would create one.
                if (product <= 0) continue;
                const long long total = m_preview[entry.Id] + product;
                m_preview[entry.Id] = static_cast<int>(std::min<long long>(total, CCorps::kMaxMoney));
            }
        }
    }
    bool withinLimits = true;
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_get_item"));
    if (rows != nullptr) rows->SetItemCount(static_cast<int>(m_preview.size()), true);
    int i = 0;
    for (const auto& [itemId, count] : m_preview) {
        // A single item over its limit blocks the whole trade. The loop still runs on, so that
        // each row gets filled.
        if (PublicMethod::WouldExceedItemLimit(m_kernel, itemId, count)) withinLimits = false;
        CElement* row = rows != nullptr ? rows->GetItem(i++) : nullptr;
        if (CElement* button = FindChild(row, "btn_get_item")) {
            button->SetTag(itemId);
            PublicMethod::SetButtonItemIconById(m_kernel, button, itemId);
        }
        SetRawText(FindChild(row, "lbl_get_item_count"), Format("%d", count));
    }
    if (CElement* exchange = FindElement("btn_exchange"))
        exchange->SetEnable(!m_selection.empty() && withinLimits);
}

void CSceneGeneralFragmentExchange::Toggle(int generalId) {
    // Only listed ids may be selected, so an unknown tag changes nothing.
    if (std::find(m_listed.begin(), m_listed.end(), generalId) == m_listed.end()) return;
    // erase returns how many ids it removed: 1 means the general was selected and now is not, 0
    // means it was not and gets inserted.
    if (!m_selection.erase(generalId)) m_selection.insert(generalId);
    FillMarks();
    FillPreview();
}

void CSceneGeneralFragmentExchange::SelectAll() {
    m_selection.clear();
    for (const int id : m_listed)
        if (id > 0) m_selection.insert(id);
    FillMarks();
    FillPreview();
}

// Joins one text per preview entry, with the localised comma only between entries. Nothing is
// spent until the box is answered.
void CSceneGeneralFragmentExchange::AskToExchange() {
    if (m_selection.empty()) return;
    std::string joined;
    const std::string comma = PublicMethod::Localise(m_kernel, "sign_comma");
    for (const auto& [itemId, count] : m_preview) {
        if (!joined.empty()) joined += comma;
        joined += PublicMethod::FormatLocal(m_kernel, "item_count_tips_2",
                                            {count, PublicMethod::GetItemNameById(m_kernel, itemId)});
    }
    ShowMessageBoxText(this, kConfirmBox, "remind",
                       GeneralScreens::FormatText(m_kernel, "exchange_general_fragment_tips_1", joined),
                       false, true);
}

// Pays out m_preview and takes all fragments of the selected generals. Does nothing if the
// selection or the resulting bag is empty, so fragments are not removed for no return.
void CSceneGeneralFragmentExchange::Exchange() {
    CCorps* corps = GeneralScreens::Corps(m_kernel);
    if (m_selection.empty() || corps == nullptr) return;
    SBag bag;
    // The bag must be filled before the refresh below, because FillPreview clears m_preview.
    for (const auto& [itemId, count] : m_preview) bag.Items.emplace_back(itemId, count);
    if (bag.IsEmpty()) return;
    for (const int id : m_selection) {
        const int held = corps->GetItemCount(id);
        if (held > 0) corps->GetItemStorage().RemoveItem(id, held);
    }
    corps->ApplyBag(bag);
    // Saved after both the removal and the payout, so the stored profile holds the two halves of
    // the trade together.
    GeneralScreens::SaveProfile(m_kernel);
    corps->ShowReward("obtain_title", bag);
    // Cleared before the refills, so that the new list has no marks and the preview comes out
    // empty, which also disables the exchange button.
    m_selection.clear();
    FillList();
    FillMarks();
    FillPreview();
    // Raised last, when counts and screen are already up to date for any listener.
    RaiseSceneEvent(kExchangedEvent, nullptr);
}
