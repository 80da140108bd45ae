#pragma once

#include <memory>
#include <vector>

#include "util/CNameTable.h"

// A factory of one class: the scene manager makes screens and the GUI makes
// controls through these, by name.
class ICreator {
public:
    virtual ~ICreator() = default;
    // A new default-constructed object of the creator's class, as a pointer to
    // that class.
    virtual void* Create() = 0;
    // Deletes an object made by Create; null is ignored.
    virtual void Destroy(void* object) = 0;
};

template <class T>
class CCreator final : public ICreator {
public:
    void* Create() override { return new T(); }
    void Destroy(void* object) override { delete static_cast<T*>(object); }
};

// A registry from class names to the creators it owns.
class ICreatorMgr {
public:
    virtual ~ICreatorMgr() = default;
    // Takes the creator and files it under the name; returns the entry count.
    // A name registered twice keeps both entries and finds the newer one.
    virtual int Register(const char* name, std::unique_ptr<ICreator> creator) = 0;
    // Removes the newest entry of the name and destroys its creator; returns
    // the entry count.
    virtual int Unregister(const char* name) = 0;
    virtual ICreator* Find(const char* name) const = 0;
    // A new object of the named class, or null for an unknown name.
    virtual void* Create(const char* name) const = 0;
    virtual void Clear() = 0;
};

class CCreatorMgr : public ICreatorMgr {
    std::vector<std::unique_ptr<ICreator>> m_creators;  // in the order of registering
    CNameTable<ICreator*> m_table;

public:
    CCreatorMgr() = default;
    ~CCreatorMgr() override = default;
    CCreatorMgr(const CCreatorMgr&) = delete;
    CCreatorMgr& operator=(const CCreatorMgr&) = delete;

    int Register(const char* name, std::unique_ptr<ICreator> creator) override;
    int Unregister(const char* name) override;
    ICreator* Find(const char* name) const override;
    void* Create(const char* name) const override;
    void Clear() override;
};
