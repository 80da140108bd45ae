#pragma once

#include <span>

class CBattleLegionInfo;
class CRandom;
struct SEquipmentSetting;
struct SItemSetting;

// The identity of every battle command class: its type id (the command
// queue, the movies hooked to commands and the replay key on it), its base,
// and the three constant flags the command's Begin and Finish ask.
enum class EBattleCommandBase { Command, Area, Dest, General };

// Where the camera looks before the command runs.
enum class EBattleCommandFocus { None, Area, BothAreas, Own };

struct SBattleCommandKind {
    int type;
    const char* name;
    EBattleCommandBase base;
    // The camera moves to the focus point before the command runs.
    bool cameraMove;
    // At the finish the whole model is refreshed and observers hear event 60.
    bool fullRefresh;
    // At the finish, without a full refresh, only the displays are refreshed.
    bool lightRefresh;
    EBattleCommandFocus focus;
};

// Every command class, by ascending type id.
std::span<const SBattleCommandKind> GetBattleCommandKinds();
// Null for a type no command has.
const SBattleCommandKind* FindBattleCommandKind(int type);

// The selection rules of the challenge's drops. Each draws r = NextRange(1, 100)
// once per setting tested, whether it qualifies or not.
// An item of Category 6 whose DropRngs is exactly [lo, hi] with lo <= r <= hi.
bool AcceptsItemDrop(const SItemSetting& item, CRandom& random);
// An equipment whose item has Level 1..3 and whose item's DropRngs is exactly [lo, hi] around r.
bool AcceptsEquipmentDrop(const SEquipmentSetting& equipment, CRandom& random);
// Placing a legion: another legion of a player faction.
bool IsOtherPlayerLegion(const CBattleLegionInfo& legion, int placedLegionId);
