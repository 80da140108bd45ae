/*
 * Keeps all observers in one list in the order they were added. Post walks a copy of it and looks
 * up each serial in the live list before calling, so a handler may change the list while it runs.
 */
#include "platform/knNotificationCenter.h"

#include <algorithm>

knNotificationCenter& knNotificationCenter::GetInstance() {
    static knNotificationCenter center;
    return center;
}

void knNotificationCenter::AddObserver(const std::string& name, const void* owner,
                                       std::function<void()> handler) {
    // An empty handler is dropped, as calling it would throw. The serial tells apart several
    // observations of one owner.
    if (handler) m_observers.push_back({name, owner, std::move(handler), m_nextSerial++});
}

void knNotificationCenter::RemoveObserver(const void* owner) {
    // remove_if keeps the order of the remaining observers, and an owner without observations
    // changes nothing.
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [owner](const SObserver& o) { return o.owner == owner; }),
                      m_observers.end());
}

bool knNotificationCenter::IsObserving(int serial) const {
    return std::any_of(m_observers.begin(), m_observers.end(),
                       [serial](const SObserver& o) { return o.serial == serial; });
}

void knNotificationCenter::Post(const std::string& name) {
    // A copy: a handler may add or remove observers; one removed meanwhile is skipped.
    const std::vector<SObserver> observers = m_observers;
    for (const SObserver& observer : observers) {
        // An observer added by a handler is not in the copy and first hears the next post.
        if (observer.name == name && IsObserving(observer.serial)) observer.handler();
    }
}
