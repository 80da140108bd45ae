/*
 * Shows the player faction's mana and its tactic cards, and queues the chosen tactic as a command.
 * Opening runs the four fill methods once. A card click stores the selection and refills the cards
 * and their buttons. A use click notes the mana and pushes the command, leaving the display alone
 * until the FinishCommand event arrives. The handler then slides the bar from the noted mana to
 * the current one and refills the rest, so the note has to be taken before the command is pushed.
 */
#include "battle/dialogs/CSceneTactic.h"

#include <algorithm>
#include <memory>

#include "CGuiManager.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/LocalText.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

using namespace PublicMethod;
using namespace BattleDialogs;

namespace {

// Kind number handed to CreateAction. AnimateBar casts the result to CUIWidth without a check, so
// this number and that cast have to change together.
constexpr int kWidthAction = 3;
// The colours hold alpha in the high byte, then blue, green and red: the low byte 0x0d is the red
// 13 and 0x07 is the blue 7.
constexpr uint32_t kCostCovered = 0xff078c0du;  // (13, 140, 7)
constexpr uint32_t kBlockedButton = 0xff646464u;
constexpr uint32_t kBlockedDesc = 0xffb8b8b8u;
constexpr uint32_t kOpenDesc = 0xffcee4ecu;  // (236, 228, 206)

// The bar's share of its full width: capped at 1, full for a bad maximum.
float Ratio(int value, int maximum) {
    // The first test also keeps the division away from zero. A negative value counts as full too,
    // like a maximum below 1. Otherwise 30 of 120 gives 0.25, and 150 of 120 is cut to 1.
    if (maximum < 1 || value < 0) return 1.0f;
    return std::min(1.0f, static_cast<float>(value) / static_cast<float>(maximum));
}

}  // namespace

// Follows the order of the country's TacticIds, which becomes the card order. The result is empty
// without a controller, faction or country. The entries point at rows of the data table and do not
// own them.
std::vector<CSceneTactic::SEntry> CSceneTactic::GetTacticList(CKernel* kernel,
                                                              const CBattleFactionInfo* faction) {
    std::vector<SEntry> list;
    CBattleGameController* controller = GameController(kernel);
    const SCountrySetting* country = faction != nullptr ? faction->GetCountry() : nullptr;
    if (controller == nullptr || country == nullptr) return list;
    const auto& tactics = GetDataTable<STacticTable>(controller->GetBattle()->GetData()).Map;
    for (int id : country->TacticIds) {
        const STacticSetting* tactic = FindRow(tactics, id);
        // An id with no row in the tactic table is dropped, so the list can be shorter than
        // TacticIds.
        if (tactic == nullptr) continue;
        // The command prices a tactic; it is made here only to be asked.
        const CBattleApplyTacticCommand pricing(*controller, id);
        // Price and block state are copied out because the pricing command ends with this pass of
        // the loop. They are a snapshot, which is why FillCards asks for a new list on each
        // refresh.
        list.push_back({tactic, pricing.GetManaPrice(), pricing.IsBlocked()});
    }
    return list;
}

bool CSceneTactic::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_info", &CSceneTactic::GuiEvent_OnBtnInfoClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_card", &CSceneTactic::GuiEvent_OnBtnCardClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_use", &CSceneTactic::GuiEvent_OnBtnUseClick);
    SubscribeSceneEvent("FinishCommand", &CSceneTactic::OnFinishCommand);
    return true;
}

bool CSceneTactic::Exit(CKernel* /*kernel*/) { return true; }

// The faction has to be looked up before the fill methods, since they read m_faction. With no
// faction the dialog still opens, with an empty card list.
bool CSceneTactic::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_tactic", true)) return false;
    m_faction = PlayerFaction(m_kernel);
    FillBar();
    FillCards();
    FillButtons();
    FillIncome();
    return true;
}

void CSceneTactic::FillBar() {
    if (m_faction == nullptr) return;
    const int maximum = m_faction->GetProps().MaxMana;
    SetRawText(FindChild(m_form, "lbl_bar_info"), Format("%d/%d", m_faction->GetMana(), maximum));
    CElement* bar = FindChild(m_form, "gbox_bar_info");
    // The mask is a child of the bar and its width is a share of the bar's width, so 50 of 200
    // mana uncovers a quarter of it.
    if (CElement* mask = FindChild(bar, "gbox_bar_mask"))
        mask->SetWidth(bar->GetWidth() * Ratio(m_faction->GetMana(), maximum));
}

// Rewrites every card from a fresh price list. It runs on opening, on a new selection and after a
// finished tactic, so whatever a card shows has to be set again here for both outcomes, blocked
// and open alike.
void CSceneTactic::FillCards() {
    auto* cards = FindChild<CRepeater>(m_form, "rpt_card");
    if (cards == nullptr) return;
    if (m_faction == nullptr) {
        cards->SetItemCount(0, true);
        return;
    }
    const int mana = m_faction->GetMana();
    const std::vector<SEntry> list = GetTacticList(m_kernel, m_faction);
    // The items stay when their number does: a card's own click refreshes them.
    cards->SetItemCount(static_cast<int>(list.size()), false);
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const SEntry& entry = list[static_cast<size_t>(i)];
        CRepeaterItem* item = cards->GetItem(i);
        if (item == nullptr) continue;
        const int id = entry.tactic->Id;
        // The tactic id goes on the item, the card and the use button. FillButtons compares the
        // item's tag with the selection, and the two click handlers read the id from the element
        // that was clicked.
        item->SetTag(id);
        if (CElement* card = FindChild(item, "btn_card")) card->SetTag(id);
        CElement* use = FindChild(item, "btn_use");
        if (use != nullptr) {
            use->SetTag(id);
            // Disabled until the price and block state have been applied; the last step of the
            // loop decides the final state.
            use->SetEnable(false);
        }
        const std::string icon = entry.tactic->Icon.empty() ? std::string() : entry.tactic->Icon;
        auto* image = FindChild<CImage>(item, "img_card_icon");
        SetImageName(image, !icon.empty() && HasImage(icon) ? icon : "ui_ico_science_default.png");
        SetTextKey(FindChild(item, "lbl_card_name"), Format("tactic_%d", id));
        std::string desc = Localise(m_kernel, Format("tactic_desc_%d", id));
        if (!entry.tactic->BuffIds.empty()) {
            // Just the first buff of the tactic is looked up among the faction's active buffs. If
            // several match, the last one found supplies the number. The start value -1 means not
            // active, and a count below 1 adds no line to the description.
            int left = -1;
            for (const auto& buff : m_faction->GetBuffs()) {
                if (buff->Id == entry.tactic->BuffIds.front()) left = buff->Round;
            }
            if (left >= 1) desc = desc + "[br]" + FormatLocal(m_kernel, "tactic_left_round", {left});
        }
        CElement* descLabel = FindChild(item, "lbl_card_desc");
        SetRawText(descLabel, desc);
        CElement* cost = FindChild(item, "lbl_card_cost");
        SetRawText(cost, FormatLocal(m_kernel, "tactic_cost", {entry.cost}));
        // Mana equal to the price counts as enough, both for this colour and for enabling the
        // button below.
        SetLabelColour(cost, mana < entry.cost ? kCostShort : kCostCovered);
        if (auto* back = FindChild<CImage>(item, "img_card_back")) back->SetGray(entry.blocked);
        if (image != nullptr) image->SetGray(entry.blocked);
        if (use != nullptr) use->SetColor(entry.blocked ? kBlockedButton : 0xffffffffu);
        SetLabelColour(descLabel, entry.blocked ? kBlockedDesc : kOpenDesc);
        // A tactic can be used when it is both affordable and not blocked: with 40 mana, a price
        // of 40 enables the button and a price of 41 does not.
        if (use != nullptr) use->SetEnable(mana >= entry.cost && !entry.blocked);
    }
}

// Shows the use button and the selection frame on the card whose tag equals the selected id. It
// relies on the tags written by FillCards, so it has to run after it. The selection starts at 0,
// which the card click handler refuses as an id.
void CSceneTactic::FillButtons() {
    auto* cards = FindChild<CRepeater>(m_form, "rpt_card");
    for (int i = 0; cards != nullptr && i < cards->GetItemCount(); ++i) {
        CRepeaterItem* item = cards->GetItem(i);
        const bool selected = item->GetTag() == m_selectedTacticId;
        SetVisibleOf(item, "btn_use", selected);
        SetVisibleOf(item, "img_sel", selected);
    }
}

void CSceneTactic::FillIncome() {
    if (m_faction == nullptr) return;
    SetRawText(FindChild(m_form, "lbl_round_add"), Format("+%d", m_faction->GetIncomeMana(true)));
}

void CSceneTactic::AnimateBar() {
    if (m_faction == nullptr) return;
    const int maximum = m_faction->GetProps().MaxMana;
    SetRawText(FindChild(m_form, "lbl_bar_info"), Format("%d/%d", m_faction->GetMana(), maximum));
    CElement* bar = FindChild(m_form, "gbox_bar_info");
    CElement* mask = FindChild(bar, "gbox_bar_mask");
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    if (mask == nullptr) return;
    const float from = bar->GetWidth() * Ratio(m_manaBefore, maximum);
    const float to = bar->GetWidth() * Ratio(m_faction->GetMana(), maximum);
    // Without an action manager the bar jumps straight to its final width.
    if (actions == nullptr) {
        mask->SetWidth(to);
        return;
    }
    // Ends a slide that is still running on the mask, so that two of them do not drive the same
    // width.
    actions->StopActionsOf(mask);
    auto* tween = static_cast<CUIWidth*>(actions->CreateAction(kWidthAction));
    tween->Prepare(kBarSeconds);
    tween->from = from;
    tween->to = to;
    tween->delta = to - from;
    // Puts the mask at the starting width before the tween takes over.
    mask->SetWidth(from);
    tween->Run(mask);
}

void CSceneTactic::GuiEvent_OnBtnCardClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* dialog = static_cast<CSceneTactic*>(scene);
    if (dialog->m_faction == nullptr || sender == nullptr) return;
    const int id = sender->GetTag();
    // Ids below 1 are no tactic, and a click on the card already selected changes nothing, so the
    // selection cannot be cleared by clicking it again.
    if (id <= 0 || id == dialog->m_selectedTacticId) return;
    dialog->m_selectedTacticId = id;
    dialog->FillCards();
    dialog->FillButtons();
}

void CSceneTactic::GuiEvent_OnBtnInfoClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    ISceneManager* manager = scene->GetSceneManager();
    if (manager == nullptr || kernel == nullptr) return;
    auto* tip = dynamic_cast<CSceneTip*>(static_cast<IScene*>(manager->OpenScene("SceneTip", CVarSet())));
    if (tip == nullptr) return;
    const CGuiManager::SLastTouch& touch = CGuiManager::GetInstance()->GetLastTouch();
    tip->ShowNameTip("tatic_desc", touch.x, touch.y, true, 300.0f, 0.0f, 0xffffffffu);
}

void CSceneTactic::GuiEvent_OnBtnUseClick(CKernel* kernel, CElement* sender, CSceneBase* scene) {
    auto* dialog = static_cast<CSceneTactic*>(scene);
    CBattleGameController* controller = GameController(kernel);
    const int id = sender != nullptr ? sender->GetTag() : 0;
    if (id <= 0 || controller == nullptr || dialog->m_faction == nullptr) return;
    // Taken before the push, because the command spends the mana and AnimateBar needs the old
    // amount as its start.
    dialog->m_manaBefore = dialog->m_faction->GetMana();
    // Ownership of the command passes to the controller. The dialog refreshes through
    // OnFinishCommand and not here.
    controller->PushCommand(std::make_unique<CBattleApplyTacticCommand>(*controller, id));
}

// The event reports finished commands of different types, so the type is compared first and others
// are ignored. The dialog arrives as userData, since this is a static callback.
void CSceneTactic::OnFinishCommand(CKernel* /*kernel*/, const char* /*name*/, void* data, void* userData) {
    const auto* command = static_cast<const IBattleCommand*>(data);
    if (command == nullptr || command->GetType() != CBattleApplyTacticCommand::kType) return;
    auto* dialog = static_cast<CSceneTactic*>(userData);
    dialog->AnimateBar();
    dialog->FillCards();
    dialog->FillButtons();
    dialog->FillIncome();
}
