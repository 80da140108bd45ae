#pragma once

#include <vector>

#include "Game.pb.h"
#include "profile/CItemInfo.h"

class CDataSystem;
struct SEquipmentRuneSetting;
struct SEquipmentSetting;
struct SEquipmentTierSetting;

// One equipment piece: the equipment row of its item (one id space with the
// items), its rune and infusion, and the buff ids it carries. Its tier is the
// item row's Level; the tier row is the first EquipmentTier row of that Level.
class CEquipmentInfo final : public CItemInfo {
    const SEquipmentSetting* m_equipment = nullptr;
    const SEquipmentTierSetting* m_tier = nullptr;
    const SEquipmentRuneSetting* m_rune = nullptr;
    int m_infusionId = 0;
    int m_infusionSeed = 0;
    std::vector<int> m_preInfusionIds;
    std::vector<int> m_buffIds;
    // The buff ids in effect: the equipment row's, the rune's and the piece's own.
    std::vector<int> m_effects;

public:
    // A new piece of the equipment row of the id; without a row it has no setting.
    CEquipmentInfo(const CDataSystem& data, int equipmentId);

    // Refuses (false) an entry whose Id names no equipment row.
    bool LoadFromArgs(const CDataSystem& data, const Game::ProtoBuf::EquipmentArgs& args);
    void SaveToArgs(Game::ProtoBuf::EquipmentArgs* args) const;
    // The same equipment row and rune, its own values computed anew.
    std::unique_ptr<CEquipmentInfo> CloneFresh(const CDataSystem& data) const;

    const SEquipmentSetting* GetEquipmentSetting() const { return m_equipment; }
    int GetEquipmentId() const;
    // 0..4; -1 without a setting.
    int GetSlot() const;
    int GetTierLevel() const;
    const SEquipmentTierSetting* GetTierSetting() const { return m_tier; }
    int GetRuneId() const;
    // The EquipmentInfusion row id of the piece's infusion; 0 for none.
    int GetInfusionId() const { return m_infusionId; }
    const std::vector<int>& GetEffects() const { return m_effects; }

private:
    void Bind(const CDataSystem& data, int equipmentId);
    friend void RefreshEquipment(CEquipmentInfo& piece);
};

// Rebuilds the piece's effects from its rows.
void RefreshEquipment(CEquipmentInfo& piece);
