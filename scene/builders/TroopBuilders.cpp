/*
 * Turns troop table rows into what the troop screens show: computed property values, property
 * rows, attribute badges, troop cards and tips over them. ComputeTroopProperties fills a
 * TroopPropertyValues that FillTroopPropertyRows then prints, so they run in that order. The card
 * functions share FillCardCommon for the labels and LoadSoldier for the figures, and differ in the
 * soldiers and type icons they add. No state is kept between calls, and a missing kernel or table
 * row ends in a null, a zero or an unfilled widget.
 */
#include "builders/TroopBuilders.h"

#include <algorithm>

#include "CKernel.h"
#include "GameMode.h"
#include "builders/BuilderTools.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TipBuilders.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneTip.h"
#include "profile/CGeneralInfo.h"
#include "profile/CTroopBank.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CRepeater.h"
#include "widgets/CSkeletonAnimation.h"

namespace PublicMethod {

namespace {

// The bag's counter of the troop it grants.
constexpr int kBagTroop = 4;
// Index of the general's ability that lowers the food cost once it is above 50.
constexpr int kFoodProperty = 4;
// Scales layout coordinates to element positions: a figure kept at x 10 is placed at x 30.
constexpr float kFormationSpread = 3.0f;

// Icons by row index; 8 is the strength row of kind-3 troops.
constexpr const char* kPropertyIcons[] = {
    "ui_ico_troop_prop_strength.png",     "ui_ico_troop_prop_attack.png",
    "ui_ico_troop_prop_defence.png",      "ui_ico_troop_prop_critical_percent.png",
    "ui_ico_troop_prop_morale.png",       "ui_ico_troop_prop_cost_food.png",
    "ui_ico_troop_prop_attack_range.png", "ui_ico_troop_prop_mobility.png",
    "ui_ico_troop_prop_strength.png",
};

// Null for a missing kernel or data system as well as for an unknown id, so callers need a single
// test.
const STroopSetting* TroopRow(CKernel* kernel, int troopId) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return nullptr;
    const auto& map = GetDataTable<STroopTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(troopId);
    return found != map.end() ? found->second : nullptr;
}

const SAttributeSetting* AttributeRow(CKernel* kernel, int id) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr || id <= 0) return nullptr;
    const auto& map = GetDataTable<SAttributeTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

// The maximum turns red when it is below the troop's own MaxRange: with a MaxRange of 5 and values
// of 1 and 4 the text is "1-[#A9210C#4]". The comparison needs TroopId; left at 0, the range is
// printed plain.
std::string RangeText(CKernel* kernel, const TroopPropertyValues& values) {
    const STroopSetting* reference = values.TroopId >= 1 ? TroopRow(kernel, values.TroopId) : nullptr;
    const bool reduced = !values.IsKind3 && reference != nullptr && reference->MaxRange > values.RangeMax;
    return reduced ? Format("%d-[#A9210C#%d]", values.RangeMin, values.RangeMax)
                   : Format("%d-%d", values.RangeMin, values.RangeMax);
}

// Name, level and quality of every troop card.
void FillCardCommon(CElement* card, const STroopSetting& troop, int level, bool levelBack) {
    SetTextKey(FindChild(card, "lbl_troop_name"), Format("troop_name_%d", troop.Id));
    SetRawText(FindChild(card, "lbl_troop_level"), Format("Lv%d", level));
    // Level 0 still writes "Lv0" into the label but hides the plate behind it.
    SetVisibleOf(card, "img_troop_level_back", levelBack && level > 0);
    SetImageOf(card, "img_troop_quality", Format("ui_bg_troop_typec_%d.png", troop.TypeC));
    // The same choice as GetTroopDisplayType makes, so a change to one belongs in the other too.
    const int type = troop.TypeA == 3 ? 3 : (troop.TypeB > 0 ? troop.TypeB : troop.TypeA);
    SetImageOf(card, "img_troop_type", type > 0 ? Format("ui_ico_troop_type_%d.png", type) : std::string());
    SetVisibleOf(card, "img_troop_type", type > 0);
}

// A soldier of the card: the troop itself, or for a display index n above 0
// its n-th sub-display troop.
void LoadSoldier(CElement* holder, const STroopSetting& troop, const std::string& skin, int displayIndex,
                 float scale) {
    // The card functions receive no kernel, so the running instance is used here.
    auto* skeleton = FindChild<CSkeletonAnimation>(holder, "skel_animation");
    if (skeleton != nullptr)
        LoadTroopSkeleton(CKernel::PeekInstance(), skeleton, &troop, skin, displayIndex, nullptr, scale);
}

}  // namespace

// The meal grows linearly with the level and shrinks with the general's ability. A null general
// simply means no reduction, and a null troop costs 0.
int GetTroopFoodCost(CKernel* /*kernel*/, const STroopSetting* troop, int level, const CGeneralInfo* general,
                     int gameMode) {
    if (troop == nullptr) return 0;
    int value =
        (GameModeFromInt(gameMode) == EGameMode::kConquest ? troop->MealFoodC : troop->MealFood) * level;
    if (general != nullptr) {
        const int property = general->GetAbility(kFoodProperty);
        // At 50 the divisor would be exactly 100, so the reduction starts without a jump. A value
        // of 200 with an ability of 75 gives 200 * 100 / 125 = 160; multiplying before dividing
        // keeps the fraction until the final truncation.
        if (property > 50) value = value * 100 / (property + 50);
    }
    return value;
}

// A null levelRow means no bonuses, not a failure. A null troop returns before anything is
// written, so out keeps whatever the caller put there.
void ComputeTroopProperties(CKernel* kernel, const STroopSetting* troop, const STroopLevelSetting* levelRow,
                            TroopPropertyValues& out, int level, const CGeneralInfo* general, int gameMode) {
    if (troop == nullptr) return;
    // Exact tenths and fifths: in floating point 2.4 x 100 truncates to 239.
    const long long strength = troop->Strength + (levelRow != nullptr ? levelRow->PlusStrength : 0);
    // The factor is 0.7 * level + 0.3, taken as tenths: strength 100 at level 3 gives 24 * 100 /
    // 10 = 240, and level 1 gives the base strength. Current starts equal to the maximum.
    out.StrengthMax = out.StrengthCurrent = static_cast<int>((7LL * level + 3) * strength / 10);
    const int plusAttack = levelRow != nullptr ? levelRow->PlusAttack : 0;
    int low = troop->MinAttack + plusAttack;
    int high = troop->MaxAttack + plusAttack;
    // From level 2 on, each level adds a fifth of the base: 33 at level 2 becomes 33 * 6 / 5 = 39,
    // truncated. Level 1 would give a factor of 1, and the test keeps level 0 from dropping below
    // the base attack.
    if (level >= 2) {
        low = static_cast<int>(static_cast<long long>(low) * (level + 4) / 5);
        high = static_cast<int>(static_cast<long long>(high) * (level + 4) / 5);
    }
    out.AttackMin = low;
    out.AttackMax = high;
    out.CriticalPercent = troop->CriticalPercent + (levelRow != nullptr ? levelRow->PlusCriticalPercent : 0);
    out.Defence = troop->Defence + (levelRow != nullptr ? levelRow->PlusDefence : 0);
    out.FoodCost = GetTroopFoodCost(kernel, troop, level, general, gameMode);
    out.RangeMin = troop->MinRange;
    out.RangeMax = troop->MaxRange;
    out.Mobility = troop->Mobility;
    out.MoraleCurrent = out.MoraleMax = kTroopMorale;
    // This flag follows Category, while the type icon follows TypeA. It later picks strength row 8
    // and keeps the range text from turning red.
    out.IsKind3 = troop->Category == 3;
}

// Rebuilds the repeater from nothing, so a repeated call does not pile up rows.
void FillTroopPropertyRows(CKernel* kernel, CElement* panel, const TroopPropertyValues& values,
                           bool showAll) {
    auto* rows = FindChild<CRepeater>(panel, "rpt_props");
    if (rows == nullptr) return;
    rows->SetItemCount(0, true);
    // Only the text is capped at 100%; the stored percentage stays as computed.
    const std::string critical =
        values.CriticalPercent > 100 ? std::string("100%") : Format("%d%%", values.CriticalPercent);
    // The third column decides whether a row is worth showing. Strength tests its maximum, so a
    // troop at "0/240" keeps its row, whereas morale tests the current value.
    const struct {
        int index;
        std::string text;
        int test;
    } table[] = {
        {values.IsKind3 ? 8 : 0, Format("%d/%d", values.StrengthCurrent, values.StrengthMax),
         values.StrengthMax},
        {1, Format("%d-%d", values.AttackMin, values.AttackMax), values.AttackMax},
        {2, Format("%d", values.Defence), values.Defence},
        {3, critical, values.CriticalPercent},
        {4, Format("%d/%d", values.MoraleCurrent, values.MoraleMax), values.MoraleCurrent},
        {5, Format("%d", values.FoodCost), values.FoodCost},
        {6, RangeText(kernel, values), values.RangeMax},
        {7, Format("%d", values.Mobility), values.Mobility},
    };
    for (const auto& row : table) {
        if (!showAll && row.test <= 0) continue;
        CElement* item = rows->AddItems(1);
        if (item == nullptr) continue;
        // The index is at once the row's tag, its place in kPropertyIcons and the suffix of its
        // text key, so a new index needs an icon and a "troop_prop_" text as well.
        item->SetTag(row.index);
        SetImageOf(item, "img_item_icon", kPropertyIcons[row.index]);
        SetRawText(FindChild(item, "lbl_item_value"), row.text);
        SetTextKey(FindChild(item, "lbl_item_name"), Format("troop_prop_%d", row.index));
    }
}

bool IsTroopLevelled(CKernel* kernel, int troopId) {
    const CTroopBank* bank = GetTroopBank(kernel);
    return bank != nullptr && bank->GetStoredLevel(troopId) != nullptr;
}

// An unknown attribute leaves the button's earlier images in place.
void FillTroopAttributeIcon(CKernel* kernel, CElement* button, int attributeId) {
    const SAttributeSetting* attribute = AttributeRow(kernel, attributeId);
    if (button == nullptr || attribute == nullptr) return;
    SetImageOf(button, "img_attr_icon_back", Format("ui_ico_troop_attr_back_%d.png", attribute->Level));
    SetImageOf(button, "img_attr_icon", WithPngSuffix(attribute->Icon));
}

void FillTroopAttributeIcons(CKernel* kernel, CElement* panel, const STroopLevelSetting* levelRow) {
    auto* list = FindChild<CRepeater>(panel, "rpt_attrs");
    if (list == nullptr) return;
    // Cleared before the null test, so a troop without a level row loses the badges of the troop
    // shown before it.
    list->SetItemCount(0, true);
    if (levelRow == nullptr) return;
    for (int id : levelRow->AttrIds) {
        const SAttributeSetting* attribute = AttributeRow(kernel, id);
        // A row without an icon is not shown.
        if (attribute == nullptr || attribute->Icon.empty()) continue;
        CElement* button = FindChild(list->AddItems(1), "btn_attr");
        if (button == nullptr) continue;
        // The tag holds the attribute id, not the badge's position, because skipped attributes
        // make the two differ.
        button->SetTag(id);
        FillTroopAttributeIcon(kernel, button, id);
    }
}

// The localised text takes two arguments, the opening colour code and its closing bracket, in that
// order; the text itself decides which words they enclose.
std::string GetAttributeDescText(CKernel* kernel, int attributeId) {
    const std::string text = Localise(kernel, Format("attr_desc_%d", attributeId));
    CVarSet args;
    CVarSet::AddString(args, "[#04D013#");
    CVarSet::AddString(args, "]");
    return FormatWithArgs(text.c_str(), args);
}

int GetTroopDisplayType(CKernel* kernel, int troopId) {
    const STroopSetting* troop = TroopRow(kernel, troopId);
    if (troop == nullptr) return 0;
    if (troop->TypeA == 3) return 3;
    return troop->TypeB > 0 ? troop->TypeB : troop->TypeA;
}

// 0 stands for no row found, including a missing kernel or data system.
int GetOwnedTroopLevel(CKernel* kernel, int troopId) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return 0;
    const STroopLevelSetting* row =
        GetUpgradedTroopSetting(*kernel->GetDataSystem(), GetTroopBank(kernel), troopId);
    return row != nullptr ? row->Level : 0;
}

std::vector<STroopFigure> GetTroopFormation(const STroopSetting& troop, int count) {
    std::vector<STroopFigure> figures;
    if (count <= 0) return figures;
    // LayoutArgs holds the formations one after another, one entry for a single figure, two for
    // the next and so on, so the block for count starts at count * (count - 1) / 2. For count 3
    // that is entry 3, and entries 3, 4 and 5 are read. The operands are widened first so the
    // product is not computed in int.
    const size_t first = static_cast<size_t>(count) * static_cast<size_t>(count - 1) / 2;
    for (int n = 0; n < count; ++n) {
        const size_t at = first + static_cast<size_t>(n);
        // A list that ends inside the block yields just the figures before its end: five entries
        // and count 3 give two figures.
        if (at >= troop.LayoutArgs.size()) break;
        // The table keeps (x, y, scale) as (y, scale, x).
        const auto& kept = troop.LayoutArgs[at];
        figures.push_back({kept[2], kept[0], kept[1], n});
    }
    // Figures with equal y keep their table order. Each one carries its index from before the
    // sort, which is what selects its sub-display troop later.
    std::stable_sort(figures.begin(), figures.end(),
                     [](const STroopFigure& a, const STroopFigure& b) { return a.y < b.y; });
    return figures;
}

void FillTroopTypeIcons(CElement* repeater, int count, const STroopSetting* troop,
                        const STroopSetting* second) {
    auto* icons = dynamic_cast<CRepeater*>(repeater);
    if (icons == nullptr) return;
    icons->SetItemCount(0, true);
    if (troop == nullptr) return;
    // A troop of Category 2 shows the icon of the second troop; without a second one the repeater
    // stays empty.
    const STroopSetting* source = troop->Category == 2 ? second : troop;
    if (source == nullptr) return;
    for (int i = 0; i < count; ++i) {
        SetImageOf(icons->AddItems(1), "img_troop_type_icon", "battleres." + WithPngSuffix(source->Icon));
    }
}

void FillTroopCard(CElement* card, const STroopSetting* troop, const std::string& skin, int level,
                   int typeIcons, const STroopSetting* second, bool levelBack) {
    if (card == nullptr || troop == nullptr) return;
    FillCardCommon(card, *troop, level, levelBack);
    LoadSoldier(card, *troop, skin, 0, 1.0f);
    FillTroopTypeIcons(FindChild(card, "rpt_troop_type_icon"), typeIcons, troop, second);
}

void FillTroopCardBasic(CElement* card, const STroopSetting* troop, const std::string& skin, int level,
                        bool levelBack) {
    if (card == nullptr || troop == nullptr) return;
    FillCardCommon(card, *troop, level, levelBack);
    LoadSoldier(card, *troop, skin, 0, 1.0f);
    // FillCardCommon has already set the type icon, so clearing it has to come after that call.
    SetImageOf(card, "img_troop_type", "");
    SetVisibleOf(card, "img_troop_type", false);
}

void FillTroopFormationCard(CElement* card, const STroopSetting* troop, const std::string& skin,
                            int level, int figures, const STroopSetting* second, bool grey, bool levelBack) {
    if (card == nullptr || troop == nullptr) return;
    FillCardCommon(card, *troop, level, levelBack);
    if (auto* soldiers = FindChild<CRepeater>(card, "rpt_troop_skel")) {
        // Without a layout the figures keep the places the repeater gives them, at scale 1; a
        // negative count is raised to 0.
        if (troop->LayoutArgs.empty()) {
            soldiers->SetItemCount(std::max(figures, 0), true);
            for (int i = 0; i < soldiers->GetItemCount(); ++i) {
                if (CElement* skeleton = FindChild(soldiers->GetItem(i), "skel_animation"))
                    skeleton->SetTag(grey);
                LoadSoldier(soldiers->GetItem(i), *troop, skin, i, 1.0f);
            }
        } else {
            const std::vector<STroopFigure> formation = GetTroopFormation(*troop, figures);
            // Sized by the formation rather than by figures, since a short layout list can yield
            // fewer.
            soldiers->SetItemCount(static_cast<int>(formation.size()), true);
            for (size_t i = 0; i < formation.size(); ++i) {
                CElement* item = soldiers->GetItem(static_cast<int>(i));
                if (item == nullptr) continue;
                // The grey flag travels in the skeleton's tag, set before the soldier is loaded.
                if (CElement* skeleton = FindChild(item, "skel_animation")) skeleton->SetTag(grey);
                item->SetPosition(kFormationSpread * formation[i].x, kFormationSpread * formation[i].y);
                // Takes the figure's own index, not i: kept y values of 20, 0 and 10 are placed in
                // the order 1, 2, 0.
                LoadSoldier(item, *troop, skin, formation[i].index, formation[i].scale);
            }
        }
    }
    // Outside the soldier block, so the icons are filled even on a card without a soldier
    // repeater. Their number is the requested one, not the number of figures placed.
    FillTroopTypeIcons(FindChild(card, "rpt_troop_type_icon"), figures, troop, second);
}

// A null offer and one that grants no troop both read as id 0 and give false.
bool IsOfferTroopLevelled(CKernel* kernel, const SPaySetting* offer) {
    const int troopId = offer != nullptr ? offer->RewardNums.GetCounter(kBagTroop) : 0;
    return troopId >= 1 && IsTroopLevelled(kernel, troopId);
}

// The element is tested before the scene is opened, so a null one does not leave an empty tip
// behind.
void ShowTroopPropertyTip(CKernel* kernel, CElement* element, int propertyIndex) {
    if (element == nullptr) return;
    CSceneTip* tip = OpenTipScene(kernel);
    if (tip == nullptr) return;
    const SGuiRect bounds = element->GetDesignBounds();
    tip->ShowNameDescTip(Format("troop_prop_%d", propertyIndex), Format("troop_prop_desc_%d", propertyIndex),
                         bounds.x + bounds.w * 0.5f, bounds.y, true, true, 0.0f, 0.0f);
}

// The attribute is looked up first for the same reason: an unknown id opens no tip.
void ShowTroopAttributeTip(CKernel* kernel, CElement* element, int attributeId, float width, float height) {
    if (element == nullptr || attributeId <= 0 || AttributeRow(kernel, attributeId) == nullptr) return;
    CSceneTip* tip = OpenTipScene(kernel);
    if (tip == nullptr) return;
    const SGuiRect bounds = element->GetDesignBounds();
    // The description is already localised and formatted here, and the second flag is false;
    // ShowTroopPropertyTip passes a text key in that place with true.
    tip->ShowNameDescTip(Format("attr_name_%d", attributeId), GetAttributeDescText(kernel, attributeId),
                         bounds.x + bounds.w * 0.5f, bounds.y, true, false, width, height);
}

}  // namespace PublicMethod
