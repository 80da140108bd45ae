/*
 * Lets the player choose between two infusion candidates of one piece and pay for the choice.
 * Entry resolves the piece, has it roll its candidates and saves the profile if that added any.
 * The selection is 0 or 1 and doubles as the index into the piece's candidate ids. Select and a
 * closed purchase scene both lead to Refresh, which redraws everything from the piece and the
 * selection. Confirm checks the price, applies the infusion, saves, announces the change and
 * closes.
 */
#include "forge/CSceneInfusion.h"

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "corps/ForgeUpgrades.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "forge/ForgeScreens.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CItemBank.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// Both colours are packed with red in the lowest byte, so the chosen text is red 0xe7, green 0xbc,
// blue 0x39, a gold.
constexpr uint32_t kChosenText = 0xff39bce7u;
constexpr uint32_t kOtherText = 0xff554c3au;

CSceneInfusion* Self(CSceneBase* scene) { return static_cast<CSceneInfusion*>(scene); }

// The panel and the affordability check both take the price from here, so what is shown and what
// is tested cannot drift apart.
SBag InfusionCost() {
    SBag cost;
    cost.Items.emplace_back(Forge::kInfusionItem, Forge::kInfusionItemCount);
    return cost;
}

}  // namespace

bool CSceneInfusion::Init(CKernel* kernel) {
    m_corps = GetCurrentCorps(kernel);
    if (m_corps != nullptr) {
        m_itemBank = &m_corps->GetItemBank();
        m_itemStorage = &m_itemBank->GetBag();
    }
    RegisterGuiEvent(kClick, "btn_ok",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Confirm(); });
    RegisterGuiEvent(kClick, "btn_old_prop",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Select(0); });
    RegisterGuiEvent(kClick, "btn_new_prop",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Select(1); });
    RegisterGuiEvent(kClick, "btn_cost_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    // Box answers arrive as events keyed by the answer, without saying which box was answered. The
    // MsgBoxId setting tells that, so an OK on another box does not open the purchase page.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase*) {
                         if (kernel != nullptr && kernel->GetSettings().GetInt("MsgBoxId") == kItemMissingBox)
                             PublicMethod::OpenPurchasePage(kernel, Forge::kInfusionItem);
                     });
    return true;
}

bool CSceneInfusion::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneInfusion::OnEntry(const IVarSet& arguments) {
    // A second entry while the form is up keeps the current piece and selection.
    if (GetForm() != nullptr) return true;
    if (!LoadForm(kForm, true)) return false;
    // The argument goes through a lookup and is not used directly. If that yields null, the scene
    // still opens, with empty candidate texts and a disabled OK button.
    m_piece =
        arguments.GetCount() > 0 ? ForgeScreens::FindOwnedPiece(m_kernel, arguments.GetPointer(0)) : nullptr;
    if (m_piece != nullptr) {
        // A changed count is the sign that candidates were rolled: going from 0 to 2 saves, while
        // a piece that already had its 2 and keeps them causes no write.
        const size_t before = m_piece->GetPreInfusionIds().size();
        m_piece->RollInfusionCandidates();
        // The pair lives on the piece: a restart shows the same two.
        if (m_piece->GetPreInfusionIds().size() != before) ForgeScreens::SaveProfile(m_kernel);
    }
    Refresh();
    return true;
}

void CSceneInfusion::OnExit() { UnloadForm(); }

void CSceneInfusion::OnChildSceneClosed(const std::string& name) {
    // Buying stones may change whether the price can be met, so the cost panel is redrawn; the
    // selection survives.
    if (name == "ScenePurchase") Refresh();
}

std::string CSceneInfusion::CandidateText(int infusionId) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return {};
    const auto& rows = GetDataTable<SEquipmentInfusionTable>(*data).Map;
    const auto found = rows.find(infusionId);
    // An id without a table row gives an empty text, not an error.
    if (found == rows.end()) return {};
    return PublicMethod::JoinBuffNames(m_kernel, found->second->BuffIds);
}

void CSceneInfusion::ShowQuality(const char* image, int infusionId) {
    CElement* mark = FindElement(image);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (mark == nullptr || data == nullptr) return;
    const auto& rows = GetDataTable<SEquipmentInfusionTable>(*data).Map;
    const auto found = rows.find(infusionId);
    // Quality 0 stands for "no mark", also for an unknown id. Quality 2 shows
    // infusion_quality_2.png.
    const int quality = found != rows.end() ? found->second->Quality : 0;
    mark->SetVisible(quality > 0);
    if (quality > 0) PublicMethod::SetImageName(mark, Format("infusion_quality_%d.png", quality));
}

// Redraws the whole form from m_piece and m_selection, so callers change the state first and then
// call this. OK is disabled at the start and enabled again only at the end, once the pair and the
// selection are known.
void CSceneInfusion::Refresh() {
    if (GetForm() == nullptr) return;
    CElement* ok = FindElement("btn_ok");
    if (ok != nullptr) ok->SetEnable(false);
    // A named empty vector gives the reference below something to bind to when there is no piece.
    const std::vector<int> none;
    const std::vector<int>& pair = m_piece != nullptr ? m_piece->GetPreInfusionIds() : none;
    // Guards each pair[0] and pair[1] below; fewer than two candidates are treated as none at all.
    const bool whole = pair.size() >= 2;
    SetRawText(FindElement("lbl_old_prop"), whole ? CandidateText(pair[0]) : std::string());
    SetRawText(FindElement("lbl_new_prop"), whole ? CandidateText(pair[1]) : std::string());
    ShowQuality("img_old_quality", whole ? pair[0] : 0);
    ShowQuality("img_new_quality", whole ? pair[1] : 0);
    SetImageOf(m_form, "img_old",
               m_selection == 0 ? "expedition_buff_itembg2.png" : "expedition_buff_itembg1.png");
    SetImageOf(m_form, "img_new",
               m_selection == 1 ? "expedition_buff_itembg2.png" : "expedition_buff_itembg1.png");
    if (CElement* label = FindElement("lbl_old_prop"))
        label->SetColor(m_selection == 0 ? kChosenText : kOtherText);
    if (CElement* label = FindElement("lbl_new_prop"))
        label->SetColor(m_selection == 1 ? kChosenText : kOtherText);
    if (CElement* cost = FindElement("gbox_cost")) {
        // Refresh runs repeatedly on the same form, so both lists are emptied before the price is
        // filled in again.
        for (const char* list : {"rpt_cost_value", "rpt_cost_item"}) {
            if (auto* rows = FindChild<CRepeater>(cost, list)) rows->SetItemCount(0, true);
        }
        const SBag bag = InfusionCost();
        PublicMethod::ShowCostPanel(m_kernel, cost, 0, 0, &bag, false);
    }
    // The selection starts at -1, so the button stays disabled until one side has been clicked.
    if (ok != nullptr) ok->SetEnable(whole && (m_selection == 0 || m_selection == 1));
    m_form->DoLayout();
}

void CSceneInfusion::Select(int selection) {
    if (selection == m_selection) return;
    m_selection = selection;
    Refresh();
}

void CSceneInfusion::Confirm() {
    if (m_piece == nullptr || m_corps == nullptr) return;
    const SBag cost = InfusionCost();
    // A shortage only opens the box and returns. The piece and selection are untouched, so the
    // player can buy stones and confirm again.
    if (!m_corps->CanAfford(cost)) {
        ShowMessageBoxText(this, kItemMissingBox, "remind",
                           PublicMethod::FormatLocal(
                               m_kernel, "item_not_enough_3",
                               {PublicMethod::Localise(m_kernel, Format("item_%d", Forge::kInfusionItem))}),
                           false, true);
        return;
    }
    // Checks against the actual number of candidates, because this index is handed on to the
    // infusion; -1 is refused here too.
    if (m_selection < 0 || m_selection >= static_cast<int>(m_piece->GetPreInfusionIds().size())) return;
    // On failure nothing is saved or announced and the scene stays open.
    if (!Forge::InfuseEquipment(m_kernel, *m_corps, *m_piece, m_selection)) return;
    // The wearer is refreshed and the profile saved before the event, so listeners meet the
    // finished state. Closing comes last.
    ForgeScreens::RefreshWearer(m_kernel, m_piece);
    ForgeScreens::SaveProfile(m_kernel);
    RaiseSceneEvent("SceneEvent_Infusion", m_piece);
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
}
