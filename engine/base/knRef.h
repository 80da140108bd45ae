#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

// Intrusive reference count of the engine's shared objects (textures, fonts,
// shapes, skeleton data...). A new object starts with one reference, owned by
// whoever made it; the last Release deletes it. The count is a plain integer:
// Retain and Release belong to the main thread.
class knRef {
    int32_t m_refCount = 1;

public:
    knRef() = default;
    virtual ~knRef() = default;

    knRef(const knRef&) = delete;
    knRef& operator=(const knRef&) = delete;

    void Retain();
    // Deletes the object when this was the last reference.
    void Release();
    int32_t GetRefCount() const { return m_refCount; }
};

// How a handle gives its reference back: a plain Release. A class whose
// references go back through what made it (textures, to their device)
// declares its own overload beside the class, found by argument lookup; such
// objects are held in handles of their own class, never of a base.
inline void knRefRelease(knRef* object) { object->Release(); }

// Holds one reference to a knRef-derived object and gives it back when the
// handle goes. Copying adds a reference, moving hands it over. The only
// holder of a reference: loaders and caches hand their objects out in one.
template <class T>
class knRefPtr {
    T* m_object = nullptr;

public:
    knRefPtr() = default;
    knRefPtr(std::nullptr_t) {}
    // Shares the object: adds a reference of the handle's own.
    explicit knRefPtr(T* object) : m_object(object) {
        if (m_object != nullptr) m_object->Retain();
    }
    knRefPtr(const knRefPtr& other) : knRefPtr(other.m_object) {}
    knRefPtr(knRefPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    knRefPtr(const knRefPtr<U>& other) : knRefPtr(other.Get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    knRefPtr(knRefPtr<U>&& other) noexcept : m_object(other.Detach()) {}

    ~knRefPtr() { Reset(); }

    // Takes over a reference the caller already owns (what a loader or cache
    // returns), without adding one.
    static knRefPtr Adopt(T* object) {
        knRefPtr handle;
        handle.m_object = object;
        return handle;
    }

    knRefPtr& operator=(knRefPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    knRefPtr& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    // Gives the reference back now; the handle becomes empty.
    void Reset() {
        T* object = m_object;
        m_object = nullptr;
        if (object != nullptr) knRefRelease(object);
    }
    // Hands the reference to the caller, who releases it later.
    [[nodiscard]] T* Detach() {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    friend bool operator==(const knRefPtr& a, const knRefPtr& b) { return a.m_object == b.m_object; }
    friend bool operator==(const knRefPtr& a, std::nullptr_t) { return a.m_object == nullptr; }
    friend bool operator==(const knRefPtr& a, const T* b) { return a.m_object == b; }
    // By address, so handles can key sets and maps.
    friend bool operator<(const knRefPtr& a, const knRefPtr& b) {
        return std::less<T*>()(a.m_object, b.m_object);
    }
};
