#pragma once

#include <memory>
#include <type_traits>

#include "CElement.h"
#include "util/CCreatorMgr.h"

// Turns a layout node into a widget: the node's tag names the widget class
// (exactly, case-sensitive) in a name-to-factory registry. Names are matched
// by the whole name, not by their hash, so two names that hash alike build
// their own classes.
class CGuiCreatorBase {
    // Creates one element class. The object crosses the registry's untyped
    // interface as a CElement pointer, so it converts back exactly.
    template <class T>
    class CElementCreator final : public ICreator {
    public:
        void* Create() override { return static_cast<CElement*>(new T()); }
        void Destroy(void* object) override { delete static_cast<CElement*>(object); }
    };

    // Private, so that it holds nothing but element creators.
    CCreatorMgr m_creators;

public:
    // How deep elements may nest, templates included: a template that holds
    // itself is cut there.
    static constexpr int kMaxNesting = 64;
    // How many elements one form may have.
    static constexpr int kMaxElements = 50000;

    // Registers the plain element ("Element") and the built-in widgets.
    CGuiCreatorBase();
    virtual ~CGuiCreatorBase();
    CGuiCreatorBase(const CGuiCreatorBase&) = delete;
    CGuiCreatorBase& operator=(const CGuiCreatorBase&) = delete;

    // The process-wide registry the GUI system hands to the GUI manager,
    // made on first use.
    static CGuiCreatorBase* GetInstance();
    // Deletes it (at program end); the next GetInstance makes a new one.
    static void DestroyInstance();

    // Builds the widget of the node's tag, links it on top of the parent's
    // children and lets it read its node (which builds its children). Null,
    // with nothing built for the node's subtree, for an unknown tag or a null
    // parent.
    virtual CElement* Create(const CXmlNode& node, CElement* parent);

    // A new, unlinked element of the named class; null for an unknown name.
    std::unique_ptr<CElement> CreateElement(const char* name) const;

    template <class T>
    void Register(const char* name) {
        static_assert(std::is_base_of_v<CElement, T>, "the GUI registry makes elements only");
        m_creators.Register(name, std::make_unique<CElementCreator<T>>());
    }
    bool IsRegistered(const char* name) const { return m_creators.Find(name) != nullptr; }
    // Forgets every creator (the registry stays usable for new ones).
    void Clear() { m_creators.Clear(); }
};
