/*
 * Trades seals for several pieces of one troop item at once. The entry id is resolved to an item
 * row, and a null row is the state in which nothing can be exchanged. Slider moves become a whole
 * count, Refresh writes that count back to bar, slider, text and button, and Exchange pays, adds
 * the pieces, saves and closes. The upper limit is computed afresh from the bag at each step,
 * never stored.
 */
#include "forge/CSceneItemExchangeCount.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/GridBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/SBag.h"
#include "data/TableLoad.h"
#include "forge/CSceneItemExchange.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CItemBank.h"
#include "widgets/CImage.h"
#include "widgets/CProgressBar.h"
#include "widgets/CSlider.h"

using PublicMethod::FindChild;
using PublicMethod::SetRawText;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kSlide = CSlider::kEventValueChanged;
constexpr int kSeal = CSceneItemExchange::kSealItem;

CSceneItemExchangeCount* Self(CSceneBase* scene) { return static_cast<CSceneItemExchangeCount*>(scene); }

}  // namespace

bool CSceneItemExchangeCount::Init(CKernel* kernel) {
    m_corps = GetCurrentCorps(kernel);
    if (m_corps != nullptr) m_bag = &m_corps->GetItemBank().GetBag();
    RegisterGuiEvent(kClick, "btn_grid", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_ok", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Exchange(); });
    RegisterGuiEvent(kSlide, "sld_res", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (const auto* slider = dynamic_cast<const CSlider*>(sender)) Self(scene)->SetSliderValue(slider->GetValue());
    });
    return true;
}

bool CSceneItemExchangeCount::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneItemExchangeCount::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // These widgets belong to the loaded form, so they are looked up anew on each entry. Each may
    // be missing, and Refresh tests them one by one.
    m_bar = dynamic_cast<CProgressBar*>(FindElement("prog_res"));
    m_slider = dynamic_cast<CSlider*>(FindElement("sld_res"));
    m_ok = FindElement("btn_ok");
    m_itemId = arguments.GetCount() > 0 ? arguments.GetInt(0) : 0;
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SItemSetting* seal = data != nullptr ? FindRow(GetDataTable<SItemTable>(*data).Map, kSeal) : nullptr;
    m_item = data != nullptr ? FindRow(GetDataTable<SItemTable>(*data).Map, m_itemId) : nullptr;
    if (m_item != nullptr && m_item->Category == CSceneItemExchange::kTroopItemCategory && seal != nullptr) {
        FillCell("gbox_grid_info_left", seal, m_bag != nullptr ? m_bag->GetItemCount(kSeal) : 0);
        FillCell("gbox_grid_info_right", m_item, m_bag != nullptr ? m_bag->GetItemCount(m_itemId) : 0);
    } else {
        KN_LOG_WARNING("Item exchange: item %d is not a troop piece with a seal price; nothing to exchange", m_itemId);
        // With the item cleared, UnitPrice and MaxCount both give 0, so the button is disabled,
        // the text stays empty and Exchange refuses.
        m_item = nullptr;
    }
    // The count starts at 1 even if no piece is affordable; Refresh then disables the button
    // because 1 exceeds the limit of 0.
    m_count = 1;
    Refresh();
    return true;
}

void CSceneItemExchangeCount::OnExit() { UnloadForm(); }

void CSceneItemExchangeCount::FillCell(const char* box, const SItemSetting* item, int count) {
    CElement* cell = FindElement(box);
    if (cell == nullptr || item == nullptr) return;
    PublicMethod::SItemGridEntry entry;
    entry.item = item;
    entry.count = count;
    entry.alwaysCount = true;
    PublicMethod::FillItemGridCell(m_kernel, cell, entry);
    // The click handler shows the tip for the id in this tag.
    if (CElement* button = FindChild(cell, "btn_grid")) button->SetTag(item->Id);
    if (auto* icon = dynamic_cast<CImage*>(FindChild(cell, "img_icon"))) icon->SetGray(false);
    for (const char* hidden : {"img_general_back", "img_general", "img_item_red_point"}) SetVisibleOf(cell, hidden, false);
}

int CSceneItemExchangeCount::UnitPrice() const {
    return CSceneItemExchange::SealPrice(m_item);
}

int CSceneItemExchangeCount::MaxCount() const {
    const int price = UnitPrice();
    // A price of 0 must end here, as it is the divisor below.
    if (price <= 0 || m_bag == nullptr || m_item == nullptr) return 0;
    // Room never goes negative, even when more is held than one stack takes. With a stack of 99,
    // 97 held, 100 seals and a price of 20, the seals pay for 5 but the room allows 2.
    const int room = std::max(0, m_item->StackSize - m_bag->GetItemCount(m_itemId));
    return std::min(m_bag->GetItemCount(kSeal) / price, room);
}

void CSceneItemExchangeCount::SetSliderValue(float value) {
    const int most = MaxCount();
    // Half of a limit of 7 is 3.5, which rounds to 4.
    const int count = static_cast<int>(std::lround(std::clamp(value, 0.0f, 100.0f) / 100.0f * most));
    // The slider's zero end still means one piece. The inner max keeps the upper bound at 1 when
    // nothing is affordable, since std::clamp needs bounds in order.
    m_count = std::clamp(count, 1, std::max(most, 1));
    Refresh();
}

void CSceneItemExchangeCount::Refresh() {
    if (m_form == nullptr) return;
    const int most = MaxCount();
    // The inverse of SetSliderValue: 1 of 4 pieces is 25, which reads back as 1. A limit of 0
    // gives 0 and avoids the division.
    const float share = most > 0 ? 100.0f * static_cast<float>(m_count) / static_cast<float>(most) : 0.0f;
    if (m_bar != nullptr) m_bar->SetValue(share);
    if (m_slider != nullptr) {
        // The thumb rests on the count chosen.
        m_slider->SetValue(share);
        // With a limit of 0 or 1 there is nothing to choose.
        m_slider->SetEnable(most > 1);
    }
    if (m_ok != nullptr) m_ok->SetEnable(most >= 1 && m_count <= most);
    // When at least one piece is possible the text names the count and its total price, otherwise
    // the price of a single piece.
    std::string text;
    if (m_item != nullptr)
        text = most >= 1 ? PublicMethod::FormatLocal(m_kernel, "item_exchange_count_desc", {m_count, m_count * UnitPrice()})
                         : PublicMethod::FormatLocal(m_kernel, "item_exchange_short", {UnitPrice()});
    SetRawText(FindElement("lbl_exchange_desc"), text);
}

bool CSceneItemExchangeCount::Exchange() {
    // The limit is taken again at the click, as the bag may have changed since the slider last
    // moved.
    const int most = MaxCount();
    if (m_corps == nullptr || m_bag == nullptr || m_item == nullptr || m_count < 1 || m_count > most) return false;
    SBag cost;
    cost.Items.emplace_back(kSeal, m_count * UnitPrice());
    // Payment comes first, and a refusal returns before any piece is added.
    if (!m_corps->Pay(cost)) return false;
    m_bag->AddItem(m_item, m_count);
    SBag got;
    got.Items.emplace_back(m_itemId, m_count);
    m_corps->ShowBagReward(got);
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
    // The exchange list listens to this event and refreshes its held counts, so it has to follow
    // AddItem.
    RaiseSceneEvent("SceneEvent_PACK", nullptr);
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_golddrop.wav");
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
    return true;
}
