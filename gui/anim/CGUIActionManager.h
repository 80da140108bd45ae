#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "anim/CUIAction.h"
#include "ports/IGuiActionManager.h"

class CElement;
class IVarSet;

// Creates, runs and recycles every tween action of the GUI. Owned by the GUI
// system, stepped once a frame after the GUI tree's own update. Action
// objects are never deleted while the manager lives: a released action waits
// in the free list for the next request of its type, and is handed out with
// its creation values. Main thread only.
class CGUIActionManager : public IGuiActionManager {
public:
    using ActionList = std::list<std::unique_ptr<CUIAction>>;
    static constexpr int32_t kTypeCount = 40;

private:
    // Every action handed out and not yet released, in creation order.
    ActionList m_running;
    // Released actions, in release order.
    ActionList m_free;
    // The entry the update walk visits next; a stop request that moves it
    // away advances it first.
    ActionList::iterator m_walkNext;
    bool m_walking = false;

    void MoveToFree(ActionList::iterator entry);
    CUIAction* CreateInterval(int32_t typeId, float duration);
    CUISequence* MakeSequence(CUIAction* first, CUIAction* second);
    CUIAction* ReverseOf(const CUIAction* action);

public:
    CGUIActionManager();
    ~CGUIActionManager() override;
    CGUIActionManager(const CGUIActionManager&) = delete;
    CGUIActionManager& operator=(const CGUIActionManager&) = delete;

    // The newest live manager (the GUI system's), or null while there is none.
    static CGUIActionManager* GetCurrent();

    // An action of that type, reused from the free list when one waits there;
    // null for a type outside 0..39.
    CUIAction* CreateAction(int32_t typeId);
    // Steps the running actions and releases the finished ones.
    virtual void Update(float dt);
    // Releases every action on the element (or reaching it through an inner
    // action or a forced target) at once.
    void StopActionsOf(const CElement* element);
    // The same for the element and every element below it.
    void StopActionsInTree(const CElement* element);

    // ---- Builders ----
    CUIRotate* CreateRotate(float duration, float fromDegrees, float toDegrees);
    // A left fold of the listed actions (pointers); null for an empty list.
    CUISequence* CreateSequence(const IVarSet& list);
    // The two run together and end together: the shorter gets a delay after it.
    CUISpawn* CreateSpawn(CUIAction* a, CUIAction* b);
    CUISpawn* CreateSpawnList(const IVarSet& list);
    // A new action playing the given one backwards; null for the types that
    // have no reverse (and for composites holding one).
    CUIAction* Reverse(const CUIAction* action);

    // ---- Reading ----
    const ActionList& GetRunning() const { return m_running; }
    const ActionList& GetFree() const { return m_free; }
    size_t GetPoolSize() const { return m_running.size() + m_free.size(); }
};
