/*
 * Keeps one legion as a protobuf record plus the parts taken out of it: the id, the buffs, the
 * troops and the link to its area. LoadFromArgs splits an incoming record into these parts and
 * SaveToArgs joins them again. ApplyPreset fills the same record and troop slots from a text
 * instead. Create and CreateSubLegion settle who owns the legion, the battle or an area. SetArea
 * keeps the pointers between legion and area matched in both directions, and the destructor relies
 * on it to leave no link behind.
 */
#include "model/CBattleLegionInfo.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattlePatchList.h"
#include "model/CBattleTroopInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

constexpr int kGeneralSlots = 5;

// The slot of a troop category: land 0, ship 1, -1 for neither.
int SlotOfCategory(int category) {
    if (category == 1 || category == 3) return 0;
    if (category == 2) return 1;
    return -1;
}

// Integers separated by "|"; a part that is no number counts 0.
std::vector<int> ParsePreset(const std::string& text) {
    std::vector<int> values;
    std::size_t start = 0;
    // The test includes the end of the text, so an empty text yields one 0 and "7|" yields 7 and
    // 0. Digits before other characters still count: "5x" gives 5, while a number too large for an
    // int gives 0.
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        int value = 0;
        std::from_chars(text.data() + start, text.data() + end, value);
        values.push_back(value);
        start = end + 1;
    }
    return values;
}

// The sixteen legion values a preset may open with, in order.
using TPresetSetter = void (*)(pb::BattleLegionArgs&, int);
// The position in this table is the position in the preset text, so inserting or moving an entry
// changes how existing presets are read. Entries 10 and 11 turn any value but 0 into true.
constexpr TPresetSetter kPresetLegionValues[] = {
    [](pb::BattleLegionArgs& a, int v) { a.set_aiinterest(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_aiattitude(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_aistrategy(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_warningrange(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_curstrengthpercent(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_defstrengthpercent(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_defdamagepercent(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_size(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_morale(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_score(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_iskey(v != 0); },
    [](pb::BattleLegionArgs& a, int v) { a.set_isaid(v != 0); },
    [](pb::BattleLegionArgs& a, int v) { a.set_targetareaid(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_targetlegionid(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_targetteamid(v); },
    [](pb::BattleLegionArgs& a, int v) { a.set_extrabuffid(v); },
};
constexpr std::size_t kPresetLegionValueCount = std::size(kPresetLegionValues);

}  // namespace

CBattleLegionInfo::CBattleLegionInfo(CBattleInfo& battle, int id, bool isAid)
    : m_battle(battle), m_id(id > 0 ? id : battle.TakeNewLegionId()), m_isAid(isAid) {}

// The area link goes first, while the legion is still whole. The troops hold a reference to this
// legion and are released here by hand; left to member destruction they would go after m_args,
// which is declared later.
CBattleLegionInfo::~CBattleLegionInfo() {
    SetArea(nullptr);
    for (auto& troop : m_troops) troop.reset();
    m_battle.RemoveDirtyObject(this);
}

CBattleLegionInfo* CBattleLegionInfo::Create(CBattleInfo& battle, int id, bool isAid) {
    auto legion = std::make_unique<CBattleLegionInfo>(battle, id, isAid);
    return isAid ? battle.AddAidLegion(std::move(legion)) : battle.AddLegion(std::move(legion));
}

CBattleLegionInfo* CBattleLegionInfo::CreateSubLegion(CBattleAreaInfo& area, int id) {
    auto legion = std::make_unique<CBattleLegionInfo>(area.GetBattle(), id, true);
    // The pointer is taken before the move, which leaves the unique_ptr empty.
    CBattleLegionInfo* held = legion.get();
    area.AddSubLegion(std::move(legion));
    return held;
}

std::size_t CBattleLegionInfo::GetMemorySize() const {
    std::size_t size = sizeof(*this) + m_args.SpaceUsedLong();
    for (const auto& troop : m_troops) size += troop != nullptr ? sizeof(CBattleTroopInfo) : 0;
    return size;
}

// The caller's args must not be this legion's own record, because m_args is cleared before the
// troops and area id are read from args. A false result comes late: record, buffs and troops are
// already loaded, but no new area is linked and no patch is applied.
bool CBattleLegionInfo::LoadFromArgs(const pb::BattleLegionArgs& args, bool isAid) {
    m_isAid = isAid;
    m_args = args;
    m_args.clear_id();
    m_buffs.clear();
    LoadBuffs(m_args.buffs());
    m_args.clear_buffs();
    m_args.clear_troops();
    RemoveAllTroops();
    for (const pb::BattleTroopArgs& record : args.troops()) {
        // A troop that AddTroop refuses, such as a second one for the same slot, is dropped from
        // the legion.
        if (CBattleTroopInfo* troop = AddTroop(record.id()); troop != nullptr) troop->LoadFromArgs(record);
    }
    // An aid legion gets no link and keeps the area id inside its record, from where SaveToArgs
    // copies it back.
    if (!isAid) {
        m_args.clear_areaid();
        CBattleAreaInfo* area = m_battle.GetArea(args.areaid());
        if (area == nullptr) {
            return false;
        }
        SetArea(area);
    }
    CBattlePatchList::ApplyLegion(m_battle, *this);
    return true;
}

void CBattleLegionInfo::SaveToArgs(pb::BattleLegionArgs* args) const {
    *args = m_args;
    SaveBuffs(args->mutable_buffs());
    if (m_id != 0) args->set_id(m_id);
    if (!m_isAid && m_area != nullptr) args->set_areaid(m_area->GetId());
    for (const auto& troop : m_troops) {
        if (troop != nullptr) troop->SaveToArgs(args->add_troops());
    }
}

void CBattleLegionInfo::SetArea(CBattleAreaInfo* area) {
    if (area == m_area) {
        return;
    }
    // The area's link is cleared only if it still points here; otherwise it belongs to another
    // legion by now. Example: A on area 1 moves to area 2, where B stands. Area 1 loses its
    // legion, B loses its area, and area 2 and A point at each other.
    if (m_area != nullptr && m_area->GetLegion() == this) m_area->SetLegionLink(nullptr);
    if (area != nullptr) {
        if (CBattleLegionInfo* old = area->GetLegion(); old != nullptr && old != this) old->m_area = nullptr;
        area->SetLegionLink(this);
    }
    m_area = area;
}

CBattleFactionInfo* CBattleLegionInfo::GetFaction() const { return m_battle.GetFaction(m_args.factionid()); }

void CBattleLegionInfo::SetAIStrategy(int strategy, bool fromBuilding) {
    m_args.set_aistrategy(strategy);
    m_args.set_aifrombuilding(fromBuilding);
}

// The target is kept as an id and looked up at each call, with 0 meaning none, so no pointer to an
// area is held.
CBattleAreaInfo* CBattleLegionInfo::GetTargetArea() const {
    return m_args.targetareaid() != 0 ? m_battle.GetArea(m_args.targetareaid()) : nullptr;
}

void CBattleLegionInfo::SetTargetArea(CBattleAreaInfo* area) {
    m_args.set_targetareaid(area != nullptr ? area->GetId() : 0);
}

int CBattleLegionInfo::GetTroopCount() const {
    int count = 0;
    for (const auto& troop : m_troops) count += troop != nullptr ? 1 : 0;
    return count;
}

CBattleTroopInfo* CBattleLegionInfo::GetTroop(int slot) const {
    return slot >= 0 && slot < kMaxTroops ? m_troops[slot].get() : nullptr;
}

CBattleTroopInfo* CBattleLegionInfo::AddTroop(int troopId) {
    if (GetTroopCount() >= kMaxTroops) {
        return nullptr;
    }
    // The troop is built before the slot is known, because its setting supplies the category. When
    // refused, it is destroyed on return. Categories 1 and 3 share slot 0, so a legion holding one
    // cannot take the other.
    auto troop = std::make_unique<CBattleTroopInfo>(*this, troopId);
    const int slot = troop->GetSetting() != nullptr ? SlotOfCategory(troop->GetSetting()->Category) : -1;
    if (slot < 0 || m_troops[slot] != nullptr) {
        return nullptr;
    }
    m_troops[slot] = std::move(troop);
    return m_troops[slot].get();
}

void CBattleLegionInfo::RemoveAllTroops() {
    for (auto& troop : m_troops) troop.reset();
}

bool CBattleLegionInfo::IsGarrison() const {
    // The ship is looked at only when the land slot is empty, and AddTroop never puts category 3
    // there, so a legion with a ship alone is no garrison.
    const CBattleTroopInfo* first = m_troops[0] != nullptr ? m_troops[0].get() : m_troops[1].get();
    return first != nullptr && first->GetSetting() != nullptr &&
           first->GetSetting()->Category == kGarrisonCategory;
}

void CBattleLegionInfo::MarkBuffsDirty() {
    m_battle.AddDirtyObject(this);
    for (const auto& troop : m_troops) {
        if (troop != nullptr) m_battle.AddDirtyObject(troop.get());
    }
    m_battle.AddDirtyObject(GetFaction());
}

// A first value below 100 means the sixteen legion values come first and the rest starts at index
// 16; otherwise the troops start at index 0. From that base follow two pairs of troop id and
// level, then the general at base + 4 and the equipment at base + 9. So "41101|3" is just troop
// 41101 at level 3, while with legion values the general's id is at index 20.
void CBattleLegionInfo::ApplyPreset(const std::string& preset) {
    const std::vector<int> values = ParsePreset(preset);
    // Reading past the end gives 0, so a short preset also resets: "5" sets the first legion value
    // to 5 and the other fifteen to 0.
    const auto at = [&values](std::size_t index) { return index < values.size() ? values[index] : 0; };
    std::size_t base = 0;
    if (!values.empty() && values[0] < 100) {
        for (std::size_t i = 0; i < kPresetLegionValueCount; ++i) kPresetLegionValues[i](m_args, at(i));
        base = kPresetLegionValueCount;
    }
    CDataSystem& data = m_battle.GetData();
    RemoveAllTroops();
    for (std::size_t slot = 0; slot < 2; ++slot) {
        const int troopId = at(base + slot * 2);
        if (!data.GetTroopTable().Map.contains(troopId)) continue;
        if (CBattleTroopInfo* troop = AddTroop(troopId); troop != nullptr)
            troop->SetLevel(at(base + slot * 2 + 1));
    }
    // Cleared before the id is checked, so a preset with an unknown or absent general leaves the
    // legion without one.
    m_args.clear_general();
    const int generalId = at(base + 4);
    if (!data.GetGeneralTable().Map.contains(generalId)) {
        return;
    }
    pb::BattleGeneralArgs* general = m_args.mutable_general();
    general->set_id(generalId);
    if (at(base + 5) != 0) general->set_inited(true);
    // A missing level becomes 1 and 45 becomes 30.
    general->set_level(std::clamp(at(base + 6), 1, 30));
    general->set_titleid(at(base + 7));
    general->set_rankid(at(base + 8));
    // Five slots in slot order; a piece goes to the slot of its setting when free.
    int slots[kGeneralSlots] = {};
    for (std::size_t i = 0; i < kGeneralSlots; ++i) {
        const auto& equipment = data.GetEquipmentTable().Map;
        const auto found = equipment.find(at(base + 9 + i));
        if (found == equipment.end()) continue;
        const int pos = found->second->Pos;
        // The setting's Pos decides the slot, not the place in the text. Of two pieces with Pos 2
        // the first stays and the second is dropped.
        if (pos >= 0 && pos < kGeneralSlots && slots[pos] == 0) slots[pos] = found->second->Id;
    }
    // Empty slots are written as id 0, so there are five entries and the index of each remains its
    // slot.
    for (int id : slots) general->add_equipments()->set_id(id);
}
