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
    // The new scene, or null for a name no screen is registered under.
    virtual IScene* OpenScene(const std::string& name, const IVarSet& arguments) = 0;
    // Closes the named scene and every scene above it (the top for an empty
    // name); answers the scene below the top, or null.
    virtual IScene* CloseScene(const std::string& /*name*/) { return nullptr; }
    // Closes the named scene alone.
    virtual void RemoveScene(const std::string& /*name*/) {}
    // Queued for opening, on the stack and not closing, or the data scene.
    virtual bool IsSceneAlive(const IScene* /*scene*/) const { return false; }
    // The scene that receives every server reply first (null when none).
    virtual IScene* GetDataScene() const { return nullptr; }
    // Changes screens through the loading scene.
    virtual void ChangeScene(const std::string& name, const IVarSet& arguments, int mode) = 0;

    // The scene of the last queued open, else the top of the stack; null when none.
    virtual IScene* GetTopScene() const;
    // The scene of the newest queued open request, or null.
    IScene* GetQueuedOpenScene() const;
    // The open scene of that name, searched from the top; null when none.
    virtual IScene* FindScene(const std::string& name) const;
};
