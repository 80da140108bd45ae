#pragma once

#include <cstdint>
#include <string>

#include "CSceneBase.h"

class CElement;
struct SSaveSummary;

// "SceneCloudStorage": the local profile beside the copy kept on the game
// server, uploaded or downloaded on the player's word. A downloaded record
// of a newer game is never taken.
class CSceneCloudStorage : public CSceneBase {
public:
    static constexpr const char* kName = "SceneCloudStorage";
    static constexpr int kSaveBox = 1;
    static constexpr int kLoadBox = 2;
    static constexpr int kRemindBox = 3;
    static constexpr int kUpdateBox = 4;
    static constexpr int kCodeAccountDisabled = 4;
    static constexpr int kCodeNoRecord = 18;
    // A disabled button's children take this colour (packed ABGR); enabled, white.
    static constexpr uint32_t kDisabledTint = 0xFFCBCBCBu;

private:
    int m_cloudVersion = 0;
    // Server time in seconds; 0: no cool-down.
    int64_t m_loadCooldownEnd = 0;
    int64_t m_shownRemaining = -1;

    int64_t ServerNow() const;
    void SetButton(const char* name, bool enabled);
    void ShowOnly(const char* name, bool shown);
    // The five labels of a column from a summary (stage 0: unknown).
    void FillColumn(const char* group, int64_t time, int stageId, int medal, int money);
    void ShowCooldown(int64_t remaining);
    // Runs the downloaded record; false when it was not taken.
    void ApplyDownloaded(const void* body, size_t length);

    static void OnSaveClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnLoadClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnCloseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnBoxOk(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnRecordInfoReply(CKernel* kernel, int command, const void* body, size_t length,
                                  CSceneBase* scene);
    static void OnSaveRecordReply(CKernel* kernel, int command, const void* body, size_t length,
                                  CSceneBase* scene);
    static void OnLoadRecordReply(CKernel* kernel, int command, const void* body, size_t length,
                                  CSceneBase* scene);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    // Hides the login note and asks the server what it keeps.
    void RequestRecordInfo();
    int GetCloudVersion() const { return m_cloudVersion; }
    int64_t GetLoadCooldownEnd() const { return m_loadCooldownEnd; }
};

// "Chapter N: name" and "N: name" of the stage for the cloud labels; "--"
// where the stage or its chapter is unknown.
std::string CloudChapterText(CKernel* kernel, int stageId);
std::string CloudStageText(CKernel* kernel, int stageId);
