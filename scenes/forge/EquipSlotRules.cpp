/*
 * Decides which pieces a general can be offered for a slot and moves pieces between bag, general
 * and wearer. FindPlace picks the source: the corps' storage and general bank, or the battle's
 * pack in a rogue battle. The list builders copy raw piece pointers into grid entries while
 * storage and generals keep ownership, so an entry is valid only as long as its piece exists.
 * Profile moves pass a unique_ptr from holder to holder and put things back on failure. Battle
 * changes go through controller commands instead, and saving and raising the change event are
 * separate calls that the moves do not make.
 */
#include "forge/EquipSlotRules.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "CElement.h"
#include "CKernel.h"
#include "CSceneBase.h"
#include "SceneEvent.h"
#include "command/BattleRogueCommands.h"
#include "controller/CBattleGameController.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemStorage.h"
#include "util/CVarSet.h"

namespace EquipSlots {

namespace {

// A piece without an item row counts as Index 0, so it sorts among the lowest indexes instead of
// being dropped. The piece itself must not be null.
int IndexOf(const CEquipmentInfo* piece) {
    return piece->GetItemSetting() != nullptr ? piece->GetItemSetting()->Index : 0;
}

// A piece takes precedence over the entry's item: when the piece has no item row the result is 0,
// even if entry.item is set.
int QualityOf(const SBagGridEntry& entry) {
    const SItemSetting* item = entry.piece != nullptr ? entry.piece->GetItemSetting() : entry.item;
    return item != nullptr ? item->Quality : 0;
}

// The result is empty for a null bank, which is how the candidate lists come out without worn
// pieces in a rogue battle.
std::vector<CBankGeneralInfo*> AllGenerals(const CGeneralBank* bank) {
    std::vector<CBankGeneralInfo*> generals;
    if (bank != nullptr) bank->GetGenerals(generals, true);
    return generals;
}

SBagGridEntry BagEntry(CEquipmentInfo* piece) {
    SBagGridEntry entry;
    entry.piece = piece;
    entry.count = 1;
    entry.newMark = true;
    return entry;
}

SBagGridEntry WornEntry(CGeneralInfo* wearer, CEquipmentInfo* piece) {
    SBagGridEntry entry;
    entry.wearer = wearer;
    entry.piece = piece;
    entry.count = 1;
    return entry;
}

// The display setting wins over the general's own setting; with neither, the rune type is 0.
int RuneTypeOf(const CGeneralInfo& general) {
    const SGeneralSetting* setting =
        general.GetDisplaySetting() != nullptr ? general.GetDisplaySetting() : general.GetSetting();
    return setting != nullptr ? setting->RuneType : 0;
}

bool IsRuneOf(const CEquipmentInfo* piece, int runeType) {
    const SEquipmentSetting* equipment = piece->GetEquipmentSetting();
    return equipment != nullptr && equipment->Pos == kRuneSlot && equipment->RuneType == runeType;
}

}  // namespace

// The rogue battle is tested first and returns early, so bank stays null there although corps may
// be set. Outside such a battle, bag and bank are both null when there is no current corps, so
// check them before use.
SPlace FindPlace(CKernel* kernel) {
    SPlace place;
    place.corps = GetCurrentCorps(kernel);
    auto* controller = kernel != nullptr
                           ? dynamic_cast<CBattleGameController*>(kernel->PeekBattleGameController())
                           : nullptr;
    CBattleInfo* battle = controller != nullptr ? controller->GetBattle() : nullptr;
    if (battle != nullptr && battle->GetMode() == EGameMode::kRogue) {
        place.rogue = controller;
        place.bag = &battle->GetPack();
        return place;
    }
    if (place.corps != nullptr) {
        place.bag = &place.corps->GetItemStorage();
        place.bank = &place.corps->GetBanks().GetGeneralBank();
    }
    return place;
}

// The address is compared and never dereferenced, so a stale pointer is harmless to pass in. Both
// sides are compared as CGeneralInfo pointers, because a derived object's address can differ from
// that of its base part; the address must therefore have been taken from a CGeneralInfo pointer.
CGeneralInfo* FindGeneral(CKernel* kernel, const SPlace& place, const void* address) {
    if (address == nullptr) return nullptr;
    if (place.rogue != nullptr) {
        const CBattleInfo* battle = place.rogue->GetBattle();
        if (battle == nullptr) return nullptr;
        for (const auto& [id, legion] : battle->GetLegionMap()) {
            CBattleGeneralInfo* general = legion != nullptr ? legion->GetGeneralInfo() : nullptr;
            if (general != nullptr && static_cast<const CGeneralInfo*>(general) == address) return general;
        }
        return nullptr;
    }
    CCorps* corps = GetCurrentCorps(kernel);
    if (corps == nullptr) return nullptr;
    for (CBankGeneralInfo* general : AllGenerals(&corps->GetBanks().GetGeneralBank())) {
        if (static_cast<const CGeneralInfo*>(general) == address) return general;
    }
    return nullptr;
}

// The dynamic_cast yields null both for a null general and for one that is not a battle general,
// so callers need no check of their own.
CBattleLegionInfo* LegionOf(CGeneralInfo* general) {
    auto* battleGeneral = dynamic_cast<CBattleGeneralInfo*>(general);
    return battleGeneral != nullptr ? &battleGeneral->GetLegion() : nullptr;
}

bool CanChangeInBattle(CGeneralInfo* general) {
    const CBattleLegionInfo* legion = LegionOf(general);
    return legion != nullptr && IsEquippableLegion(*legion);
}

// Examples: 20 entries give 4, 24 give 0, 25 give 3 (28 cells) and 28 give 4 (32 cells). Exactly
// 24 takes the first branch and gets no extra row.
int GetGridPadding(int count) {
    if (count <= 24) return 24 - count;
    return 4 - count % 4;
}

// The returned pointers are borrowed; the bag still owns the pieces. Removing one from the bag
// hands its ownership away, so build the list anew after a move.
std::vector<CEquipmentInfo*> GetBagPieces(const CItemStorage& bag) {
    std::vector<CEquipmentInfo*> pieces;
    for (const auto& piece : bag.GetEquipments()) pieces.push_back(piece.get());
    std::stable_sort(pieces.begin(), pieces.end(), [](const CEquipmentInfo* a, const CEquipmentInfo* b) {
        if (IndexOf(a) != IndexOf(b)) return IndexOf(a) < IndexOf(b);
        return a->GetItemId() < b->GetItemId();
    });
    return pieces;
}

// The comparison must stay a strict greater-than, since std::stable_sort needs a strict ordering
// and equal qualities would otherwise compare as before each other. Pieces of equal quality keep
// the Index and Id order that GetBagPieces gave them.
void SortByQuality(std::vector<SBagGridEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const SBagGridEntry& a, const SBagGridEntry& b) {
        return QualityOf(a) > QualityOf(b);
    });
}

int TeamOf(const CEquipmentInfo* piece) {
    return piece != nullptr && piece->GetEquipmentSetting() != nullptr ? piece->GetEquipmentSetting()->TeamId
                                                                       : 0;
}

// Gives -1 for a null piece or one without an equipment row. The move functions rely on this:
// their range check on the slot also rejects null pieces.
int PosOf(const CEquipmentInfo* piece) {
    return piece != nullptr && piece->GetEquipmentSetting() != nullptr ? piece->GetEquipmentSetting()->Pos
                                                                       : -1;
}

std::vector<SBagGridEntry> BuildEquipmentCandidates(const CItemStorage& bag, const CGeneralBank* bank,
                                                    const CGeneralInfo& general, int slot) {
    // Team -> (its bag pieces, its worn pieces), for the teams the general wears.
    std::map<int, std::pair<std::vector<SBagGridEntry>, std::vector<SBagGridEntry>>> groups;
    // Indexing the map creates an empty group, which marks the team as worn. Team 0 means no team
    // and gets no group.
    for (int worn = 0; worn < kSlots; ++worn) {
        const int team = TeamOf(general.GetEquipment(worn));
        if (team > 0) groups[team];
    }
    std::vector<SBagGridEntry> loose;
    std::vector<SBagGridEntry> others;
    // If the general wears teams 3 and 7, a bag piece of team 7 joins group 7, while one of team 5
    // or of no team goes to the loose pieces.
    for (CEquipmentInfo* piece : GetBagPieces(bag)) {
        if (PosOf(piece) != slot) continue;
        const auto group = groups.find(TeamOf(piece));
        if (TeamOf(piece) < 1 || group == groups.end())
            loose.push_back(BagEntry(piece));
        else
            group->second.first.push_back(BagEntry(piece));
    }
    const CEquipmentInfo* own = general.GetEquipment(slot);
    for (CBankGeneralInfo* wearer : AllGenerals(bank)) {
        for (int worn = 0; worn < kSlots; ++worn) {
            CEquipmentInfo* piece = wearer->GetEquipment(worn);
            if (piece == nullptr || PosOf(piece) != slot) continue;
            const auto group = groups.find(TeamOf(piece));
            // A worn piece with the same equipment id as the one already in this slot is sent to
            // the end of the list even if its team has a group. This also covers the general's own
            // piece when the general is in the bank.
            const bool sameAsOwn = own != nullptr && piece->GetEquipmentId() == own->GetEquipmentId();
            if (TeamOf(piece) < 1 || sameAsOwn || group == groups.end())
                others.push_back(WornEntry(wearer, piece));
            else
                group->second.second.push_back(WornEntry(wearer, piece));
        }
    }
    std::vector<SBagGridEntry> list;
    // std::map iterates in ascending key order, which gives the groups their order. Just the loose
    // pieces are sorted by quality; grouped bag pieces keep the bag order and worn pieces the
    // bank's order.
    for (auto& [team, group] : groups) {
        list.insert(list.end(), group.first.begin(), group.first.end());
        list.insert(list.end(), group.second.begin(), group.second.end());
    }
    SortByQuality(loose);
    list.insert(list.end(), loose.begin(), loose.end());
    list.insert(list.end(), others.begin(), others.end());
    return list;
}

std::vector<SBagGridEntry> BuildRuneCandidates(const CItemStorage& bag, const CGeneralBank* bank,
                                               const CGeneralInfo& general) {
    const int runeType = RuneTypeOf(general);
    std::vector<SBagGridEntry> list;
    for (CEquipmentInfo* piece : GetBagPieces(bag)) {
        if (IsRuneOf(piece, runeType)) list.push_back(BagEntry(piece));
    }
    // Sort before the worn runes are appended, otherwise they would mix with the bag's runes by
    // quality.
    SortByQuality(list);
    for (CBankGeneralInfo* wearer : AllGenerals(bank)) {
        CEquipmentInfo* piece = wearer->GetEquipment(kRuneSlot);
        if (piece != nullptr && IsRuneOf(piece, runeType)) list.push_back(WornEntry(wearer, piece));
    }
    return list;
}

// The slot is checked before the piece leaves the bag, so a refusal changes nothing. After
// RemoveEquipment the unique_ptr is the owner, and EquipItem receives that ownership.
bool EquipFromBag(CItemStorage& bag, CGeneralInfo& general, CEquipmentInfo* piece) {
    const int pos = PosOf(piece);
    if (pos < 0 || pos >= kSlots || general.GetEquipment(pos) != nullptr) return false;
    std::unique_ptr<CEquipmentInfo> taken = bag.RemoveEquipment(piece);
    if (taken == nullptr) return false;
    general.EquipItem(std::move(taken));
    return true;
}

// Swaps in three stages: empty the general's slot, take the wanted piece from its holder, then
// hand the old piece over. A general cannot be its own wearer, because the first stage would
// already have removed the piece looked for in the second.
bool ReplaceWith(CItemStorage& bag, CGeneralInfo& general, CEquipmentInfo* piece, CGeneralInfo* wearer) {
    const int pos = PosOf(piece);
    if (pos < 0 || pos >= kSlots || wearer == &general) return false;
    std::unique_ptr<CEquipmentInfo> own = general.TakeEquipment(pos);
    if (wearer != nullptr) {
        // The caller's wearer may be out of date, so the piece actually taken is compared with the
        // wanted one. An empty slot gives null, which also fails the comparison since piece cannot
        // be null here.
        std::unique_ptr<CEquipmentInfo> moved = wearer->TakeEquipment(pos);
        if (moved.get() != piece) {
            // Not the wearer's any more: everything goes back as it was.
            if (moved != nullptr) wearer->EquipItem(std::move(moved));
            if (own != nullptr) general.EquipItem(std::move(own));
            return false;
        }
        general.EquipItem(std::move(moved));
        if (own != nullptr) wearer->EquipItem(std::move(own));
        // Recomputes the wearer, who has lost the piece and perhaps gained another. The function
        // makes no such call for the receiving general; GeneralChanged does that and raises the
        // event.
        wearer->UpdateProperties();
        return true;
    }
    std::unique_ptr<CEquipmentInfo> taken = bag.RemoveEquipment(piece);
    // The piece is no longer in the bag, so the general gets its former piece back; without this,
    // the unique_ptr would destroy it on return.
    if (taken == nullptr) {
        if (own != nullptr) general.EquipItem(std::move(own));
        return false;
    }
    // The old piece enters the bag only once the new one is secured, so a failed removal never
    // leaves it there.
    if (own != nullptr) bag.AddEquipment(std::move(own));
    general.EquipItem(std::move(taken));
    return true;
}

// Comparing the slot's content with the piece also guards the bag: a piece worn by someone else,
// or already taken off, is refused before anything moves.
bool Unequip(CItemStorage& bag, CGeneralInfo& general, const CEquipmentInfo* piece) {
    const int pos = PosOf(piece);
    if (pos < 0 || pos >= kSlots || general.GetEquipment(pos) != piece) return false;
    std::unique_ptr<CEquipmentInfo> taken = general.TakeEquipment(pos);
    general.UpdateProperties();
    bag.AddEquipment(std::move(taken));
    return true;
}

// The command gets the legion and the equipment id, not the piece pointer, and no piece is moved
// here directly. A general without a legion or a null piece returns false before a command is
// built.
bool TakeOnInBattle(CBattleGameController& controller, CGeneralInfo& general, const CEquipmentInfo* piece) {
    CBattleLegionInfo* legion = LegionOf(&general);
    if (legion == nullptr || piece == nullptr) return false;
    std::unique_ptr<IBattleCommand> command =
        std::make_unique<CBattleTakeOnEquipmentCommand>(controller, legion, piece->GetEquipmentId());
    return controller.RunCommandNow(command);
}

bool TakeOffInBattle(CBattleGameController& controller, CGeneralInfo& general, const CEquipmentInfo* piece) {
    CBattleLegionInfo* legion = LegionOf(&general);
    if (legion == nullptr || piece == nullptr) return false;
    std::unique_ptr<IBattleCommand> command =
        std::make_unique<CBattleTakeOffEquipmentCommand>(controller, legion, piece->GetEquipmentId());
    return controller.RunCommandNow(command);
}

// The null check matters because an empty slot also holds null: without it, a null piece would
// match the first general with a free slot.
CGeneralInfo* FindWearer(const CGeneralBank* bank, const CEquipmentInfo* piece) {
    if (piece == nullptr) return nullptr;
    for (CBankGeneralInfo* general : AllGenerals(bank)) {
        for (int slot = 0; slot < kSlots; ++slot) {
            if (general->GetEquipment(slot) == piece) return general;
        }
    }
    return nullptr;
}

// Properties are recomputed before the event is raised, so a handler that reads the general finds
// the new values.
void GeneralChanged(CGeneralInfo* general) {
    if (general == nullptr) return;
    general->UpdateProperties();
    RaiseSceneEvent("SceneEvent_BankGeneralChanged", general);
}

void SaveProfile(CKernel* kernel) {
    if (CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr) data->SaveAll();
}

void ShowNeedForgeTip(CSceneBase* scene, CElement* anchor) {
    ISceneManager* manager = scene != nullptr ? scene->GetSceneManager() : nullptr;
    auto* tip = manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                                   : nullptr;
    if (tip == nullptr) return;
    // These coordinates serve when there is no anchor. With one, the tip is placed at its
    // horizontal middle and top edge: x 100 and width 80 give 140.
    float x = 667.0f;
    float y = 375.0f;
    if (anchor != nullptr) {
        const SGuiRect bounds = anchor->GetDesignBounds();
        x = bounds.x + bounds.w * 0.5f;
        y = bounds.y;
    }
    tip->ShowNameTip("forge_need_build", x, y, true, 260.0f, 0.0f, 0xffffffffu);
}

// A match comes from either the row's GeneralId or its UpSkillGeneralIds. The check above 0 keeps
// an unset GeneralId from matching a general whose id is 0.
bool IsLinkedGeneral(const CEquipmentInfo* piece, const CGeneralInfo* general) {
    const SEquipmentSetting* equipment = piece != nullptr ? piece->GetEquipmentSetting() : nullptr;
    if (equipment == nullptr || general == nullptr) return false;
    const int id = general->GetGeneralId();
    return (equipment->GeneralId > 0 && equipment->GeneralId == id) ||
           equipment->UpSkillGeneralIds.count(id) > 0;
}

}  // namespace EquipSlots
