#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

// A scene that records every server reply it gets, in one log shared with
// the other recorders and the completions of the test.
class CRecordingScene : public IScene {
public:
    struct SHeard {
        std::string who;
        int command = 0;
        std::string body;
    };
    std::string name;
    std::vector<SHeard>* log = nullptr;

    CRecordingScene(std::string sceneName, std::vector<SHeard>* shared)
        : name(std::move(sceneName)), log(shared) {}
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool HandleServerMessage(int command, const void* body, size_t length) override {
        log->push_back({name, command, std::string(static_cast<const char*>(body), length)});
        return true;
    }
    std::string GetSceneName() const override { return name; }
};

// The system "SceneManager" without screens: it records what is opened and
// closed, and answers for a data scene and the scenes the test calls alive.
class CFakeSceneManager : public ISceneManager {
public:
    struct SChange {
        bool open = false;
        std::string name;
        // The first int argument of an open, -1 when none.
        int argument = -1;
    };
    std::vector<SChange> changes;
    std::set<const IScene*> alive;
    IScene* data = nullptr;

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    IScene* GetModalScene() const override { return nullptr; }
    const std::vector<SceneRequest>& GetRequests() const override { return m_requests; }
    const std::vector<IScene*>& GetStack() const override { return m_stack; }
    IScene* OpenScene(const std::string& name, const IVarSet& arguments) override {
        const int argument =
            arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypeInt ? arguments.GetInt(0) : -1;
        changes.push_back({true, name, argument});
        return nullptr;
    }
    IScene* CloseScene(const std::string& name) override {
        changes.push_back({false, name, -1});
        return nullptr;
    }
    bool IsSceneAlive(const IScene* scene) const override { return scene == data || alive.count(scene) != 0; }
    IScene* GetDataScene() const override { return data; }
    void ChangeScene(const std::string& /*name*/, const IVarSet& /*arguments*/, int /*mode*/) override {}
    IScene* GetTopScene() const override { return nullptr; }
    IScene* FindScene(const std::string& /*name*/) const override { return nullptr; }
    // How often a scene of the name was opened.
    int Opened(const std::string& name) const {
        int count = 0;
        for (const SChange& change : changes) count += change.open && change.name == name ? 1 : 0;
        return count;
    }

private:
    std::vector<SceneRequest> m_requests;
    std::vector<IScene*> m_stack;
};
