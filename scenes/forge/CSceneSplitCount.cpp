/*
 * Lets the player choose with a slider how many of an item to sell, and carries out the sale.
 * OnEntry reads mode, item and maximum from the arguments; SetValue then turns each slider value
 * into a count, a price text and the state of the OK button. OnOkClicked sells at once, or first
 * asks when the gold cap would be exceeded, and both ways end in Sell. A finished sale is saved
 * and announced by SceneEvent_PACK, on which the pack scene rebuilds its list.
 */
#include "forge/CSceneSplitCount.h"

#include <algorithm>
#include <cmath>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/GridBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "forge/EquipSlotRules.h"
#include "forge/ForgeScreens.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "ports/IUserActions.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CItemBank.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CProgressBar.h"
#include "widgets/CSlider.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetRawText;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kSlide = CSlider::kEventValueChanged;
constexpr int kGoldCost = 2;
constexpr int kDoSell = 2;
// Indexed by the mode, so the order must match the mode constants; OnEntry checks the range before
// it reads a title.
const char* const kTitles[] = {"split", "sell_item", "sell_item", "exchange"};

CSceneSplitCount* Self(CSceneBase* scene) { return static_cast<CSceneSplitCount*>(scene); }

}  // namespace

// The slider value is a percentage, clamped to 0 to 100, and the result is cut down, never rounded
// up: 50 with a maximum of 7 gives 3.5 and so 3, 100 gives 7. A small share can give 0, for
// example 10 with a maximum of 9. A negative maximum counts as 0.
int CSceneSplitCount::CountForValue(float value, int maximum) {
    const double share = std::clamp(static_cast<double>(value), 0.0, 100.0) / 100.0;
    return static_cast<int>(std::trunc(share * std::max(maximum, 0)));
}

bool CSceneSplitCount::Init(CKernel* kernel) {
    if (CCorps* corps = GetCurrentCorps(kernel)) m_itemBank = &corps->GetItemBank();
    RegisterGuiEvent(kSlide, "sld_res", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (auto* slider = dynamic_cast<CSlider*>(sender)) Self(scene)->SetValue(slider->GetValue());
    });
    RegisterGuiEvent(kClick, "btn_ok",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnOkClicked(); });
    // The tag of this button is an item id, set in OnEntry, and not a list index as in the pack
    // scene.
    RegisterGuiEvent(kClick, "btn_grid", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    // Only the answer to this scene's own gold cap question may sell, hence the test of MsgBoxId.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel != nullptr && kernel->GetSettings().GetInt("MsgBoxId") == kSellBox)
                             Self(scene)->Sell();
                     });
    return true;
}

bool CSceneSplitCount::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneSplitCount::OnEntry(const IVarSet& arguments) {
    if (GetForm() != nullptr) return true;
    if (!LoadForm(kForm, true)) return false;
    m_progress = dynamic_cast<CProgressBar*>(FindElement("prog_res"));
    m_slider = dynamic_cast<CSlider*>(FindElement("sld_res"));
    m_countLabel = FindElement("lbl_split_count");
    m_tipsLabel = FindElement("lbl_tips");
    m_okButton = FindElement("btn_ok");
    for (const char* hidden : {"img_general_back", "img_general", "img_item_red_point"})
        SetVisibleOf(m_form, hidden, false);
    // OK starts disabled and is enabled only by SetValue once a count above 0 is known. With
    // missing arguments or an unknown mode the form stays open with OK disabled.
    if (m_okButton != nullptr) m_okButton->SetEnable(false);
    if (arguments.GetCount() < 3) return true;
    const int mode = arguments.GetInt(0);
    if (mode < kSplit || mode > kExchange) return true;
    m_mode = mode;
    SetTitle(kTitles[m_mode]);
    // A negative maximum becomes 0, so the slider can then yield no count above 0.
    m_max = std::max(arguments.GetInt(2), 0);
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SItemSetting* item = nullptr;
    if (m_mode == kSellEquipment) {
        // Only a piece of the player's is read.
        m_piece = ForgeScreens::FindOwnedPiece(m_kernel, arguments.GetPointer(1));
        item = m_piece != nullptr ? m_piece->GetItemSetting() : nullptr;
    } else if (data != nullptr) {
        item = GetItemSetting(*data, arguments.GetInt(1));
    }
    m_itemId = item != nullptr ? item->Id : 0;
    if (CElement* cell = FindElement("gbox_grid_info"); cell != nullptr && item != nullptr) {
        PublicMethod::SItemGridEntry fill;
        fill.record = m_piece;
        fill.item = m_piece == nullptr ? item : nullptr;
        fill.count = m_max;
        PublicMethod::FillItemGridCell(m_kernel, cell, fill);
        if (auto* icon = FindChild<CImage>(cell, "img_icon")) icon->SetGray(false);
        if (CElement* button = FindChild(cell, "btn_grid")) button->SetTag(m_itemId);
        SetVisibleOf(cell, "img_item_red_point", false);
    }
    // The slider's starting position is applied by hand, so that count, price text and OK button
    // agree with it before the player first moves it.
    SetValue(m_slider != nullptr ? m_slider->GetValue() : 0.0f);
    return true;
}

// Gives the gold for one unit, from the piece if there is one and otherwise from the item table.
// Without a setting the price is 0.
int CSceneSplitCount::Price() const {
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SItemSetting* item = m_piece != nullptr ? m_piece->GetItemSetting()
                               : data != nullptr  ? GetItemSetting(*data, m_itemId)
                                                  : nullptr;
    return item != nullptr ? item->RecyclePriceGold : 0;
}

void CSceneSplitCount::SetValue(float value) {
    if (m_progress != nullptr) m_progress->SetValue(value);
    // Outside the two selling modes only the progress bar follows the slider; count, texts and OK
    // button are left alone.
    if (m_mode != kSellItem && m_mode != kSellEquipment) return;
    m_count = CountForValue(value, m_max);
    if (m_okButton != nullptr) m_okButton->SetEnable(m_count > 0);
    SetRawText(m_countLabel, Format("%d", m_count));
    // The text shows the total: 3 units at 50 gold each read as 150.
    SetRawText(m_tipsLabel, PublicMethod::FormatLocal(m_kernel, "sell_item_gold_tips", {m_count * Price()}));
}

void CSceneSplitCount::OnOkClicked() {
    if (m_mode != kSellItem || m_count <= 0) return;
    const int price = m_count * Price();
    // Below the cap no further question is needed, as the total already stands in the tips text.
    // Above it the player must confirm, and the OK of that box calls Sell.
    if (PublicMethod::WouldExceedGoldCap(m_kernel, price)) {
        ShowMessageBoxText(this, kSellBox, "remind",
                           PublicMethod::FormatLocal(m_kernel, "sell_item_gold_max_tips", {price}), false,
                           true);
        return;
    }
    Sell();
}

bool CSceneSplitCount::Sell() {
    CCorps* corps = GetCurrentCorps(m_kernel);
    // The conditions are tested again because Sell is also reached from the message box, some time
    // after the click.
    if (m_mode != kSellItem || m_count <= 0 || corps == nullptr || m_itemBank == nullptr) return false;
    // If the corps refuses the sale, nothing is reported or saved and the window stays open.
    if (!corps->SellItem(m_itemId, m_count)) return false;
    if (IUserActions* actions = GetUserActions(m_kernel))
        actions->PostCostAction(kGoldCost, m_itemId, kDoSell, m_count);
    // The profile is saved before the event is raised, so listeners such as the pack scene rebuild
    // from a state that is already stored. Closing comes last, as the steps before it still use
    // this scene's members.
    EquipSlots::SaveProfile(m_kernel);
    RaiseSceneEvent("SceneEvent_PACK", nullptr);
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_golddrop.wav");
    ShowForm(false);
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
    return true;
}
