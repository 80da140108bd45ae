#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// The battle's owning registry of one object kind, keyed by an int the object
// answers (its id, or its cell's id). Every way an object leaves — replaced by
// another under its key, erased or extracted — runs the one "displaced" hook
// while the object still lives, so that whatever the battle caches about it
// (pointers, lists, links) is cleared in one place. Clear() is the battle
// going away: it destroys without the hook.
template <class T>
class CBattleRegistry {
public:
    using TMap = std::map<int, std::unique_ptr<T>>;
    using TKeyOf = int (*)(const T&);
    using TDisplaced = std::function<void(T&)>;

private:
    // Keys below this are also found through a flat table: the searches ask
    // for areas and factions by id at every step.
    static constexpr int kFlatKeys = 1 << 16;

    // Declared first so that it outlives the objects as they are destroyed.
    std::vector<T*> m_flat;
    TMap m_items;
    TKeyOf m_keyOf;
    TDisplaced m_displaced;

    void Displace(T& object) {
        if (m_displaced) m_displaced(object);
    }
    void SetFlat(int key, T* object) {
        if (key < 0 || key >= kFlatKeys) return;
        const auto index = static_cast<std::size_t>(key);
        if (index >= m_flat.size()) {
            if (object == nullptr) return;
            m_flat.resize(index + 1, nullptr);
        }
        m_flat[index] = object;
    }

public:
    explicit CBattleRegistry(TKeyOf keyOf, TDisplaced displaced = {})
        : m_keyOf(keyOf), m_displaced(std::move(displaced)) {}
    ~CBattleRegistry() { m_flat.clear(); }
    CBattleRegistry(const CBattleRegistry&) = delete;
    CBattleRegistry& operator=(const CBattleRegistry&) = delete;

    const TMap& Items() const { return m_items; }
    typename TMap::const_iterator begin() const { return m_items.begin(); }
    typename TMap::const_iterator end() const { return m_items.end(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    T* Find(int key) const {
        if (key >= 0 && key < kFlatKeys) {
            const auto index = static_cast<std::size_t>(key);
            return index < m_flat.size() ? m_flat[index] : nullptr;
        }
        const auto found = m_items.find(key);
        return found != m_items.end() ? found->second.get() : nullptr;
    }

    // Registers the object under its key; an object already there is displaced
    // and handed back (null when the key was free or held this object).
    std::unique_ptr<T> Replace(std::unique_ptr<T> object) {
        const int key = m_keyOf(*object);
        std::unique_ptr<T>& slot = m_items[key];
        if (slot == object) {
            object.release();
            return nullptr;
        }
        SetFlat(key, object.get());
        std::unique_ptr<T> old = std::exchange(slot, std::move(object));
        if (old != nullptr) Displace(*old);
        return old;
    }

    // Registers the object under its key, destroying whatever it displaced.
    T* Add(std::unique_ptr<T> object) {
        T* added = object.get();
        Replace(std::move(object));
        return added;
    }

    // Takes the object out of the registry and hands it over; null when none.
    std::unique_ptr<T> Extract(int key) {
        const auto found = m_items.find(key);
        if (found == m_items.end()) return nullptr;
        std::unique_ptr<T> object = std::move(found->second);
        m_items.erase(found);
        SetFlat(key, nullptr);
        Displace(*object);
        return object;
    }

    // Takes the object out and destroys it; false when none.
    bool Erase(int key) { return Extract(key) != nullptr; }

    // Erases every object the predicate picks, in key order.
    template <class Pred>
    std::size_t EraseIf(Pred pred) {
        std::size_t count = 0;
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (!pred(*it->second)) {
                ++it;
                continue;
            }
            const int key = it->first;
            ++it;
            Erase(key);
            ++count;
        }
        return count;
    }

    void Clear() {
        m_flat.clear();
        m_items.clear();
    }
};
