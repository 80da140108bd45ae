#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CSceneBase.h"
#include "util/CVarSet.h"

class CGuiManager;
struct SGeneralSetting;
class CSceneManager;

// "SceneLoading": the transition scene of CSceneManager::ChangeScene. It
// covers the screen with the GUI's fade, closes the old screens, opens the
// target once the resource loader is idle and uncovers the screen.
class CSceneLoading : public CSceneBase {
public:
    enum : int { kCovering = 0, kWaitingToOpen = 1, kWaitingToUncover = 2, kUncovering = 3, kDone = 4 };
    static constexpr int kFadeOutId = 10002;
    static constexpr int kFadeInId = 10003;
    static constexpr float kIdleTime = 0.05f;
    // What the battle file is read under cover with: (path, argument 1,
    // argument 2), or with five arguments or more (path, argument 3 as a
    // pointer, argument 4).
    struct SPreload {
        std::string path;
        int first = 0;
        int second = 0;
        bool withPointer = false;
        void* pointer = nullptr;
        int count = 0;
    };
    using Preloader = std::function<void(const SPreload& preload)>;
    static constexpr int kPointerFormArguments = 5;

private:
    CGuiManager* m_gui = nullptr;
    std::string m_target;
    CSceneManager* m_scenes = nullptr;
    CVarSet m_arguments;
    CSceneBase* m_hidden = nullptr;
    int m_mode = 0;
    int m_state = kCovering;
    float m_waitTime = 0.0f;

    static Preloader& PreloaderSlot();
    static std::function<bool()>& LoaderProbe();
    static bool LoaderBusy();
    void ShowGeneral();
    void OpenTarget(bool hidden);
    void BeginFadeIn();
    void UpdateForm(float dt);

public:
    // The generals the loading screen picks from: those marked for it, a
    // general with skins by the setting the player's bank general wears (the
    // base setting when it wears none or the bank does not hold it).
    static void GetCandidateGenerals(CKernel* kernel, std::vector<const SGeneralSetting*>& out);
    static void SetPreloader(Preloader preloader) { PreloaderSlot() = std::move(preloader); }
    // Whether the loader has requests pending; unset: the resource loader's count.
    static void SetLoaderProbe(std::function<bool()> probe) { LoaderProbe() = std::move(probe); }

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnExit() override;
    bool IsTransitionFinished() const override { return m_state == kDone; }

    static void OnFadeOutDone(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnFadeInDone(CKernel* kernel, CElement* sender, CSceneBase* scene);

    int GetState() const { return m_state; }
    int GetMode() const { return m_mode; }
    CSceneBase* GetHiddenTarget() const { return m_hidden; }
};
