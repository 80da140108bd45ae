#pragma once

#include <memory>
#include <vector>

#include "profile/CItemInfo.h"
#include "util/CRandom.h"

namespace Game::ProtoBuf {
class EquipmentArgs;
}

class CDataSystem;
struct SEquipmentInfusionSetting;
struct SEquipmentRuneSetting;
struct SEquipmentSetting;
struct SEquipmentTierSetting;

// One equipment piece: the equipment row of its item (one id space with the
// items), its rune and infusion, the pending infusion choice, its own
// generator for infusion rolls and the buff ids it carries. Its tier is the
// item row's Level; the tier row is the first EquipmentTier row of that Level.
// The rows belong to the data system, which outlives the piece.
class CEquipmentInfo final : public CItemInfo {
public:
    static constexpr int kInfusionChoices = 2;

private:
    const CDataSystem* m_data = nullptr;
    const SEquipmentSetting* m_equipment = nullptr;
    const SEquipmentTierSetting* m_tier = nullptr;
    const SEquipmentRuneSetting* m_rune = nullptr;
    int m_infusionId = 0;
    // Seeded from rand() when the piece is made; a loaded non-zero seed replaces it.
    CRandom m_random;
    // The seed is written once it was loaded or has drawn; a fresh one matters to no one.
    bool m_seedKept = false;
    std::vector<int> m_preInfusionIds;
    // The buff ids in effect: the equipment row's, the rune's and the infusion's.
    std::vector<int> m_effects;

public:
    // A new piece of the equipment row of the id; without a row it has no setting.
    CEquipmentInfo(const CDataSystem& data, int equipmentId);

    // Refuses (false) an entry whose Id names no equipment row. A piece left
    // without an infusion rolls its first one (the box generator, when given,
    // serves pieces of a rune type).
    bool LoadFromArgs(const CDataSystem& data, const Game::ProtoBuf::EquipmentArgs& args,
                      CRandom* boxRandom = nullptr);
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
    // A rune of the table, or none for 0 or an unknown id.
    void SetRuneId(int runeId);
    // Moves the piece to the equipment row of its BaseId at the level and
    // rebuilds its effects; a new row with an infusion type rolls the first
    // infusion of a piece without one. False (nothing changed) without a row.
    bool SetLevel(int level);
    // The EquipmentInfusion row id of the piece's infusion; 0 for none.
    int GetInfusionId() const { return m_infusionId; }
    const std::vector<int>& GetPreInfusionIds() const { return m_preInfusionIds; }
    uint32_t GetInfusionSeed() const { return m_random.seed; }

    // ---- Infusion ----
    // The infusion rows of one roll 1..99 of the generator: the piece's
    // infusion type with the roll in their RandRngs.
    std::vector<int> RollInfusionRows(CRandom& random) const;
    // Without an infusion and with an infusion type: one rolled row becomes the
    // infusion and the pending choice is dropped. The box generator, when
    // given, rolls for a piece of a rune type. True when an infusion was set.
    bool RollFirstInfusion(CRandom* boxRandom);
    // The infusion screen opened: a pending choice of two stays; otherwise the
    // current infusion and rolled rows make a new one.
    void RollInfusionCandidates();
    // The chosen entry of the pending choice becomes the infusion; false
    // outside the choice.
    bool ConfirmInfusion(int index);
    const std::vector<int>& GetEffects() const { return m_effects; }

private:
    void Bind(const CDataSystem& data, int equipmentId);
    friend void RefreshEquipment(CEquipmentInfo& piece);
};

// Rebuilds the piece's effects from its rows.
void RefreshEquipment(CEquipmentInfo& piece);
