#pragma once

#include <string>
#include <vector>

class CBattleGameController;
class CBattleLegionInfo;
class CCorps;
class CElement;
class CEquipmentInfo;
class CGeneralBank;
class CGeneralInfo;
class CItemStorage;
class CKernel;
class CSceneBase;
struct SItemSetting;

// One cell of an item grid: a stack of an item, or a piece with the general
// wearing it (none in the bag).
struct SBagGridEntry {
    CGeneralInfo* wearer = nullptr;
    CEquipmentInfo* piece = nullptr;
    const SItemSetting* item = nullptr;
    int count = 0;
    // Shows the piece's new mark.
    bool newMark = false;
};

// What the equipment slot screens and the bag share: where pieces are taken
// from and put to (the profile, or in a rogue battle the battle's pack and its
// commands), the candidate lists, the grid's padding and the piece moves.
// Main thread only.
namespace EquipSlots {

inline constexpr int kRuneSlot = 4;
inline constexpr int kSlots = 5;
inline constexpr int kForgeFacility = 2;

// Where pieces come from. In a rogue battle the bag is the battle's pack,
// the bank is null and every change is a battle command of the controller.
struct SPlace {
    CCorps* corps = nullptr;
    CItemStorage* bag = nullptr;
    CGeneralBank* bank = nullptr;
    CBattleGameController* rogue = nullptr;
};

SPlace FindPlace(CKernel* kernel);
// The general at the address: one of the bank's, or in a rogue battle a
// general leading one of its legions; null for any other address.
CGeneralInfo* FindGeneral(CKernel* kernel, const SPlace& place, const void* address);
// The legion the battle general leads; null for a general outside a battle.
CBattleLegionInfo* LegionOf(CGeneralInfo* general);
// The legion may change its equipment now (rogue battles only).
bool CanChangeInBattle(CGeneralInfo* general);

// Empty cells after `count` entries: up to 24 cells, then a whole last row
// of 4 (a new empty row when the count is a multiple of 4).
int GetGridPadding(int count);
// The bag's pieces by their item's Index, then Id.
std::vector<CEquipmentInfo*> GetBagPieces(const CItemStorage& bag);
// Stable, highest Quality first.
void SortByQuality(std::vector<SBagGridEntry>& entries);
// The TeamId of the piece; 0 without an equipment row.
int TeamOf(const CEquipmentInfo* piece);
int PosOf(const CEquipmentInfo* piece);

// The candidates for one of the slots 0..3: the worn teams' groups in
// ascending TeamId (each its bag pieces, then its worn pieces), the loose bag
// pieces by quality, then the other worn pieces. Without a bank (rogue) no
// worn piece is offered.
std::vector<SBagGridEntry> BuildEquipmentCandidates(const CItemStorage& bag, const CGeneralBank* bank,
                                                    const CGeneralInfo& general, int slot);
// The runes of the general's rune type: the bag's by quality, then those worn.
std::vector<SBagGridEntry> BuildRuneCandidates(const CItemStorage& bag, const CGeneralBank* bank,
                                               const CGeneralInfo& general);

// Puts the bag piece into the general's free slot; false when it was not there.
bool EquipFromBag(CItemStorage& bag, CGeneralInfo& general, CEquipmentInfo* piece);
// The selected piece (worn by `wearer`, or in the bag) onto the general; the
// general's own piece goes to the wearer or into the bag.
bool ReplaceWith(CItemStorage& bag, CGeneralInfo& general, CEquipmentInfo* piece, CGeneralInfo* wearer);
// The general's piece back into the bag; false when the general does not wear it.
bool Unequip(CItemStorage& bag, CGeneralInfo& general, const CEquipmentInfo* piece);
// The take-on (200) and take-off (201) commands, run at once; false when refused.
bool TakeOnInBattle(CBattleGameController& controller, CGeneralInfo& general, const CEquipmentInfo* piece);
bool TakeOffInBattle(CBattleGameController& controller, CGeneralInfo& general, const CEquipmentInfo* piece);

// The wearer of the piece among the bank's generals; null in the bag.
CGeneralInfo* FindWearer(const CGeneralBank* bank, const CEquipmentInfo* piece);
// The general's properties anew, and the screens told.
void GeneralChanged(CGeneralInfo* general);
void SaveProfile(CKernel* kernel);
// The "forge_need_build" tip over the button.
void ShowNeedForgeTip(CSceneBase* scene, CElement* anchor);
// The general ids linked to the piece's equipment row include the general's.
bool IsLinkedGeneral(const CEquipmentInfo* piece, const CGeneralInfo* general);

}  // namespace EquipSlots
