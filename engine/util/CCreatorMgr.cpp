/*
 * Owns the creators in m_creators and finds them by name through m_table, which holds raw
 * pointers, so both must change together.
 */
#include "util/CCreatorMgr.h"

#include <vector>

int CCreatorMgr::Register(const char* name, std::unique_ptr<ICreator> creator) {
    if (name == nullptr || creator == nullptr) return m_table.GetCount();
    // Growing the vector moves only the unique_ptrs, so pointers already in the table stay valid.
    m_creators.push_back(std::move(creator));
    return m_table.Insert(name, m_creators.back().get());
}

int CCreatorMgr::Unregister(const char* name) {
    ICreator* creator = nullptr;
    if (m_table.Remove(name, &creator)) {
        // Matching by pointer keeps an older creator of the same name, which Find then returns
        // again.
        std::erase_if(m_creators,
                      [creator](const std::unique_ptr<ICreator>& owned) { return owned.get() == creator; });
    }
    return m_table.GetCount();
}

ICreator* CCreatorMgr::Find(const char* name) const {
    ICreator* const* creator = m_table.Find(name);
    return creator != nullptr ? *creator : nullptr;
}

void* CCreatorMgr::Create(const char* name) const {
    ICreator* creator = Find(name);
    return creator != nullptr ? creator->Create() : nullptr;
}

void CCreatorMgr::Clear() {
    m_table.Clear();
    m_creators.clear();
}
