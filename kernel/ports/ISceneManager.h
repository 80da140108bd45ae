#pragma once

#include <string>
#include <vector>

#include "IEntity.h"

class IScene;
class IVarSet;

// A queued open, close or remove of the scene manager.
struct SceneRequest {
    enum : int { kOpen = 0, kClose = 1, kRemove = 3 };
    int operation = kOpen;
    std::string name;         // empty for an open
    IScene* scene = nullptr;  // set for an open only
};

// What the kernel and the game system use of the scene manager (system
// "SceneManager").
class ISceneManager : public IEntity {
public:
    virtual IScene* GetModalScene() const = 0;
    // Pending opens and closes, oldest first.
    virtual const std::vector<SceneRequest>& GetRequests() const = 0;
    // The open scenes, bottom first.
    virtual const std::vector<IScene*>& GetStack() const = 0;
    virtual void OpenScene(const std::string& name, const IVarSet& arguments) = 0;
    // Changes screens through the loading scene.
    virtual void ChangeScene(const std::string& name, const IVarSet& arguments, int mode) = 0;

    // The scene of the last queued open, else the top of the stack; null when none.
    virtual IScene* GetTopScene() const;
    // The scene of the newest queued open request, or null.
    IScene* GetQueuedOpenScene() const;
    // The open scene of that name, searched from the top; null when none.
    virtual IScene* FindScene(const std::string& name) const;
    // Queues the close of the named scene; false when nothing was queued.
    virtual bool CloseScene(const std::string& /*name*/) { return false; }
};
