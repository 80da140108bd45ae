#pragma once

#include <string>
#include <vector>

class CBattleGeneralInfo;
class CElement;
class CKernel;
struct SBuffSetting;
struct SGemstoneFormulaSetting;
struct SGemstoneSetting;
struct SItemSetting;

// Buff icon lists of a legion, comparison rows of upgrade panels, plus rows,
// the troop-item panel and gem-stone sums and choices.
namespace PublicMethod {

// Display kinds of buff records.
inline constexpr int kBuffKindPlain = -1;
inline constexpr int kBuffKindGood = 1;
inline constexpr int kBuffKindHidden = 200;
inline constexpr int kBuffKindTerrain = 300;
inline constexpr int kBuffKindFetter = 400;

// The records of a legion's two buff tables in shown order: kind 300 of the
// second table (when included), then kind 1 of both, then kinds -1 and 200
// of the first and -1 of the second; each in table order.
template <class Record, class KindOf>
void CollectLegionBuffDisplays(const std::vector<Record*>& first, const std::vector<Record*>& second,
                               std::vector<Record*>& out, bool includeTerrain, KindOf kindOf) {
    out.clear();
    std::vector<Record*> listA;
    std::vector<Record*> listB;
    for (Record* record : first) {
        const int kind = kindOf(*record);
        if (kind == kBuffKindPlain || kind == kBuffKindHidden) listA.push_back(record);
        if (kind == kBuffKindGood) listB.push_back(record);
    }
    for (Record* record : second) {
        const int kind = kindOf(*record);
        if (kind == kBuffKindPlain) listA.push_back(record);
        if (kind == kBuffKindGood) listB.push_back(record);
        if (kind == kBuffKindTerrain && includeTerrain) out.push_back(record);
    }
    out.insert(out.end(), listB.begin(), listB.end());
    out.insert(out.end(), listA.begin(), listA.end());
}

CElement* AddUpgradeValueRow(CKernel* kernel, CElement* repeater, const std::string& nameKey,
                             const std::string& current, const std::string& next,
                             const std::string& templateKey, bool nextLikeCurrent);
CElement* AddUpgradeTextRow(CKernel* kernel, CElement* repeater, const std::string& nameKey,
                            const std::string& currentKey, const std::string& nextKey);
CElement* AddPlusDescRow(CElement* root, CElement* repeater, const std::string& text, float extraHeight,
                         uint32_t colour);
void FillTroopItemInfo(CKernel* kernel, CElement* panel, const SItemSetting* item);

// Gem-stone sums: 0 infantry, 1 cavalry, 2 archer, 3 morale, 4 business, 6
// damage deepen, 7 damage resist.
void AddGemstoneSettingStats(const SGemstoneSetting* row, std::vector<int>& sum);
void AddGemstoneStats(CKernel* kernel, int itemId, std::vector<int>& sum);
void SumGemstoneStats(CKernel* kernel, const std::vector<int>& itemIds, std::vector<int>& sum);

struct SOwnedGemstone {
    int id = 0;
    int type = 0;
    int count = 0;
    int level = 0;
};
// One id per slot type of the formula (0 where none fits); true when every
// slot got one or there are none. Counts are taken from owned.
bool AssignGemstonesToSlots(const SGemstoneFormulaSetting* formula, std::vector<SOwnedGemstone> owned,
                            std::vector<int>& out);
inline bool PickGemstonesForFormula(const SGemstoneFormulaSetting* formula,
                                    const std::vector<SOwnedGemstone>& owned, std::vector<int>& out) {
    return AssignGemstonesToSlots(formula, owned, out);
}
// Better stones of the same types for the current ones; true when one is better.
bool ChooseBestGemstones(CKernel* kernel, std::vector<SOwnedGemstone> owned, const std::vector<int>& current,
                         std::vector<int>& out);
// The player's gem stones in storage order; false without data or a bag.
bool CollectOwnedGemstones(CKernel* kernel, std::vector<SOwnedGemstone>& out);
// The player's stones assigned to the formula's slots.
bool PlanGemstoneSlots(CKernel* kernel, const SGemstoneFormulaSetting* formula, std::vector<int>& out);
// The best of the player's stones for empty slots; false without a corps.
bool PlanBestGemstones(CKernel* kernel, const SGemstoneFormulaSetting* ignored, std::vector<int>& out);
// The buffs of the general's active fetters whose display kind is the fetter kind.
void CollectFetterBuffDisplays(CKernel* kernel, const CBattleGeneralInfo* general,
                               std::vector<const SBuffSetting*>& out);

}  // namespace PublicMethod
