/*
 * Keeps two separate tables by name, one of creators and one of release functions, in a single
 * instance made at the first call. Running a release leaves it registered, so a second run calls
 * it again.
 */
#include "CEntityFactory.h"

#include <utility>

CEntityFactory& CEntityFactory::GetInstance() {
    static CEntityFactory factory;
    return factory;
}

void CEntityFactory::Register(const std::string& name, Creator creator) {
    // Empty functions are refused here because Create calls what it finds unchecked, and calling
    // an empty std::function throws.
    if (!creator) return;
    m_creators[name] = std::move(creator);
}

void CEntityFactory::Unregister(const std::string& name) { m_creators.erase(name); }

bool CEntityFactory::Has(const std::string& name) const { return m_creators.count(name) > 0; }

std::unique_ptr<IEntity> CEntityFactory::Create(const std::string& name) const {
    auto it = m_creators.find(name);
    if (it == m_creators.end()) return nullptr;
    return it->second();
}

void CEntityFactory::RegisterRelease(const std::string& name, Release release) {
    if (!release) return;
    m_releases[name] = std::move(release);
}

bool CEntityFactory::RunRelease(const std::string& name) const {
    auto it = m_releases.find(name);
    if (it == m_releases.end()) return false;
    it->second();
    return true;
}

void CEntityFactory::Clear() {
    m_creators.clear();
    m_releases.clear();
}
