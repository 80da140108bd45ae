/*
 * Lists the player's generals that have troops as cards, and turns a confirmed card into a queued
 * command for the area given on entry. OnEntry loads the form, BuildTroopGeneralList sorts and
 * groups the records into m_list, and FillTroopGeneralList makes the cards from it; a new sort
 * option repeats that pair. The card buttons carry the general's id as their tag, so handlers,
 * selection and Field work with ids and not with list positions. m_list points at records held by
 * m_records, so the two are emptied and rebuilt together. The battle mode decides who is listed,
 * what a card shows and which command Field pushes.
 */
#include "battle/dialogs/CSceneGeneralTroopBattleSelect.h"

#include <algorithm>
#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/GeneralSort.h"
#include "builders/SkeletonBuilders.h"
#include "command/BattleLegionCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/IBattleProfile.h"
#include "data/TroopTables.h"
#include "expedition/ExpeditionSortHint.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;
using namespace BattleDialogs;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr uint32_t kSelectedName = 0xff46bff7u;
constexpr uint32_t kOtherName = 0xffcfe9f1u;

// The cast is unchecked: it holds because Init registers these handlers on this scene, which is
// then the one passed back to them.
CSceneGeneralTroopBattleSelect* Self(CSceneBase* scene) {
    return static_cast<CSceneGeneralTroopBattleSelect*>(scene);
}

// Without a controller the mode reads as campaign, so FillTroopGeneralList then shows neither a
// cost nor a strength.
EGameMode GameModeOf(CKernel* kernel) {
    CBattleGameController* controller = GameController(kernel);
    return controller != nullptr ? controller->GetBattle()->GetMode() : EGameMode::kCampaign;
}

}  // namespace

// Each bound belongs to the band below it: 25 gives the low colour, 26 and 75 the middle one, 76
// the high one.
uint32_t CSceneGeneralTroopBattleSelect::StrengthColour(int percent) {
    if (percent <= 25) return kLowStrengthColour;
    if (percent > 75) return kHighStrengthColour;
    return kMidStrengthColour;
}

// Handlers are bound by element name and not to one element, so a single registration covers that
// button on the cards added later.
bool CSceneGeneralTroopBattleSelect::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_general_head", &CSceneGeneralTroopBattleSelect::OnHeadClick);
    RegisterGuiEvent(kClick, "btn_general_info", &CSceneGeneralTroopBattleSelect::OnInfoClick);
    RegisterGuiEvent(kClick, "btn_general_recruit", &CSceneGeneralTroopBattleSelect::OnRecruitClick);
    RegisterGuiEvent(kClick, "btn_general_sort_option", [](CKernel*, CElement*, CSceneBase* scene) {
        ToggleGeneralSortDropdown(scene->GetForm());
    });
    RegisterGuiEvent(kClick, "btn_general_sort_option_close", [](CKernel*, CElement*, CSceneBase* scene) {
        CloseGeneralSortDropdown(scene->GetForm());
    });
    RegisterGuiEvent(kClick, "btn_general_sort_option_item",
                     &CSceneGeneralTroopBattleSelect::OnSortItemClick);
    return true;
}

bool CSceneGeneralTroopBattleSelect::Exit(CKernel* /*kernel*/) { return true; }

// Fails only when the form cannot be loaded. The sort option has to be read before the list is
// built, since BuildTroopGeneralList sorts by m_sortOption.
bool CSceneGeneralTroopBattleSelect::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_general_troop_battle_select", true)) return false;
    // Empties the repeater at once, because the return for missing arguments below comes before
    // FillTroopGeneralList would do it.
    if (auto* cards = FindChild<CRepeater>(m_form, "rpt_generals")) cards->SetItemCount(0, true);
    CBattleGameController* controller = GameController(m_kernel);
    CBattleInfo* battle = controller != nullptr ? controller->GetBattle() : nullptr;
    m_sortOption = RememberedSortOption(battle);
    FillGeneralSortOptions(m_form, m_sortOption);
    SetVisibleOf(m_form, "gbox_general_num", false);
    const CBattleFactionInfo* player = PlayerFaction(m_kernel);
    // Outside an expedition the counter shows locked generals against the faction's maximum: 3
    // locked with a maximum of 10 reads "3/10". In an expedition, or without a battle or player
    // faction, it stays hidden.
    if (battle != nullptr && battle->GetMode() != EGameMode::kExpedition && player != nullptr) {
        const auto& generals = player->GetGeneralList();
        const auto placed = std::count_if(generals.begin(), generals.end(), [](const auto& general) {
            return general != nullptr && general->Locked;
        });
        SetVisibleOf(m_form, "gbox_general_num", true);
        SetRawText(FindElement("lbl_generals"),
                   Format("%d/%d", static_cast<int>(placed), player->GetMaxGenerals()));
    }
    // An entry without arguments still succeeds, but with no area and no cards. A null area
    // pointer gets as far as building m_list, then FillTroopGeneralList returns before making
    // cards.
    if (arguments.GetCount() < 1) return true;
    m_area = static_cast<CBattleAreaInfo*>(arguments.GetPointer(0));
    BuildTroopGeneralList();
    FillTroopGeneralList();
    return true;
}

// The lock flag belongs to the faction's own record, so the displayed record is first traced back
// to its source. One without a source counts as not placed.
bool CSceneGeneralTroopBattleSelect::IsPlaced(const CBankGeneralInfo& general) const {
    const CBattleFactionInfo::SGeneral* source = m_records.SourceOf(&general);
    return source != nullptr && source->Locked;
}

// Both containers are cleared before the first check, so an early return leaves an empty list and
// no pointer to a dropped record.
void CSceneGeneralTroopBattleSelect::BuildTroopGeneralList() {
    m_list.clear();
    m_records.Clear();
    CBattleGameController* controller = GameController(m_kernel);
    const CBattleFactionInfo* player = PlayerFaction(m_kernel);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (controller == nullptr || player == nullptr || data == nullptr) return;
    std::vector<CBankGeneralInfo*> sorted;
    for (const auto& general : player->GetGeneralList()) {
        // Generals without a troop id cannot form a legion here and are left out, as are empty
        // entries.
        if (general == nullptr || general->Args.troopids_size() == 0) continue;
        if (CBankGeneralInfo* record = m_records.Add(*data, *general)) sorted.push_back(record);
    }
    int element = 0;
    int hint = 0;
    // The element is used only when the hint call succeeds; otherwise the ordinary sort runs and
    // element keeps its unused 0.
    if (GetExpeditionSortHint(m_kernel, element, hint))
        SortBattleGenerals(sorted, m_sortOption, element);
    else
        SortGenerals(sorted, m_sortOption, false, true);
    const EGameMode mode = controller->GetBattle()->GetMode();
    std::vector<CBankGeneralInfo*> free;
    std::vector<CBankGeneralInfo*> placed;
    std::vector<CBankGeneralInfo*> fallen;
    // Splits the sorted records into groups; push_back keeps the sort order inside each one. In an
    // expedition a general with no strength entry is dropped, placed or not. Example: sorted A, B,
    // C, D with B placed and C fallen ends up as A, D, B, C.
    for (CBankGeneralInfo* general : sorted) {
        if (IsPlaced(*general)) {
            if (mode == EGameMode::kExpedition) {
                float rate = 0.0f;
                if (!FindExpeditionStrength(m_kernel, general->GetGeneralId(), rate)) continue;
            }
            placed.push_back(general);
            continue;
        }
        if (mode == EGameMode::kExpedition) {
            float rate = 0.0f;
            // A strength of exactly kAliveStrength counts as fallen. CanField uses the same strict
            // comparison, so the generals in the last group cannot be fielded.
            if (!FindExpeditionStrength(m_kernel, general->GetGeneralId(), rate)) continue;
            (rate > kAliveStrength ? free : fallen).push_back(general);
            continue;
        }
        free.push_back(general);
    }
    // In a rogue battle the stage's designated general moves to the head of the free group, and
    // the others keep their order: ids 5, 8, 3 with 3 designated become 3, 5, 8. An id of 0 stands
    // for none, and a designated general already placed stays among the placed.
    if (mode == EGameMode::kRogue) {
        const IBattleProfile* profile = controller->GetProfile();
        const int hero = profile != nullptr
                             ? profile->GetRogueDesignatedGeneral(controller->GetBattle()->GetRefStageId())
                             : 0;
        const auto found = std::find_if(free.begin(), free.end(), [hero](const CBankGeneralInfo* g) {
            return g->GetGeneralId() == hero;
        });
        if (hero != 0 && found != free.end()) std::rotate(free.begin(), found, found + 1);
    }
    // The order of the groups here is the order of the cards: free first, then placed, then
    // fallen.
    for (const auto* group : {&free, &placed, &fallen})
        m_list.insert(m_list.end(), group->begin(), group->end());
}

// Turns m_list into cards without changing it. If the repeater, player faction, area or data is
// missing, it returns before touching the cards.
void CSceneGeneralTroopBattleSelect::FillTroopGeneralList() {
    auto* cards = FindChild<CRepeater>(m_form, "rpt_generals");
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (cards == nullptr || PlayerFaction(m_kernel) == nullptr || m_area == nullptr || data == nullptr)
        return;
    // AddItems appends, so the old cards must go first or a new sort would add a second set behind
    // them.
    cards->SetItemCount(0, true);
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_generals"))) {
        viewer->ScrollToStart(0, true);
        viewer->ScrollToStart(1, true);
    }
    const EGameMode mode = GameModeOf(m_kernel);
    const auto& troops = GetDataTable<STroopTable>(*data).Map;
    for (const CBankGeneralInfo* general : m_list) {
        const SGeneralSetting* setting = general->GetSetting();
        // A general without a setting stays in m_list but gets no card, so a card's index may
        // differ from its general's index. This is why the cards are matched by tag.
        CElement* card = setting != nullptr ? cards->AddItems(1) : nullptr;
        if (card == nullptr) continue;
        SetImageOf(card, "img_general_quality", Format("ui_bg_general_quality_%d.png", setting->Quality));
        SetGeneralNameLabel(FindChild(card, "lbl_name"), general);
        ShowGeneralBody(m_kernel, card, general, nullptr);
        SetImageOf(card, "img_fav", "ui_ico_fav_1.png");
        SetVisibleOf(card, "img_fav", general->IsPriority());
        SetVisibleOf(card, "img_ele", setting->RuneType > 0);
        if (setting->RuneType > 0)
            SetImageOf(card, "img_ele", Format("ui_ico_element_big_%d.png", setting->RuneType));
        // The same id goes on all three buttons: the click handlers read it from their sender, and
        // UpdateTroopSelection reads it from the head to tell which card it has.
        if (CElement* head = FindChild(card, "btn_general_head")) head->SetTag(setting->Id);
        if (CElement* info = FindChild(card, "btn_general_info")) info->SetTag(setting->Id);
        if (CElement* recruit = FindChild(card, "btn_general_recruit")) recruit->SetTag(setting->Id);
        // Hidden on every new card; UpdateTroopSelection shows it on the selected one.
        SetVisibleOf(card, "btn_general_recruit", false);
        const bool placed = IsPlaced(*general);
        SetVisibleOf(card, "img_used", placed);
        SetVisibleOf(card, "gbox_hp", false);
        if (mode != EGameMode::kConquest) {
            SetVisibleOf(card, "gbox_cost", false);
            float rate = 0.0f;
            // Strength is shown for generals not yet placed, fallen ones included. The cast drops
            // the fraction before the colour is chosen: a rate of 0.756 reads 75% and gets the
            // middle colour, not the high one.
            if (mode == EGameMode::kExpedition && !placed &&
                FindExpeditionStrength(m_kernel, setting->Id, rate)) {
                const int percent = static_cast<int>(rate * 100.0f);
                SetVisibleOf(card, "gbox_hp", true);
                CElement* value = FindChild(card, "lbl_hp_value");
                SetRawText(value, Format("%d%%", percent));
                SetLabelColour(value, StrengthColour(percent));
            }
        } else {
            FillCost(card, *general);
        }
        const std::vector<int>& ids = general->GetTroopIds();
        // A general with a single troop id gets 0 for the second slot. An id the troop table lacks
        // hides the slot's box and loads no skeleton, so the box never shows an empty frame.
        for (int slot = 0; slot < 2; ++slot) {
            CElement* box = FindChild(card, Format("gbox_troop_card_%d", slot).c_str());
            auto* skeleton = box != nullptr ? FindChild<CSkeletonAnimation>(box, "skel_animation") : nullptr;
            const int troopId = slot < static_cast<int>(ids.size()) ? ids[slot] : 0;
            const auto troop = troops.find(troopId);
            if (box != nullptr) box->SetVisible(troop != troops.end());
            if (skeleton != nullptr && troop != troops.end())
                LoadTroopSkeleton(m_kernel, skeleton, troop->second, "", 0, nullptr, 1.0f);
        }
    }
}

// Hides the cost box first and shows it again only if a row was added, so a placed general, or one
// that costs nothing, has no box.
void CSceneGeneralTroopBattleSelect::FillCost(CElement* card, const CBankGeneralInfo& general) {
    const CBattleFactionInfo::SGeneral* source = m_records.SourceOf(&general);
    CBattleGameController* controller = GameController(m_kernel);
    const CBattleFactionInfo* player = PlayerFaction(m_kernel);
    auto* rows = FindChild<CRepeater>(card, "rpt_cost_value");
    SetVisibleOf(card, "gbox_cost", false);
    if (IsPlaced(general) || source == nullptr || controller == nullptr || player == nullptr ||
        rows == nullptr)
        return;
    rows->SetItemCount(0, true);
    SRecruitCost cost;
    controller->GetGeneralRecruitCost(m_area, *source, cost);
    const struct {
        const char* icon;
        int amount;
        int held;
    } parts[] = {{"ui_ico_coin.png", cost.coin, player->GetCoin()},
                 {"ui_ico_tech.png", cost.tech, player->GetTech()},
                 {"ui_ico_food.png", cost.food, player->GetFood()}};
    bool added = false;
    // Resources with an amount of 0 or less get no row. Example: a cost of 200 coin, 0 tech and 50
    // food against 150 coin and 60 food held gives two rows, coin in the short colour and food in
    // the held one.
    for (const auto& part : parts) {
        if (part.amount <= 0) continue;
        CElement* row = rows->AddItems(1);
        if (row == nullptr) continue;
        SetImageOf(row, "img_cost_item_icon", part.icon);
        CElement* value = FindChild(row, "lbl_cost_item_value");
        SetRawText(value, Format("%d", part.amount));
        SetLabelColour(value, part.held >= part.amount ? kCostHeldColour : kCostShortColour);
        added = true;
    }
    SetVisibleOf(card, "gbox_cost", added);
}

// The checks common to all modes come first: the faction still has the general, it is not locked
// and the general cap is not reached. Then an expedition asks for strength and a conquest for
// resources; other modes add nothing.
bool CSceneGeneralTroopBattleSelect::CanField(const CBankGeneralInfo& general) const {
    const CBattleFactionInfo* player = PlayerFaction(m_kernel);
    CBattleGameController* controller = GameController(m_kernel);
    const CBattleFactionInfo::SGeneral* source = m_records.SourceOf(&general);
    if (player == nullptr || controller == nullptr || source == nullptr ||
        player->FindGeneral(general.GetGeneralId()) == nullptr || source->Locked ||
        player->IsGeneralCountFull())
        return false;
    const EGameMode mode = controller->GetBattle()->GetMode();
    if (mode == EGameMode::kExpedition) {
        float rate = 0.0f;
        return FindExpeditionStrength(m_kernel, general.GetGeneralId(), rate) && rate > kAliveStrength;
    }
    // The price is asked for again, not taken from the card, and compared with what the faction
    // holds at this moment. Holding exactly the price is enough.
    if (mode == EGameMode::kConquest) {
        SRecruitCost cost;
        controller->GetGeneralRecruitCost(m_area, *source, cost);
        return player->GetCoin() >= cost.coin && player->GetTech() >= cost.tech &&
               player->GetFood() >= cost.food;
    }
    return true;
}

// With nothing selected it returns before touching a card, so the cards keep the state
// FillTroopGeneralList gave them, with the recruit button hidden.
void CSceneGeneralTroopBattleSelect::UpdateTroopSelection() {
    auto* cards = FindChild<CRepeater>(m_form, "rpt_generals");
    if (m_selectedGeneral <= 0 || m_list.empty() || cards == nullptr) return;
    for (int i = 0; i < cards->GetItemCount(); ++i) {
        CElement* card = cards->GetItem(i);
        const CElement* head = FindChild(card, "btn_general_head");
        // A card without a head button gets id 0, which cannot match because the selected id is
        // above 0 here.
        const int id = head != nullptr ? head->GetTag() : 0;
        const bool selected = id == m_selectedGeneral;
        CElement* recruit = FindChild(card, "btn_general_recruit");
        if (recruit != nullptr) {
            recruit->SetVisible(selected);
            if (selected) {
                const auto found =
                    std::find_if(m_list.begin(), m_list.end(),
                                 [id](const CBankGeneralInfo* g) { return g->GetGeneralId() == id; });
                // The selected card shows its button even when the general cannot be fielded; the
                // button is then disabled instead of hidden.
                recruit->SetEnable(found != m_list.end() && CanField(**found));
            }
        }
        SetLabelColour(FindChild(card, "lbl_name"), selected ? kSelectedName : kOtherName);
    }
}

// Ignores the id already selected, so a second click on the same card neither deselects it nor
// refreshes its button.
void CSceneGeneralTroopBattleSelect::Select(int generalId) {
    if (generalId < 1 || generalId == m_selectedGeneral) return;
    m_selectedGeneral = generalId;
    UpdateTroopSelection();
}

// Checks only the id, area and controller; cap, strength and price are judged by CanField, which
// sets the button's enabled state. The command is queued, not carried out here, and the popup
// closes in either mode.
void CSceneGeneralTroopBattleSelect::Field(int generalId) {
    CBattleGameController* controller = GameController(m_kernel);
    if (generalId < 1 || m_area == nullptr || controller == nullptr) return;
    if (controller->GetBattle()->GetMode() == EGameMode::kConquest)
        controller->PushCommand(
            std::make_unique<CBattleRecruitLegionCommand>(*controller, m_area, generalId));
    else
        controller->PushCommand(
            std::make_unique<CBattleEmbattleLegionCommand>(*controller, m_area, generalId));
    CloseSelf(this);
}

// An option outside 0 to kGeneralSortOptionCount - 1 is ignored. Picking the current one just
// closes the dropdown, without rebuilding the cards.
void CSceneGeneralTroopBattleSelect::ChooseSortOption(int option) {
    if (option < 0 || option >= kGeneralSortOptionCount) return;
    CloseGeneralSortDropdown(m_form);
    if (option == m_sortOption) return;
    m_sortOption = option;
    SetGeneralSortIcon(FindElement("btn_general_sort_option"), option);
    // Handing the option to the battle lets it outlast this popup; OnEntry asks the battle for it
    // through RememberedSortOption.
    if (CBattleGameController* controller = GameController(m_kernel))
        controller->GetBattle()->SetGeneralSortOption(option);
    BuildTroopGeneralList();
    FillTroopGeneralList();
    // The new cards start unselected, so the old id must go too: Select ignores an id that is
    // already current, and a click on the same general would otherwise do nothing.
    m_selectedGeneral = 0;
    UpdateTroopSelection();
}

void CSceneGeneralTroopBattleSelect::OnHeadClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->Select(sender->GetTag());
}

void CSceneGeneralTroopBattleSelect::OnRecruitClick(CKernel* /*kernel*/, CElement* sender,
                                                    CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->Field(sender->GetTag());
}

void CSceneGeneralTroopBattleSelect::OnSortItemClick(CKernel* /*kernel*/, CElement* sender,
                                                     CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->ChooseSortOption(sender->GetTag());
}

// Passes on the faction's own record, looked up by id, and not the one held by m_records, so the
// info scene does not depend on this list being kept. The leading 2 goes with this record type;
// the legion popup opens the same scene with 3 and a CBattleGeneralInfo.
void CSceneGeneralTroopBattleSelect::OnInfoClick(CKernel* kernel, CElement* sender, CSceneBase* scene) {
    CBattleFactionInfo* player = PlayerFaction(kernel);
    ISceneManager* manager = scene->GetSceneManager();
    const int id = sender != nullptr ? sender->GetTag() : 0;
    CBattleFactionInfo::SGeneral* record = player != nullptr && id > 0 ? player->FindGeneral(id) : nullptr;
    if (record == nullptr || manager == nullptr) return;
    CVarSet arguments;
    CVarSet::AddInt(arguments, 2);
    CVarSet::AddPointer(arguments, record);
    manager->OpenScene("SceneGeneralBattleInfo", arguments);
}
