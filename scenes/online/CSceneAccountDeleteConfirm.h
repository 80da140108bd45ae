#pragma once

#include <cstdint>
#include <functional>

#include "CSceneBase.h"

// "SceneAccountDeleteConfirm": the player types the localised confirmation
// text and asks the server to delete the account after the grace period.
class CSceneAccountDeleteConfirm : public CSceneBase {
    static void OnConfirmClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnDeleteReply(CKernel* kernel, int command, const void* body, size_t length,
                              CSceneBase* scene);
    static void OnAccountInfoReply(CKernel* kernel, int command, const void* body, size_t length,
                                   CSceneBase* scene);

public:
    static constexpr const char* kName = "SceneAccountDeleteConfirm";
    static constexpr int kMaxKeyLength = 32;
    static constexpr int kCodeNoAccount = 12;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    // The first kMaxKeyLength characters of the typed text are the confirmation text.
    bool IsKeyTyped() const;
};

// "SceneAccountDeleteCancel": the days left before the account is deleted,
// with the way back and the way out of the game. Back does nothing.
class CSceneAccountDeleteCancel : public CSceneBase {
    static void OnCancelClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnExitClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnDeleteReply(CKernel* kernel, int command, const void* body, size_t length,
                              CSceneBase* scene);

public:
    static constexpr const char* kName = "SceneAccountDeleteCancel";
    // The server keeps a deleted account this long (seconds) before it goes.
    static constexpr int64_t kDeletionPeriod = 30LL * 86400;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    bool OnBack(CKernel* /*kernel*/) override { return true; }

    // Whole days left, counting a started day; 0 once the period is over.
    static int RemainingDays(int64_t deleteTime, int64_t now);
    // What ends the program (the host's quit path by default; tests replace it).
    static void SetProgramEnd(std::function<void()> end);
    static void EndProgram(CKernel* kernel);
};
