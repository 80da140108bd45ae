/*
 * Joins two roles in one formless scene: a set of static reply handlers and a store of scene
 * openings keyed by scene name. An opening comes in through DeferOpenScene, and OnServerTime and
 * OnServerTimeFailed are the two ways its wait can end. The flag and the map can be read from
 * outside through const getters.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "CSceneBase.h"
#include "ISceneDeferral.h"
#include "util/CVarSet.h"

class CIAPSystem;

// "SceneData": beside the stack for the whole run, it hears every server
// reply first. It handles the purchase, binding and account replies and keeps
// openings that wait for the server time. No form; draws nothing.
class CSceneData : public CSceneBase, public ISceneDeferral {
public:
    struct SPendingScene {
        std::string name;
        CVarSet arguments;
    };

    static constexpr int kCommandBeginRecharge = 4;
    static constexpr int kCommandEndRecharge = 5;
    static constexpr int kCommandGetAccountInfo = 7;
    static constexpr int kCommandBindAccount = 8;
    static constexpr const char* kDisabledTimer = "AccountDisabledTimer";
    static constexpr int kDisabledInterval = 500;

private:
    CIAPSystem* m_iap = nullptr;
    bool m_timeRequested = false;
    // The key is the scene name, so the map holds at most one waiting opening per scene. It owns
    // its entries: erasing one destroys its name and arguments.
    std::map<std::string, std::unique_ptr<SPendingScene>> m_pending;

    static void OnTimeReply(CKernel* kernel, int command, const void* body, size_t length, CSceneBase* scene);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& /*arguments*/) override { return true; }
    void OnServerTime(CKernel* kernel, int64_t serverTime) override;
    void OnServerTimeFailed() override;

    void DeferOpenScene(const std::string& name, const IVarSet& arguments) override;

    // Static, so there is no this: the scene that takes the reply comes in as the last argument.
    static void OnBeginRechargeReply(CKernel* kernel, int command, const void* body, size_t length,
                                     CSceneBase* scene);
    static void OnEndRechargeReply(CKernel* kernel, int command, const void* body, size_t length,
                                   CSceneBase* scene);
    static void OnBindAccountReply(CKernel* kernel, int command, const void* body, size_t length,
                                   CSceneBase* scene);
    static void OnGetAccountInfoReply(CKernel* kernel, int command, const void* body, size_t length,
                                      CSceneBase* scene);
    // Gets the kernel but no scene, unlike the reply handlers.
    static void OnAccountDisabledTimer(CKernel* kernel);

    bool IsTimeRequested() const { return m_timeRequested; }
    const std::map<std::string, std::unique_ptr<SPendingScene>>& GetPending() const { return m_pending; }
};
