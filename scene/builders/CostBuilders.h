#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBattleFactionInfo;
class CElement;
class CKernel;
class CSceneBase;
class IPlayerWallet;
struct SBag;
struct SIntTriple;

// Prices shown before paying (currency rows, item cells coloured by what the
// player holds), the affordability check with its not-enough prompts and the
// limit tests that guard gains. Nothing here deducts anything.
namespace PublicMethod {

// Label colours (packed ABGR, lowest byte red).
inline constexpr uint32_t kCostEnoughColour = 0xffd0e8f0u;
inline constexpr uint32_t kCostShortColour = 0xff5060ffu;
inline constexpr uint32_t kCostItemEnoughColour = 0xffcfe7efu;

// Message boxes of the prompts.
inline constexpr int kMedalMissingBox = 16;
inline constexpr int kGoldMissingMedalsCoverBox = 17;
inline constexpr int kGoldAndMedalsMissingBox = 18;
inline constexpr int kItemMissingBox = 20;
inline constexpr int kPurchaseMedalItem = 1001;
inline constexpr int kGoldLimit = 9999999;
inline constexpr int kGoldPerMedal = 200;

// The current player's corps; null while there is none.
IPlayerWallet* GetPlayerWallet(CKernel* kernel);

// ---- Cost rows and panels ----
CElement* AddPriceRow(CElement* repeater, const std::string& icon, int amount, int held);
CElement* AddCoinTechRow(CElement* repeater, const std::string& icon, int amount, int held);
// Rows of 190 x 50 and 160 x 50 in a group list (a repeater works too).
CElement* AddCostValueRow(CElement* list, const std::string& icon, int amount, int held);
CElement* AddFixedCostValueRow(CElement* list, const std::string& icon, int amount, int held);
void FillPriceRows(CKernel* kernel, CElement* panel, int extraGold, int extraMedals, const SBag* cost,
                   int multiplier);
// The new width with autoSize (when above 0), else 0.
float ShowCostPanel(CKernel* kernel, CElement* panel, int extraGold, int extraMedals, const SBag* cost,
                    bool autoSize);
void ShowFixedCostPanel(CKernel* kernel, CElement* panel, const SBag* cost);
void FillCoinTechCost(CElement* panel, const CBattleFactionInfo* faction, int coin, int tech);
inline void FillCostRow(CElement* panel, const CBattleFactionInfo* faction, int coin, int tech) {
    FillCoinTechCost(panel, faction, coin, tech);
}

// ---- Cost checks and prompts ----
// True when the player can pay n units; with a scene, the first missing
// resource (items, then medals, then gold) opens its box.
bool CheckCostAffordable(CKernel* kernel, CSceneBase* scene, int medalPrice, int goldPrice,
                         const std::vector<SIntTriple>& items, int multiplier);
// The medals that buy the missing gold: 200 gold a medal, rounded up.
int64_t GetMedalsForGold(int64_t missingGold);
// The OK of a prompt box.
void OnResourcePromptResult(CKernel* kernel, CSceneBase* scene, int boxId);
void OpenPurchasePage(CKernel* kernel, int value);
std::string GetItemDisplayNameById(CKernel* kernel, int itemId);
bool WouldExceedGoldLimit(CKernel* kernel, int amount);
inline bool WouldExceedGoldCap(CKernel* kernel, int amount) { return WouldExceedGoldLimit(kernel, amount); }
bool WouldExceedItemLimit(CKernel* kernel, int itemId, int count);
bool HasAllBagItems(CKernel* kernel, const std::vector<SIntTriple>& items, int multiplier);
bool BagHasItem(const std::vector<SIntTriple>& items, int itemId);
bool GrantBag(CKernel* kernel, const SBag* bag, bool showPopup);
bool CanRecruitGeneralFromSouls(CKernel* kernel, int itemId);

}  // namespace PublicMethod
