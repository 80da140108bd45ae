#pragma once

#include <functional>
#include <string>
#include <utility>

#include "CSceneBase.h"

class CImage;

// "SceneLogo": the first screen. The logo fades in on white; the game goes
// on once the saved game has been checked ("CheckPassed" above 0), or after
// kCheckTimeout seconds without it.
class CSceneLogo : public CSceneBase {
public:
    static constexpr float kFadeTime = 1.5f;
    static constexpr float kFadeSpeed = 0.7f;
    static constexpr float kCheckTimeout = 30.0f;
    static constexpr const char* kDefaultBattle = "battle/battle1.btlx";

    // What the platform answers; unset: ads are off and consent is not asked.
    struct SPlatform {
        std::function<bool()> adsEnabled;
        std::function<void()> requestAdConsent;
        std::function<bool()> isTablet;
        // Asks the store for the information of every product.
        std::function<void()> requestProducts;
        // The home feed's server (empty: the configuration has the feed off).
        std::string feedServer;
    };
    static constexpr const char* kFeedIndexPath = "/popularization/mzc/index/";

private:
    float m_fadeTime = 0.0f;
    bool m_waiting = false;
    float m_waitTime = 0.0f;
    bool m_left = false;
    int m_alpha = 0;
    CImage* m_logo = nullptr;

    static SPlatform& Platform();
    static std::string& FirstBattle();
    static int& FirstStage();
    static bool& FirstUpdateDone();
    bool IsCheckPassed() const;
    void OpenFirstScreen();
    void ReportLaunch();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;
    void OnExit() override;

    static void SetPlatform(SPlatform platform) { Platform() = std::move(platform); }
    // The battle the first screen plays instead of the main screen ("" none).
    // The battle to open first and the stage it plays (its file's own).
    static void SetFirstBattle(const std::string& path, int stage) {
        FirstBattle() = path;
        FirstStage() = stage;
    }
    // A new process: the first update's time request may go again.
    static void ResetProcessState() { FirstUpdateDone() = false; }

    int GetLogoAlpha() const { return m_alpha; }
    float GetFadeTime() const { return m_fadeTime; }
    bool IsWaiting() const { return m_waiting; }
    bool HasLeft() const { return m_left; }
};
