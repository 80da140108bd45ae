#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "profile/CBankGeneralInfo.h"

class CDataSystem;

// The player's owned generals in the order they joined, with an index by
// general id. Owns the generals; the rows belong to the data system. The
// soul counter (the corps' bag) tells how many souls of a general are held;
// without one none are. Main thread only.
class CGeneralBank {
public:
    using SoulCounter = std::function<int(int generalId)>;
    // Takes the general's souls out of the bag; false when fewer are held.
    using SoulConsumer = std::function<bool(int generalId, int count)>;

private:
    std::vector<std::unique_ptr<CBankGeneralInfo>> m_generals;
    std::map<int, CBankGeneralInfo*> m_index;
    // The skins the corps owns (GeneralSkins), by skin row id.
    std::set<int> m_skins;
    SoulCounter m_souls;
    SoulConsumer m_consume;
    int m_generalSortType = 0;

public:
    // Appends the general; one of the same id is replaced in its place. Null
    // for a general without a row.
    CBankGeneralInfo* AddGeneral(std::unique_ptr<CBankGeneralInfo> general);
    // The owned general of the id, made when new; its lock is cleared.
    CBankGeneralInfo* GetOrCreateGeneral(const CDataSystem& data, int generalId);
    // Null when the id is not owned.
    CBankGeneralInfo* GetGeneral(int generalId) const;
    // With all unset, the generals that are not removed; in bank order.
    void GetGenerals(std::vector<CBankGeneralInfo*>& out, bool all) const;
    int GetCount() const { return static_cast<int>(m_generals.size()); }
    // Deletes the general; false when the id is not owned.
    bool RemoveGeneral(int generalId);
    // No generals and no skins.
    void Clear();

    void SetSoulCounter(SoulCounter counter) { m_souls = std::move(counter); }
    void SetSoulConsumer(SoulConsumer consume) { m_consume = std::move(consume); }
    int GetSoulCount(int generalId) const { return m_souls ? m_souls(generalId) : 0; }
    bool ConsumeSouls(int generalId, int count) const { return m_consume && m_consume(generalId, count); }

    // ---- Skins, titles and equipment ----
    // False for a general not owned or removed, or for the skin it wears; true
    // for 0; else a general row of Type 2 whose BaseId is the general.
    bool CanUseSkin(const CDataSystem& data, int generalId, int skinId) const;
    // Wears the skin when it may be used; the check's result.
    bool SetSkin(const CDataSystem& data, int generalId, int skinId);
    bool HasSkin(int skinId) const { return m_skins.count(skinId) != 0; }
    void AddSkin(int skinId) {
        if (skinId > 0) m_skins.insert(skinId);
    }
    const std::set<int>& GetSkins() const { return m_skins; }
    // Every general that is not removed takes the titles its souls pay for.
    void UpgradeAllTitles(const CDataSystem& data);
    // The first general whose troops hold the id (FindTroopOwner); null for none.
    CBankGeneralInfo* FindGeneralByTroop(int troopId) const;
    // Every worn piece of the generals that are not removed, in bank and slot order.
    void CollectEquipments(std::vector<const CEquipmentInfo*>& out) const;
    int CountEquippedOfBaseItem(int baseId) const;
    // 0 for a team of 0 or less.
    int CountEquippedOfTeam(int teamId) const;
    int GetGeneralSortType() const { return m_generalSortType; }
    void SetGeneralSortType(int type) { m_generalSortType = type; }
};

// The id of every element of a record's element list, in order (a battle
// screen passes the list, e.g. a battle file's legions).
template <class TElements>
std::vector<int> CollectElementIds(const TElements& elements) {
    std::vector<int> ids;
    ids.reserve(static_cast<size_t>(elements.size()));
    for (const auto& element : elements) ids.push_back(element.id());
    return ids;
}
