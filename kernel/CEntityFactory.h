#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "IEntity.h"

// The table from system and entity names to the functions that make them.
//
// The kernel is built before the libraries above it, so it creates the
// systems and entities of those libraries by name: each library registers
// its creators here (RegisterGuiCreators, RegisterSceneCreators, ...) before
// the kernel is made. A creator registered under one of the kernel's own names
// replaces the kernel's class (tests use this for fakes).
//
// The same libraries register the release functions of their process-wide
// objects, which the kernel's shutdown runs by name in its fixed order.
class CEntityFactory {
public:
    using Creator = std::function<std::unique_ptr<IEntity>()>;
    using Release = std::function<void()>;

private:
    std::map<std::string, Creator> m_creators;
    std::map<std::string, Release> m_releases;

public:
    static CEntityFactory& GetInstance();

    // Files the creator under the name, replacing an earlier one.
    void Register(const std::string& name, Creator creator);
    template <class T>
    void Register(const std::string& name) {
        Register(name, [] { return std::unique_ptr<IEntity>(new T()); });
    }
    void Unregister(const std::string& name);
    bool Has(const std::string& name) const;
    // A new object, or null when no creator has the name.
    std::unique_ptr<IEntity> Create(const std::string& name) const;

    void RegisterRelease(const std::string& name, Release release);
    // Runs the release function of the name; false when none is registered.
    bool RunRelease(const std::string& name) const;
    bool HasRelease(const std::string& name) const { return m_releases.count(name) > 0; }

    void Clear();
};
