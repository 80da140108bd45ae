#pragma once

#include <map>
#include <memory>
#include <vector>

#include "profile/CEquipmentInfo.h"

class CDataSystem;
struct SEquipmentTeamSetting;
struct SEquipmentTierSetting;
struct SGeneralRankSetting;
struct SGeneralSetting;
struct SGeneralTitleSetting;
struct SSkillSetting;

// The live record of a general that the general bank, the expedition and the
// battle share: its rows, level, title, rank, equipment and skills, and the
// abilities and advantages computed from them. It owns its equipment pieces;
// the rows belong to the data system. Main thread only.
class CGeneralInfo {
public:
    static constexpr int kSlots = 5;
    static constexpr int kMaxLevel = 30;
    static constexpr int kMaxAdvantage = 5;
    static constexpr int kMaxTroops = 2;

protected:
    const CDataSystem& m_data;
    const SGeneralSetting* m_setting = nullptr;
    const SGeneralSetting* m_displaySetting = nullptr;
    int m_skin = 0;
    int m_level = 1;
    const SGeneralTitleSetting* m_title = nullptr;
    const SGeneralRankSetting* m_rank = nullptr;
    // Ability n at index n - 1; the advantage of troop type n at index n - 1.
    std::vector<int> m_abilities;
    std::vector<int> m_advantages;
    std::unique_ptr<CEquipmentInfo> m_equipments[kSlots];
    bool m_fav = false;
    std::vector<const SSkillSetting*> m_skills;
    std::vector<int> m_troopIds;
    int m_power = 0;

public:
    // Bound to the general row of the id (none when unknown), at its level,
    // title and rank.
    CGeneralInfo(const CDataSystem& data, int generalId);
    virtual ~CGeneralInfo();
    CGeneralInfo(const CGeneralInfo&) = delete;
    CGeneralInfo& operator=(const CGeneralInfo&) = delete;

    // The current value of ability `index` (from 1); 0 outside the list.
    virtual int GetAbility(int index) const;
    // The grade 0..5 of the troop type (from 1).
    virtual int GetAdvantage(int troopType) const;
    // Recomputes the display row, abilities, advantages and skills.
    virtual void UpdateProperties();
    virtual void UpdatePower() {}

    const CDataSystem& GetData() const { return m_data; }
    const SGeneralSetting* GetSetting() const { return m_setting; }
    const SGeneralSetting* GetDisplaySetting() const { return m_displaySetting; }
    int GetGeneralId() const;
    int GetBaseId() const;
    int GetSkin() const { return m_skin; }
    // Skin 0 or more; the rank is bound anew for the skin's rank type.
    void SetSkin(int skin);
    // The rank row of the worn look's rank type at the present rank's level
    // (unchanged when the table has none).
    void RefreshSetting();
    int GetLevel() const { return m_level; }
    // Clamped to 1..30.
    void SetLevel(int level);
    void AddLevel(int amount);
    // The highest level whose total experience the amount reaches, held at
    // the title cap.
    void SetLevelFromTotalExp(int totalExp);
    // The title cap: the highest Level among the level rows whose UpNeedTitle
    // the title Id reaches (1 when none does).
    int GetLevelCap() const;
    const SGeneralTitleSetting* GetTitle() const { return m_title; }
    // The title row's Id; 0 without a title.
    int GetTitleId() const;
    // An unknown id leaves no title.
    void SetTitleId(int id);
    const SGeneralRankSetting* GetRank() const { return m_rank; }
    // An unknown id, or the current rank, changes nothing.
    void SetRankId(int id);
    bool IsFav() const { return m_fav; }
    void SetFav(bool fav) { m_fav = fav; }
    int GetPower() const { return m_power; }

    // ---- Equipment ----
    // Into the slot of its equipment row; a different piece there is deleted.
    // A piece without a row is refused (false, deleted).
    bool EquipItem(std::unique_ptr<CEquipmentInfo> piece);
    // A new piece of the equipment row when its slot is free; null otherwise.
    CEquipmentInfo* AddDefaultEquipment(int equipmentId);
    CEquipmentInfo* GetEquipment(int slot) const;
    void ClearEquipment(int slot);
    // Hands the slot's piece to the caller (null when empty); nothing is recomputed.
    std::unique_ptr<CEquipmentInfo> TakeEquipment(int slot);
    // The pieces in slot order, empty slots skipped.
    int GetEquipments(std::vector<const CEquipmentInfo*>& out) const;
    // The tier row of the highest Level not above the lowest tier of slots
    // 0..3 (0 with one of them empty); the first on ties; null when none.
    const SEquipmentTierSetting* GetEquipmentSuit() const;
    // Pieces of the equipment team that the general wears.
    int GetEquippedOfTeam(int teamId) const;
    // The equipment ids of the general's pieces of the team, in slot order;
    // nothing for a team of 0 or less.
    void GetEquippedOfTeam(int teamId, std::vector<int>& ids) const;
    // TeamId -> the general's pieces of that team (teams above 0), emptied first.
    void CountTeamPieces(std::map<int, int>& out) const;
    // Appends, team by ascending TeamId, the team bonus rows whose NeedCount
    // the general's pieces of that team reach.
    void GetEquipmentTeamBonuses(std::vector<const SEquipmentTeamSetting*>& out) const;

    // ---- Skills and troops ----
    const std::vector<const SSkillSetting*>& GetSkills() const { return m_skills; }
    const std::vector<int>& GetTroopIds() const { return m_troopIds; }
    // False when the general has two troops already or has this one.
    bool AddTroop(int troopId);
    void ClearTroops() { m_troopIds.clear(); }

    // Skin, level, title, rank, favourite flag and fresh copies of the pieces.
    void CopyGeneralData(const CGeneralInfo& other);
};

// The total experience at which a general reaches the level (0 for level 1).
int GetGeneralTotalExp(const CDataSystem& data, int level);
// The souls the title after the title id costs; -1 when there is none.
int GetNextTitleSoulCost(const CDataSystem& data, int titleId);
