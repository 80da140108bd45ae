#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CSceneBase.h"
#include "ports/ISceneManager.h"
#include "util/CCreatorMgr.h"
#include "util/CVarSet.h"

// Makes screens of one class for the registry, as CSceneBase pointers.
template <class T>
class CSceneCreator final : public ICreator {
public:
    void* Create() override { return static_cast<CSceneBase*>(new T()); }
    void Destroy(void* object) override { delete static_cast<CSceneBase*>(object); }
};

// The system "SceneManager": owns every open screen. The stack (bottom
// first), the registry that makes screens by name, the queue of opens and
// closes applied once a frame, the transition scene kept beside the stack
// and the persistent "SceneData" scene. Main thread only.
class CSceneManager : public ISceneManager {
    std::vector<IScene*> m_stack;
    CCreatorMgr m_registry;
    std::vector<SceneRequest> m_requests;
    CSceneBase* m_transition = nullptr;
    CSceneBase* m_dataScene = nullptr;
    IEntity* m_gui = nullptr;
    // What the transition scene changes to.
    std::string m_changeTarget;
    CVarSet m_changeArguments;
    int m_changeMode = 0;
    // The top screen's name when the last change covered the screen.
    std::string m_previousScene;
    // The change before the last one: the screen that changed to the current one.
    std::string m_previousTarget;
    CVarSet m_previousArguments;
    // The unregistered names asked for, each logged once.
    std::set<std::string> m_unknownNames;

    static CSceneBase* AsScene(IScene* scene);
    // The scene made by the registry under the name, named and given the kernel; null (logged) when none.
    CSceneBase* Create(const std::string& name);
    // OnExit, Exit and delete.
    void Destroy(CSceneBase* scene);
    void PopToScene(const std::string& name);
    void RemoveSceneNow(const std::string& name);
    // Drops each close or remove that names a scene still queued for opening, with that open.
    void CancelOut();
    bool HoldsForCloseAnimation() const;

public:
    CSceneManager() = default;
    ~CSceneManager() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;

    IScene* GetModalScene() const override;
    const std::vector<SceneRequest>& GetRequests() const override { return m_requests; }
    const std::vector<IScene*>& GetStack() const override { return m_stack; }
    IScene* OpenScene(const std::string& name, const IVarSet& arguments) override;
    void ChangeScene(const std::string& name, const IVarSet& arguments, int mode) override;
    // Opens now once the kernel's clock is synchronised; until then the data
    // scene keeps the opening for the server time.
    void OpenSceneWithServerTime(const std::string& name, const IVarSet& arguments);
    IScene* CloseScene(const std::string& name) override;
    void RemoveScene(const std::string& name) override;
    IScene* FindScene(const std::string& name) const override;
    bool IsSceneAlive(const IScene* scene) const override;
    IScene* GetDataScene() const override;
    // Every stacked scene but keep goes (form, OnExit, Exit, delete), bottom up.
    void CloseAllScenes(const IScene* keep);

    CCreatorMgr& GetRegistry() { return m_registry; }
    const std::string& GetChangeTarget() const { return m_changeTarget; }
    const CVarSet& GetChangeArguments() const { return m_changeArguments; }
    int GetChangeMode() const { return m_changeMode; }
    const std::string& GetPreviousSceneName() const { return m_previousScene; }
    void SetPreviousSceneName(const std::string& name) { m_previousScene = name; }
    const std::string& GetPreviousTarget() const { return m_previousTarget; }
    const CVarSet& GetPreviousArguments() const { return m_previousArguments; }
};
