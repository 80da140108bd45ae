#pragma once

#include <string>
#include <vector>

#include "ports/ISceneManager.h"

// The system "SceneManager": the stack of open screens and the queue of
// opens and closes. No screen class is registered yet, so an open request
// is only logged.
class CSceneManager : public ISceneManager {
    IScene* m_modal = nullptr;
    std::vector<SceneRequest> m_requests;
    std::vector<IScene*> m_stack;

public:
    CSceneManager() = default;
    ~CSceneManager() override = default;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    IScene* GetModalScene() const override { return m_modal; }
    const std::vector<SceneRequest>& GetRequests() const override { return m_requests; }
    const std::vector<IScene*>& GetStack() const override { return m_stack; }
    void OpenScene(const std::string& name, const IVarSet& arguments) override;
    void ChangeScene(const std::string& name, const IVarSet& arguments, int mode) override;
    // Queued; the queue is run by the screens' framework.
    bool CloseScene(const std::string& name) override;
};
