#pragma once

#include <functional>
#include <map>
#include <memory>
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

private:
    std::vector<std::unique_ptr<CBankGeneralInfo>> m_generals;
    std::map<int, CBankGeneralInfo*> m_index;
    SoulCounter m_souls;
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
    void Clear();

    void SetSoulCounter(SoulCounter counter) { m_souls = std::move(counter); }
    int GetSoulCount(int generalId) const { return m_souls ? m_souls(generalId) : 0; }
    int GetGeneralSortType() const { return m_generalSortType; }
    void SetGeneralSortType(int type) { m_generalSortType = type; }
};
