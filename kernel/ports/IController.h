#pragma once

#include <vector>

class IBattleView;
class IEntity;

// The receiver of a controller's numbered events.
class IObserver {
public:
    virtual ~IObserver() = default;
    virtual void OnNotify(int eventId, void* data) = 0;
};

// The base of every controller: the observer list and the map that shows
// the controller's battle. The kernel holds the current controller through
// this interface (the battle library makes the controllers). Observers and
// the map are not owned; main thread only.
class IController {
    std::vector<IObserver*> m_observers;
    IEntity* m_map = nullptr;

public:
    virtual ~IController() = default;

    // Appends, duplicates allowed.
    void AddObserver(IObserver* observer) { m_observers.push_back(observer); }
    // Removes every occurrence, keeping the order of the others.
    void RemoveObserver(IObserver* observer) { std::erase(m_observers, observer); }
    // Calls a copy of the list, so that an observer may add or remove
    // observers while it is being notified.
    void NotifyObservers(int eventId, void* data) {
        const std::vector<IObserver*> copy = m_observers;
        for (IObserver* observer : copy) {
            if (observer != nullptr) observer->OnNotify(eventId, data);
        }
    }
    const std::vector<IObserver*>& GetObservers() const { return m_observers; }

    // The battle map (a kernel entity) while one shows this controller's
    // battle; the map clears it when it goes.
    void SetMap(IEntity* map) { m_map = map; }
    IEntity* GetMap() const { return m_map; }

    // What the effect system and the weather read while this controller is
    // current; null when it offers nothing.
    virtual IBattleView* GetBattleView() { return nullptr; }
};
