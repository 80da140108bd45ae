#pragma once

#include <functional>
#include <memory>

#include "data/DataTableAccess.h"

// The AI's behaviour-tree domain; the AI library defines it and reads
// "config/def_bt.xml" into it itself.
class AIBTDomain;

// Owns the behaviour-tree domain from the data system's start to its release.
// The domain's construction and reading belong to the AI: its loader makes
// the domain (empty when the file is missing or rejected) and hands it over
// with the function that deletes it.
class CBehaviorTreeDefinitions {
public:
    using DomainDeleter = void (*)(AIBTDomain*);
    using DomainHandle = std::unique_ptr<AIBTDomain, DomainDeleter>;
    // Makes the domain and reads the named file into it.
    using DomainLoader = std::function<DomainHandle(const char* fileName)>;

    static constexpr const char* kFileName = "config/def_bt.xml";

private:
    DomainHandle m_domain{nullptr, nullptr};
    DomainLoader m_loader;

public:
    CBehaviorTreeDefinitions() = default;
    ~CBehaviorTreeDefinitions() = default;
    CBehaviorTreeDefinitions(const CBehaviorTreeDefinitions&) = delete;
    CBehaviorTreeDefinitions& operator=(const CBehaviorTreeDefinitions&) = delete;

    void SetDomainLoader(DomainLoader loader) { m_loader = std::move(loader); }

    // Replaces the domain by a freshly loaded one; without a loader there is none.
    void Load();
    // Deletes the domain.
    void Clear() { m_domain.reset(); }

    AIBTDomain* GetDomain() const { return m_domain.get(); }
};

// ---- Lookups over the data system ----

// Null before Init, after Exit and without a loader.
AIBTDomain* GetBehaviorDomain(const CDataSystem& data);
