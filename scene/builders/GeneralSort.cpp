/*
 * Orders lists of generals by a chosen option and fills the drop-down that offers the options. One
 * table, indexed by option number, gives the widgets their icons and names and the sorts their key
 * functions. The current choice is held as the tag of the option button, which the highlight
 * compares with the tag of each row. Both sorts split the list into blocks, sort each block and
 * join them again, so an option never moves a general across a block border. A separate lookup
 * finds the hero's legion in a rogue battle.
 */
#include "builders/GeneralSort.h"

#include <algorithm>
#include <vector>

#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEntityRogue.h"
#include "widgets/CButton.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace PublicMethod {

namespace {

// Binds the property index at compile time, so each index yields a plain function pointer that
// fits the table's key type.
template <int Index>
int Property(const CBankGeneralInfo& general, bool /*powerBonus*/) {
    return general.GetProperty(Index);
}

template <int Type>
int TroopType(const CBankGeneralInfo& general, bool /*powerBonus*/) {
    return general.GetTroopTypeValue(Type);
}

int TitleLevel(const CBankGeneralInfo& general, bool /*powerBonus*/) { return general.GetTitleLevel(); }

// The one key that heeds the flag: a power of 500 with a bonus of 40 compares as 540 with it and
// as 500 without.
int AttackPower(const CBankGeneralInfo& general, bool powerBonus) {
    return general.GetAttackPower() + (powerBonus ? general.GetAttackPowerBonus() : 0);
}

int RankLevel(const CBankGeneralInfo& general, bool /*powerBonus*/) { return general.GetRankLevel(); }

}  // namespace

// The row order is a contract: the position is the option number kept in button tags, passed to
// the sorts and returned by GetExpeditionSortOption. Quality sits at 8 with a null key, which
// SortBlock handles apart, and the default 12 is attack power.
const SGeneralSortOption kGeneralSortOptions[kGeneralSortOptionCount] = {
    {"ui_ico_general_ability_1.png", "ability_name_1", Property<1>},
    {"ui_ico_troop_type_1.png", "troop_type_1", TroopType<1>},
    {"ui_ico_general_ability_2.png", "ability_name_2", Property<2>},
    {"ui_ico_troop_type_2.png", "troop_type_2", TroopType<2>},
    {"ui_ico_general_ability_3.png", "ability_name_3", Property<3>},
    {"ui_ico_troop_type_3.png", "troop_type_3", TroopType<3>},
    {"ui_ico_general_ability_4.png", "ability_name_4", Property<4>},
    {"ui_ico_troop_type_4.png", "troop_type_4", TroopType<4>},
    {"ui_ico_general_quality.png", "quality", nullptr},
    {"ui_ico_troop_type_5.png", "troop_type_5", TroopType<5>},
    {"ui_ico_general_title.png", "general_title_name", TitleLevel},
    {"ui_ico_troop_type_6.png", "troop_type_6", TroopType<6>},
    {"ui_ico_general_attackpower.png", "attack_power", AttackPower},
    {"ui_ico_general_rank.png", "general_info_tab_2", RankLevel},
};

namespace {

constexpr uint32_t kSelectedColour = 0xff040404u;
constexpr uint32_t kOtherColour = 0xffe4e4e4u;

// The display setting goes before the general's own; with neither the quality counts as 0.
int LookQuality(const CBankGeneralInfo& general) {
    const SGeneralSetting* look =
        general.GetDisplaySetting() != nullptr ? general.GetDisplaySetting() : general.GetSetting();
    return look != nullptr ? look->Quality : 0;
}

// Unlike LookQuality this ignores the display setting, so the quality order follows the general's
// own row.
int BaseQuality(const CBankGeneralInfo& general) {
    return general.GetSetting() != nullptr ? general.GetSetting()->Quality : 0;
}

void SortBlock(std::vector<CBankGeneralInfo*>& block, int option, bool powerBonus) {
    if (option < 0 || option >= kGeneralSortOptionCount) return;
    const auto key = kGeneralSortOptions[option].key;
    if (key == nullptr) {
        std::sort(block.begin(), block.end(), [](const CBankGeneralInfo* a, const CBankGeneralInfo* b) {
            if (BaseQuality(*a) != BaseQuality(*b)) return BaseQuality(*a) > BaseQuality(*b);
            // Equal qualities fall back to the lower base id, which keeps the order repeatable.
            return a->GetBaseId() < b->GetBaseId();
        });
        return;
    }
    std::sort(block.begin(), block.end(),
              [key, powerBonus](const CBankGeneralInfo* a, const CBankGeneralInfo* b) {
                  const int ka = key(*a, powerBonus);
                  const int kb = key(*b, powerBonus);
                  if (ka != kb) return ka > kb;
                  // Two generals with a key of 300 are ordered by displayed quality. If that ties
                  // too, their order is unspecified, because std::sort is not stable.
                  return LookQuality(*a) > LookQuality(*b);
              });
}

// Gives 0 for an inactive element or a missing setting, so a preferred element of 0 gathers those
// generals at the front.
int ActiveElement(const CBankGeneralInfo& general) {
    const SGeneralSetting* look =
        general.GetDisplaySetting() != nullptr ? general.GetDisplaySetting() : general.GetSetting();
    return general.IsElementActive() && look != nullptr ? look->RuneType : 0;
}

void Append(std::vector<CBankGeneralInfo*>& out, const std::vector<CBankGeneralInfo*>& block) {
    out.insert(out.end(), block.begin(), block.end());
}

}  // namespace

void SetGeneralSortIcon(CElement* button, int option) {
    if (button == nullptr || option < 0 || option >= kGeneralSortOptionCount) return;
    button->SetTag(option);
    SetImageOf(button, "img_option_cur_item_icon", kGeneralSortOptions[option].icon);
}

void FillGeneralSortOptions(CElement* panel, int option) {
    if (panel == nullptr) return;
    // An option outside 0 to 13 shows as the default 12, while SortBlock leaves the list unsorted
    // for the same value.
    const int current = option >= kGeneralSortOptionCount || option < 0 ? kGeneralSortDefault : option;
    SetGeneralSortIcon(FindChild(panel, "btn_general_sort_option"), current);
    auto* list = FindChild<CRepeater>(panel, "rpt_general_sort_option");
    if (list == nullptr) return;
    list->SetItemCount(kGeneralSortOptionCount, true);
    for (int i = 0; i < kGeneralSortOptionCount; ++i) {
        CElement* item = list->GetItem(i);
        SetImageOf(item, "img_option_item_icon", kGeneralSortOptions[i].icon);
        SetTextKey(FindChild(item, "lbl_option_item_name"), kGeneralSortOptions[i].nameKey);
        if (CElement* button = FindChild(item, "btn_general_sort_option_item")) button->SetTag(i);
    }
}

// Takes the choice from the button's tag and not from a parameter, so SetGeneralSortIcon has to
// run before this.
void HighlightGeneralSortOption(CElement* panel) {
    const CElement* current = FindChild(panel, "btn_general_sort_option");
    auto* list = FindChild<CRepeater>(panel, "rpt_general_sort_option");
    if (current == nullptr || list == nullptr) return;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        CElement* item = list->GetItem(i);
        CElement* button = FindChild(item, "btn_general_sort_option_item");
        const bool selected = button != nullptr && button->GetTag() == current->GetTag();
        SetVisibleOf(item, "img_option_item_sel", selected);
        SetImageName(button, selected ? "ui_pnl_tips_2.png" : "ui_pnl_tips_1.png");
        if (CElement* name = FindChild(item, "lbl_option_item_name"))
            name->SetColor(selected ? kSelectedColour : kOtherColour);
    }
}

void CloseGeneralSortDropdown(CElement* root) { SetVisibleOf(root, "gbox_general_sort_option", false); }

void ToggleGeneralSortDropdown(CElement* root) {
    CElement* dropdown = FindChild(root, "gbox_general_sort_option");
    if (dropdown == nullptr) return;
    if (dropdown->IsVisible()) {
        dropdown->SetVisible(false);
        return;
    }
    dropdown->SetVisible(true);
    // The parent is passed because the highlight needs one panel that holds both the option button
    // and the list. Doing it at each opening picks up a choice made while the list was closed.
    HighlightGeneralSortOption(dropdown->GetParent());
}

void SortGenerals(std::vector<CBankGeneralInfo*>& generals, int option, bool powerBonus, bool groupByTitle) {
    std::vector<CBankGeneralInfo*> blocks[4];
    for (CBankGeneralInfo* general : generals) {
        if (general == nullptr) continue;
        const bool upgrade = groupByTitle && general->CanUpgradeTitle();
        // An upgradable general without priority goes to 0 + 1 = 1, a priority one that cannot
        // upgrade to 2 + 0 = 2. Without grouping, blocks 0 and 1 stay empty.
        blocks[(upgrade ? 0 : 2) + (general->IsPriority() ? 0 : 1)].push_back(general);
    }
    // The blocks hold the pointers by now. Null entries were skipped, so the list can come back
    // shorter.
    generals.clear();
    for (auto& block : blocks) {
        SortBlock(block, option, powerBonus);
        Append(generals, block);
    }
}

void SortBattleGenerals(std::vector<CBankGeneralInfo*>& generals, int option, int preferredElement) {
    std::vector<CBankGeneralInfo*> blocks[2];
    for (CBankGeneralInfo* general : generals) {
        if (general != nullptr) blocks[general->IsPriority() ? 0 : 1].push_back(general);
    }
    generals.clear();
    for (auto& block : blocks) {
        SortBlock(block, option, false);
        // Has to follow the sort: the stable partition keeps the option's order within both
        // halves, whereas sorting afterwards would mix the elements again.
        std::stable_partition(block.begin(), block.end(), [preferredElement](const CBankGeneralInfo* g) {
            return ActiveElement(*g) == preferredElement;
        });
        Append(generals, block);
    }
}

// Element 2 gives option 1 and element 4 gives 3. Element 0 gives -1, which is out of range for
// the table.
int GetExpeditionSortOption(int element) { return element == 1 ? 5 : element - 1; }

CBattleLegionInfo* FindRogueHeroGeneral(CKernel* kernel, const CBattleInfo* battle) {
    if (kernel == nullptr || battle == nullptr || battle->GetMode() != EGameMode::kRogue) return nullptr;
    const auto* rogue = dynamic_cast<const CEntityRogue*>(kernel->GetEntity(CEntityRogue::kName));
    const int hero = rogue != nullptr ? rogue->GetStageHero(battle->GetRefStageId()) : 0;
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    // A missing entity also leaves the hero at 0, and stopping here keeps 0 from matching a
    // legion's general id.
    if (hero == 0 || player == nullptr) return nullptr;
    std::vector<CBattleLegionInfo*> legions;
    player->GetLegions(&legions);
    for (CBattleLegionInfo* legion : legions) {
        if (legion->GetTroopCount() > 0 && legion->GetGeneralId() == hero) return legion;
    }
    return nullptr;
}

}  // namespace PublicMethod
