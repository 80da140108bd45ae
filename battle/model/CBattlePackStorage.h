#pragma once

#include <map>
#include <vector>

#include "Game.pb.h"

// The battle's pack: item stacks by item id (at most 99999 a stack) and the
// equipment pieces picked up, in the order they came.
class CBattlePackStorage {
public:
    static constexpr int kStackLimit = 99999;

private:
    std::map<int, int> m_items;
    std::vector<Game::ProtoBuf::EquipmentArgs> m_equipments;

public:
    // A count of 0 or less empties the stack.
    void SetItemCount(int itemId, int count);
    void AddItem(int itemId, int count);
    int GetItemCount(int itemId) const;
    const std::map<int, int>& GetItems() const { return m_items; }
    void AddEquipment(const Game::ProtoBuf::EquipmentArgs& equipment) { m_equipments.push_back(equipment); }
    const std::vector<Game::ProtoBuf::EquipmentArgs>& GetEquipments() const { return m_equipments; }
    // The index of the first piece of the equipment id; -1 when none.
    int FindEquipment(int equipmentId) const;
    // The last piece takes the place of the removed one; false for a bad index.
    bool RemoveEquipmentAt(int index);
    void Clear();
};
