/*
 * Lists the troops that can be hired on one area, lets the player pick a troop and a size, and
 * pushes the matching command on confirmation. OnEntry turns the controller's troop sums into
 * sorted rows, builds one list item per row and selects the first. The selected troop id and the
 * size stored per troop drive everything afterwards: a tap changes one of them, then ShowSelected
 * redraws the cards and RefreshCost recomputes properties, prices and the state of the confirm
 * button. While a size change is animated, m_animating blocks further taps until the last callback
 * clears it.
 */
#include "battle/dialogs/CSceneLegionMercenary.h"

#include <algorithm>
#include <memory>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "builders/TroopBuilders.h"
#include "command/BattleLegionCommands.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"
#include "widgets/CScrollViewer.h"

using namespace PublicMethod;
using namespace BattleDialogs;

namespace {

// These numbers choose the action class the manager creates. Fade and Call downcast the result
// without a check, so a number and its cast must change together.
constexpr int kFadeAction = 6;
constexpr int kDelayAction = 12;
constexpr int kCallAction = 36;

// The resting places of the three size cards, front first.
constexpr float kCardPlaces[3][2] = {{0.0f, 0.0f}, {8.0f, -8.0f}, {16.0f, -16.0f}};
// The order the cards come to the front in, leaving the new size's card on top.
constexpr int kFrontOrder[3][3] = {{2, 1, 0}, {0, 2, 1}, {1, 0, 2}};

// One matching column is enough. Such troops show no size icon on their cards, and one that heads
// the list also switches the fill text of the form.
bool IsSpecial(const STroopSetting& troop) { return troop.TypeA == 3 || troop.TypeB == 3; }

// The index is zero-based, so size n lives on card n - 1.
CElement* Card(const CElement* item, int index) {
    return FindChild(item, Format("gbox_troop_card_%d", index).c_str());
}

// Opacity runs from one value to the other. The delta is worked out here, so it must follow any
// change to the two ends: 255 to 1 gives -254.
CUIAction* Fade(CGUIActionManager& actions, int from, int to, float seconds) {
    auto* fade = static_cast<CUIFade*>(actions.CreateAction(kFadeAction));
    fade->Prepare(seconds);
    fade->from = from;
    fade->to = to;
    fade->delta = to - from;
    return fade;
}

CUIAction* Delay(CGUIActionManager& actions, float seconds) {
    CUIAction* delay = actions.CreateAction(kDelayAction);
    delay->Prepare(seconds);
    return delay;
}

CUIAction* Call(CGUIActionManager& actions, std::function<void()> callback) {
    auto* call = static_cast<CUICallFunc*>(actions.CreateAction(kCallAction));
    call->callback = std::move(callback);
    return call;
}

// The steps run in the order given, which AnimateSize relies on to restack the cards between two
// moves.
CUIAction* Sequence(CGUIActionManager& actions, std::initializer_list<CUIAction*> steps) {
    CVarSet list;
    for (CUIAction* step : steps) CVarSet::AddPointer(list, step);
    return actions.CreateSequence(list);
}

}  // namespace

bool CSceneLegionMercenary::Init(CKernel* /*kernel*/) {
    const int click = SGuiEventRecord::kEventClick;
    RegisterGuiEvent(click, "btn_troop", &CSceneLegionMercenary::GuiEvent_OnBtnTroopClick);
    RegisterGuiEvent(click, "btn_prop_tips", &CSceneLegionMercenary::GuiEvent_OnBtnPropTipsClick);
    RegisterGuiEvent(click, "btn_general_info", &CSceneLegionMercenary::GuiEvent_OnBtnGeneralInfoClick);
    RegisterGuiEvent(click, "btn_attr", &CSceneLegionMercenary::GuiEvent_OnBtnAttrClick);
    RegisterGuiEvent(click, "btn_ok", &CSceneLegionMercenary::GuiEvent_OnBtnOkClick);
    return true;
}

bool CSceneLegionMercenary::Exit(CKernel* /*kernel*/) { return true; }

// A missing area or building still opens the form, but without rows or a selection, and the
// confirm handler then does nothing because the selected id stays 0.
bool CSceneLegionMercenary::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_legion_mercenary", true)) return false;
    m_form->SetMargin(SGuiEdges{0.0f, 30.0f, 0.0f, 0.0f});
    m_troopList = FindChild<CRepeater>(m_form, "rpt_troops");
    m_troopScroll = FindChild<CScrollViewer>(m_form, "sclv_troops");
    m_area = arguments.GetCount() > 0 ? static_cast<CBattleAreaInfo*>(arguments.GetPointer(0)) : nullptr;
    if (m_area == nullptr || m_area->GetBuilding() == nullptr) return true;
    // Needed before the list is built: the legion decides the title, the level shown on the cards
    // and the mark for troops already in use.
    m_legion = m_area->GetLegion();
    SetTitle(m_legion != nullptr ? "change_troop" : "recruit_troop");
    CBattleGameController* controller = GameController(m_kernel);
    if (controller == nullptr) return true;
    std::vector<SRecruitTroopSum> sums;
    controller->GetRecruitTroopSums(m_area, 1, sums);
    m_rows.clear();
    // A mercenary row costs one unit of troop stock, other rows none. FindRow hands out pointers
    // into m_rows, so the vector must not change while one is held; only this method fills it.
    for (const SRecruitTroopSum& sum : sums) {
        SRow row;
        row.sum = sum;
        row.unitCost = sum.mercenary ? 1 : 0;
        row.lockReason = sum.locked ? 1 : 0;
        m_rows.push_back(row);
    }
    // Free rows before locked ones, mercenaries keeping their lead.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const SRow& a, const SRow& b) { return (a.lockReason == 0) > (b.lockReason == 0); });
    // Each troop starts at size 1 and keeps its own size for as long as the dialog is open, even
    // when another troop is selected.
    m_sizeByTroop.clear();
    for (const SRow& row : m_rows) {
        if (row.sum.troop != nullptr) m_sizeByTroop[row.sum.troop->Id] = 1;
    }
    RebuildList();
    // The front row is a free one if there is any. When all are locked, a locked troop is selected
    // and RefreshCost disables the confirm button.
    if (!m_rows.empty() && m_rows.front().sum.troop != nullptr) {
        m_selectedTroopId = m_rows.front().sum.troop->Id;
        ShowSelected(FindItem(m_selectedTroopId), m_rows.front());
        RefreshCost();
        if (IsSpecial(*m_rows.front().sum.troop))
            SetTextKey(FindChild(m_form, "lbl_fill_troop"), "fill_troop2");
    }
    return true;
}

// An unknown troop gives 0, so callers that turn the size into a card index first raise it to at
// least 1.
int CSceneLegionMercenary::GetSize(int troopId) const {
    const auto found = m_sizeByTroop.find(troopId);
    return found != m_sizeByTroop.end() ? found->second : 0;
}

const CSceneLegionMercenary::SRow* CSceneLegionMercenary::FindRow(int troopId) const {
    for (const SRow& row : m_rows) {
        if (row.sum.troop != nullptr && row.sum.troop->Id == troopId) return &row;
    }
    return nullptr;
}

// Items are found by tag, not by row index, because RebuildList skips rows without a troop and the
// two sequences can then differ.
CRepeaterItem* CSceneLegionMercenary::FindItem(int troopId) const {
    for (int i = 0; m_troopList != nullptr && i < m_troopList->GetItemCount(); ++i) {
        if (m_troopList->GetItem(i)->GetTag() == troopId) return m_troopList->GetItem(i);
    }
    return nullptr;
}

// With a legion present, the level is that of its troop in slot 0, whichever troop is asked about.
// Otherwise the area's extra level applies, or 0 if no faction holds it. The area must not be
// null.
int CSceneLegionMercenary::GetRecruitLevel(const STroopSetting& troop) const {
    if (m_legion != nullptr) {
        const CBattleTroopInfo* land = m_legion->GetTroop(0);
        return land != nullptr ? land->GetLevel() : 0;
    }
    return m_area->GetFaction() != nullptr ? m_area->GetTroopExtraLevel(troop, nullptr) : 0;
}

// Empties the list before refilling it, so repeated calls do not pile up items.
void CSceneLegionMercenary::RebuildList() {
    if (m_troopScroll != nullptr) m_troopScroll->ScrollToStart(0, true);
    if (m_troopList == nullptr) return;
    m_troopList->SetItemCount(0, true);
    for (const SRow& row : m_rows) {
        if (row.sum.troop == nullptr) continue;
        FillItem(m_troopList->AddItems(1), row);
    }
}

// Fills all three size cards at once, so a later size change only has to move, restack and show
// them. The row must have a troop.
void CSceneLegionMercenary::FillItem(CRepeaterItem* item, const SRow& row) {
    if (item == nullptr) return;
    const STroopSetting& troop = *row.sum.troop;
    item->SetTag(troop.Id);
    // The click handler receives the button as its sender, not the item, so the button needs the
    // troop id too.
    if (CElement* button = FindChild(item, "btn_troop")) button->SetTag(troop.Id);
    const int level = GetRecruitLevel(troop);
    const std::string skin = StyleName(m_area->GetFaction());
    const bool locked = row.lockReason != 0;
    SetVisibleOf(item, "img_troop_lock", locked);
    CElement* lock = FindChild(item, "lbl_lock_desc");
    SetRawText(lock, "");
    if (locked) {
        switch (row.lockReason) {
            case 2:
                SetRawText(lock, FormatLocal(m_kernel, "troop_need_chapter", {troop.NeedChapterId}));
                break;
            default:
                SetRawText(lock, FormatLocal(m_kernel,
                                             troop.Category == kShipCategory ? "troop_need_facilitys_3"
                                                                             : "troop_need_facilitys",
                                             {troop.NeedFacilityLevel}));
        }
    }
    SetVisibleOf(item, "gbox_be_used", !locked && m_legion != nullptr && m_legion->HasTroop(troop.Id));
    // Cards are laid out for size 1, the size OnEntry has just stored: card 0 in front with its
    // skeleton visible, the others behind. AnimateSize moves both the places and the skeleton on
    // from here.
    for (int i = 0; i < kMaxSize; ++i) {
        CElement* card = Card(item, i);
        if (card == nullptr) continue;
        FillTroopSizeCard(card, &troop, skin, level, i + 1, nullptr, locked, true);
        card->SetPosition(kCardPlaces[i][0], kCardPlaces[i][1]);
        SetImageOf(card, "img_troop_size",
                   IsSpecial(troop) ? std::string() : Format("ui_ico_troop_size_%d.png", i + 1));
        SetVisibleOf(card, "img_troop_size", !IsSpecial(troop));
        SetVisibleOf(card, "img_lock_mask", locked);
        SetVisibleOf(card, "rpt_troop_skel", i == 0);
    }
    // Reduces the three cards to the single one of the stored size.
    LeaveItem(item, row);
}

// Draws the item in its selected state. The selection frame is used for troops that are not land
// troops, which have only their first card shown.
void CSceneLegionMercenary::ShowSelected(CRepeaterItem* item, const SRow& row) {
    if (item == nullptr) return;
    const bool land = row.sum.troop->Category == kLandCategory;
    SetVisibleOf(item, "gbox_sel", !land);
    // The size cards show all together only while they change places: at rest
    // the chosen size's card stands alone, its size on its corner, so that the
    // same card is not drawn three times over itself with its labels.
    if (land && m_animating) return;
    // A land troop of size 3 shows card 2.
    const int front = land ? std::max(GetSize(row.sum.troop->Id), 1) - 1 : 0;
    for (int i = 0; i < kMaxSize; ++i) {
        if (CElement* card = Card(item, i)) card->SetVisible(i == front);
    }
}

// Takes away the frame but keeps the stored size: a troop left at size 2 goes on showing card 1
// and resumes from there when selected again.
void CSceneLegionMercenary::LeaveItem(CRepeaterItem* item, const SRow& row) {
    if (item == nullptr) return;
    SetVisibleOf(item, "gbox_sel", false);
    const int size = std::max(GetSize(row.sum.troop->Id), 1);
    for (int i = 0; i < kMaxSize; ++i) {
        if (CElement* card = Card(item, i)) card->SetVisible(i == size - 1);
    }
}

// Must run after each change of selection or size, since the panel, the price list and the confirm
// button all follow from those two.
void CSceneLegionMercenary::RefreshCost() {
    const SRow* selected = FindRow(m_selectedTroopId);
    CElement* ok = FindChild(m_form, "btn_ok");
    if (selected == nullptr || m_area == nullptr) return;
    CBattleGameController* controller = GameController(m_kernel);
    // Works on a copy, so the price computed for the current size does not end up in the stored
    // row.
    SRow row = *selected;
    const int size = GetSize(m_selectedTroopId);
    row.sum.cost.unitCost = row.unitCost;
    if (controller != nullptr) controller->GetRecruitCost(m_area, *row.sum.troop, size, row.sum.cost);
    // Enabled first and disabled again at the end if something forbids hiring; without this, one
    // unaffordable choice would keep the button off for later ones.
    if (ok != nullptr) ok->SetEnable(true);

    const STroopSetting* troop = row.sum.troop;
    const int level = GetRecruitLevel(*troop);
    const STroopLevelSetting* levelRow = m_kernel->GetDataSystem() != nullptr
                                             ? GetTroopSetting(*m_kernel->GetDataSystem(), troop->Id, level)
                                             : nullptr;
    const CBattleGeneralInfo* general = m_legion != nullptr ? m_legion->GetGeneralInfo() : nullptr;
    TroopPropertyValues values;
    ComputeTroopProperties(m_kernel, troop, levelRow, values, level, general);
    values.TroopId = troop->Id;
    // The strength computed for one unit is scaled by size: 100 at size 3 shows as 300.
    values.StrengthCurrent *= std::max(size, 1);
    values.StrengthMax *= std::max(size, 1);
    // A ship offered to a standing legion shows the strength of the land troop in slot 0 times the
    // legion's size, replacing the ship's own figures. The other properties remain the ship's.
    if (troop->Category == kShipCategory && m_legion != nullptr && m_legion->GetTroop(0) != nullptr) {
        const CBattleTroopInfo* land = m_legion->GetTroop(0);
        TroopPropertyValues landValues;
        ComputeTroopProperties(m_kernel, land->GetSetting(), land->GetLevelSetting(), landValues,
                               land->GetLevel(), general);
        values.StrengthCurrent = landValues.StrengthCurrent * std::max(m_legion->GetSize(), 1);
        values.StrengthMax = landValues.StrengthMax * std::max(m_legion->GetSize(), 1);
    }
    CElement* panel = FindChild(m_form, "gbox_troop_info");
    FillTroopPropertyRows(m_kernel, panel, values, true);
    FillTroopAttributeIcons(m_kernel, panel, levelRow);

    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    bool covered = true;
    auto* costs = FindChild<CRepeater>(m_form, "rpt_cost");
    if (costs != nullptr) costs->SetItemCount(0, true);
    // Each call adds one price and folds its result into covered, so a single shortage is enough
    // to block hiring. Without a player faction, prices count as covered.
    const auto add = [&](const char* icon, const std::string& text, int cost, int held) {
        const bool enough = faction == nullptr || held >= cost;
        covered = covered && enough;
        AddCostItem(costs, icon, text, enough);
    };
    const SRecruitCost& cost = row.sum.cost;
    if (cost.unitCost > 0) {
        // The conditional yields a temporary map, and binding it to this reference keeps it alive
        // to the end of the block, so the iterator found below stays valid.
        const auto& stock = faction != nullptr ? faction->GetMercenaries() : std::map<int, int>();
        const auto held = stock.find(troop->Id);
        const int units = held != stock.end() ? held->second : 0;
        add("ui_ico_mercenary.png", Format("%d/%d", cost.unitCost, units), cost.unitCost, units);
    }
    if (cost.coin > 0)
        add("ui_ico_coin.png", Format("%d", cost.coin), cost.coin, faction ? faction->GetCoin() : 0);
    if (cost.tech > 0)
        add("ui_ico_tech.png", Format("%d", cost.tech), cost.tech, faction ? faction->GetTech() : 0);
    if (cost.food > 0)
        add("ui_ico_food.png", Format("%d", cost.food), cost.food, faction ? faction->GetFood() : 0);
    // A troop the legion already has cannot be chosen again, even if it is affordable.
    const bool held = m_legion != nullptr && m_legion->HasTroop(troop->Id);
    if (ok != nullptr && (!covered || row.lockReason != 0 || held)) ok->SetEnable(false);
}

// Cycles the cards by one place: the front one rises and fades out, the other two move forward,
// and it returns at the back. Without an action manager or the leaving card it returns before
// setting m_animating, so the caller's ShowSelected shows the new size at once.
void CSceneLegionMercenary::AnimateSize(CRepeaterItem* item, int oldSize, int newSize) {
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    CElement* leaving = Card(item, oldSize - 1);
    if (actions == nullptr || leaving == nullptr) return;
    m_animating = true;
    // The mask and the flag are set together and cleared together in the done callback, so that
    // callback has to end every animation started here.
    SetVisibleOf(m_form, "btn_mask", true);
    // The cards stand in size order behind the leaving one.
    for (int step = 1; step < kMaxSize; ++step) {
        // From size 2, step 1 takes card 2 from (8, -8) to (0, 0), and step 2 takes card 0 from
        // (16, -16) to (8, -8).
        CElement* card = Card(item, (oldSize - 1 + step) % kMaxSize);
        if (card == nullptr) continue;
        card->SetVisible(true);
        Sequence(*actions,
                 {Delay(*actions, 0.2f), MakeMove(*actions, kCardPlaces[step][0], kCardPlaces[step][1],
                                                  kCardPlaces[step - 1][0], kCardPlaces[step - 1][1], 0.1f)})
            ->Run(card);
    }
    // The callbacks run later, when the dialog may be gone. Each one asks this handle first and
    // touches the captured elements only if the dialog still exists.
    const auto alive = [self = GetAliveHandle()]() -> CSceneLegionMercenary* {
        return self.Get<CSceneLegionMercenary>();
    };
    CElement* root = item;
    const auto reorder = [alive, root, newSize, leaving] {
        if (alive() == nullptr) return;
        // The last card brought forward ends on top. Going to size 2 the order is 0, 2, 1, which
        // leaves card 1 in front and the old card 0 at the bottom.
        for (int index : kFrontOrder[newSize - 1]) {
            if (CElement* card = Card(root, index)) {
                if (card->GetParent() != nullptr) card->GetParent()->BringToFront(card);
                SetVisibleOf(card, "rpt_troop_skel", index == newSize - 1);
            }
        }
        // One step of 8 beyond the rearmost place, from where the card slides in to (16, -16).
        leaving->SetPosition(24.0f, -24.0f);
    };
    const auto done = [alive, root] {
        if (CSceneLegionMercenary* dialog = alive()) {
            // Cleared before ShowSelected, which would otherwise return early for a land troop and
            // leave all three cards visible.
            dialog->m_animating = false;
            SetVisibleOf(dialog->m_form, "btn_mask", false);
            if (const SRow* row = dialog->FindRow(root->GetTag()))
                dialog->ShowSelected(static_cast<CRepeaterItem*>(root), *row);
        }
    };
    // Both branches take 0.2 seconds, the same time the other cards wait before they move up.
    CUIAction* leave =
        actions->CreateSpawn(MakeMove(*actions, 0.0f, 0.0f, 0.0f, -40.0f, 0.2f),
                             Sequence(*actions, {Delay(*actions, 0.1f), Fade(*actions, 255, 1, 0.1f)}));
    CUIAction* back = actions->CreateSpawn(Fade(*actions, 1, 255, 0.01f),
                                           MakeMove(*actions, 24.0f, -24.0f, 16.0f, -16.0f, 0.1f));
    // Restacking comes after the fade-out, so the jump to the back happens while the card is
    // almost invisible.
    Sequence(*actions, {leave, Call(*actions, reorder), back, Call(*actions, done)})->Run(leaving);
}

// A tap on another troop only selects it; a tap on the selected one steps its size, provided it is
// an unlocked land troop.
void CSceneLegionMercenary::GuiEvent_OnBtnTroopClick(CKernel* /*kernel*/, CElement* sender,
                                                     CSceneBase* scene) {
    auto* dialog = static_cast<CSceneLegionMercenary*>(scene);
    if (dialog->m_animating || sender == nullptr) return;
    const int troopId = sender->GetTag();
    const SRow* row = dialog->FindRow(troopId);
    if (row == nullptr) return;
    if (troopId != dialog->m_selectedTroopId) {
        if (const SRow* old = dialog->FindRow(dialog->m_selectedTroopId))
            dialog->LeaveItem(dialog->FindItem(old->sum.troop->Id), *old);
        dialog->m_selectedTroopId = troopId;
    } else if (row->lockReason == 0 && row->sum.troop->Category == kLandCategory) {
        const int oldSize = std::max(dialog->GetSize(troopId), 1);
        // With three sizes, 1 gives 2, 2 gives 3, and 3 gives 3 % 3 + 1 = 1.
        const int newSize = oldSize % kMaxSize + 1;
        // Stored before the animation starts, because ShowSelected and RefreshCost read the new
        // size from here.
        dialog->m_sizeByTroop[troopId] = newSize;
        dialog->AnimateSize(dialog->FindItem(troopId), oldSize, newSize);
    }
    dialog->ShowSelected(dialog->FindItem(troopId), *row);
    // The price changes at once and does not wait for the cards to settle.
    dialog->RefreshCost();
}

void CSceneLegionMercenary::GuiEvent_OnBtnPropTipsClick(CKernel* kernel, CElement* sender,
                                                        CSceneBase* scene) {
    if (static_cast<CSceneLegionMercenary*>(scene)->m_animating) return;
    OnElementTipTouched(kernel, sender);
}

// Icons whose tag is not positive carry no attribute to explain and are ignored.
void CSceneLegionMercenary::GuiEvent_OnBtnAttrClick(CKernel* kernel, CElement* sender, CSceneBase* scene) {
    if (static_cast<CSceneLegionMercenary*>(scene)->m_animating || sender == nullptr || sender->GetTag() <= 0)
        return;
    OnTroopAttributeTipTouched(kernel, sender);
}

void CSceneLegionMercenary::GuiEvent_OnBtnGeneralInfoClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                           CSceneBase* scene) {
    auto* dialog = static_cast<CSceneLegionMercenary*>(scene);
    CBattleGeneralInfo* general = dialog->m_legion != nullptr ? dialog->m_legion->GetGeneralInfo() : nullptr;
    ISceneManager* manager = dialog->GetSceneManager();
    if (general == nullptr || general->GetSetting() == nullptr || manager == nullptr) return;
    // The popup takes a battle general as mode 3; a lone pointer would leave it empty.
    CVarSet arguments;
    CVarSet::AddInt(arguments, 3);
    CVarSet::AddPointer(arguments, general);
    manager->OpenScene("SceneGeneralBattleInfo", arguments);
}

// A standing legion gets a ship change, which takes no size; an empty area gets a new legion of
// the chosen size. Locks, prices and troops already in use are not tested here: RefreshCost holds
// those back by disabling the button.
void CSceneLegionMercenary::GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* dialog = static_cast<CSceneLegionMercenary*>(scene);
    CBattleGameController* controller = GameController(kernel);
    const SRow* row = dialog->FindRow(dialog->m_selectedTroopId);
    if (dialog->m_selectedTroopId <= 0 || dialog->m_area == nullptr || controller == nullptr ||
        row == nullptr)
        return;
    if (dialog->m_legion != nullptr) {
        controller->PushCommand(std::make_unique<CBattleChangeShipCommand>(
            *controller, dialog->m_area, dialog->m_selectedTroopId, row->unitCost));
    } else {
        controller->PushCommand(std::make_unique<CBattleCreateLegionCommand>(
            *controller, dialog->m_area, dialog->m_selectedTroopId,
            dialog->GetSize(dialog->m_selectedTroopId), row->unitCost));
    }
    CloseSelf(dialog);
}
