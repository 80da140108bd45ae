/*
 * Runs the opening logo screen and picks the scene that follows it. OnEntry loads the form and
 * arms the fade timer, and OnUpdate then counts it down. When the fade ends, the scene leaves at
 * once if the saved game check has passed, and otherwise waits for it up to a time limit. Both
 * ways out go through OpenFirstScreen, which sets m_left so that later updates do nothing. The
 * platform hooks, the first battle and the first-update flag are static, so they are shared by all
 * instances and outlive the scene.
 */
#include "online/CSceneLogo.h"

#include <cmath>

#include "CKernel.h"
#include "CSceneManager.h"
#include "CUserActionSystem.h"
#include "RegisterScenes.h"
#include "SAppConfig.h"
#include "anim/CGuideSystem.h"
#include "base/knLog.h"
#include "graphics/knGraphics.h"
#include "systems/CCommonRes.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"

namespace {

constexpr const char* kForm = "form_logo";
constexpr const char* kCheckPassed = "CheckPassed";
constexpr float kPi = 3.14159265358979f;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr int kBlendAlpha = 2;
// The battle screen's loading mode: its sheets and its file load under cover.
constexpr int kBattleMode = 2;
constexpr int kBattleStage = 1;

}  // namespace

// The function-local static is built on the first call, so SetPlatform can run before any scene
// exists. It returns a reference because the setter assigns through it.
CSceneLogo::SPlatform& CSceneLogo::Platform() {
    static SPlatform platform;
    return platform;
}

std::string& CSceneLogo::FirstBattle() {
    static std::string path;
    return path;
}

int& CSceneLogo::FirstStage() {
    static int stage = kBattleStage;
    return stage;
}

bool& CSceneLogo::FirstUpdateDone() {
    static bool done = false;
    return done;
}

bool CSceneLogo::Init(CKernel* kernel) { return kernel != nullptr; }

bool CSceneLogo::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneLogo::OnEntry(const IVarSet& /*arguments*/) {
    // Without its form the logo still fades its time out and leaves.
    m_fadeTime = kFadeTime;
    if (!LoadForm(kForm, true)) {
        KN_LOG_WARNING("SceneLogo: no %s", kForm);
        return false;
    }
    m_logo = dynamic_cast<CImage*>(FindElement("img_logo"));
    if (m_logo != nullptr) {
        const bool tablet = Platform().isTablet && Platform().isTablet();
        m_logo->SetImage(tablet ? "logo_iPad.png" : "logo@2x.png");
        m_logo->SetHAlign(CElement::kAlignCenter);
        m_logo->SetVAlign(CElement::kAlignMiddle);
        m_logo->SetAlpha(0.0f);
    }
    return true;
}

// A kernel that is not there counts as not passed, so the scene then leaves through the timeout.
bool CSceneLogo::IsCheckPassed() const {
    return m_kernel != nullptr && m_kernel->GetSettings().GetInt(kCheckPassed) > 0;
}

void CSceneLogo::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_left) return;
    // This runs once per process, not once per scene. The flag is set even when ads are off, so
    // turning them on later does not bring the request back until ResetProcessState.
    if (!FirstUpdateDone()) {
        if (Platform().adsEnabled && Platform().adsEnabled()) RequestServerTime(1);
        FirstUpdateDone() = true;
    }
    if (m_waiting) {
        m_waitTime += dt;
        // The check is tested before the timeout, so a pass that arrives in the very step that
        // reaches the limit still counts as a pass.
        if (IsCheckPassed()) {
            m_waiting = false;
            OpenFirstScreen();
            return;
        }
        if (m_waitTime >= kCheckTimeout) {
            // The game goes on, but nothing is saved until the check passes.
            KN_LOG_ERROR("SceneLogo: the saved game was not checked within %.0f s",
                         static_cast<double>(kCheckTimeout));
            m_waiting = false;
            OpenFirstScreen();
        }
        return;
    }
    // The timer is 0 until OnEntry sets it, so updates before that neither fade nor leave.
    if (m_fadeTime <= 0.0f) return;
    // The timer loses 0.7 per second from 1.5, so the fade phase lasts about 2.1 seconds.
    m_fadeTime -= kFadeSpeed * dt;
    // A quarter sine wave scaled to 1000 and cut at 255, so the logo is opaque early and then
    // holds. With a first dt of 0.1 the timer falls to 1.43, the sine is about 0.073 and alpha is
    // 73. The cut is reached after about 0.35 seconds.
    const int alpha = static_cast<int>(std::sin((kFadeTime - m_fadeTime) * kPi / 2.0f / kFadeTime) * 1000.0f);
    m_alpha = alpha > 255 ? 255 : alpha;
    if (m_logo != nullptr) m_logo->SetAlpha(static_cast<float>(m_alpha) / 255.0f);
    if (m_fadeTime <= 0.0f) {
        if (IsCheckPassed()) {
            OpenFirstScreen();
        } else {
            m_waiting = true;
            m_waitTime = 0.0f;
        }
    }
}

void CSceneLogo::OpenFirstScreen() {
    // Set before anything else, so the branches below that return without changing scene also stop
    // the updates.
    m_left = true;
    if (Platform().requestAdConsent) Platform().requestAdConsent();
    if (auto* resource = dynamic_cast<CCommonRes*>(m_kernel != nullptr ? m_kernel->GetResource() : nullptr)) {
        resource->LoadCommonTextures();
    }
    // A feed server given by the platform wins over the configured one; when both are empty,
    // nothing is downloaded.
    const std::string& feed = Platform().feedServer.empty() ? GetAppConfig().feedUrl : Platform().feedServer;
    if (m_kernel != nullptr && !feed.empty()) m_kernel->DownloadFeedItem(feed + kFeedIndexPath, 0, "0");
    if (auto* guide =
            dynamic_cast<CGuideSystem*>(m_kernel != nullptr ? m_kernel->GetGuideSystem() : nullptr)) {
        guide->ClearGuide();
    }
    ISceneManager* manager = GetSceneManager();
    if (manager == nullptr) return;
    CVarSet arguments;
    // The battle editor takes precedence over a first battle that has been set.
    if (m_kernel->GetBattleEditor() == 1) {
        manager->ChangeScene("SceneBattleEdit", arguments, 0);
        return;
    }
    // Until the main screen exists, and when asked for one, a battle.
    if (!FirstBattle().empty() || !IsScreenBuilt("SceneMain")) {
        const std::string battle = FirstBattle().empty() ? std::string(kDefaultBattle) : FirstBattle();
        CVarSet::AddString(arguments, battle.c_str());
        // The stored stage counts only together with a stored path: after SetFirstBattle("", 3)
        // the default battle still starts at stage 1.
        CVarSet::AddInt(arguments, FirstBattle().empty() ? kBattleStage : FirstStage());
        CVarSet::AddInt(arguments, 0);
        manager->ChangeScene("SceneBattleGame", arguments, kBattleMode);
        return;
    }
    CVarSet::AddInt(arguments, 0);
    manager->ChangeScene("SceneMain", arguments, 0);
}

void CSceneLogo::Render(CKernel* kernel) {
    // Without the form, no white background is drawn either, although the timer still runs.
    if (m_form == nullptr || kernel == nullptr) return;
    knGraphics* graphics = knGraphics::GetInstance();
    if (graphics == nullptr) return;
    const SScreenLayout& screen = kernel->GetScreen();
    graphics->RenderRect(0.0f, 0.0f, static_cast<float>(screen.designWidth),
                         static_cast<float>(screen.designHeight), kWhite, kBlendAlpha);
}

void CSceneLogo::OnExit() {
    UnloadForm();
    if (Platform().requestProducts) Platform().requestProducts();
    ReportLaunch();
}

void CSceneLogo::ReportLaunch() {
    auto* actions = dynamic_cast<CUserActionSystem*>(
        m_kernel != nullptr ? m_kernel->GetSystem("UserActionSystem") : nullptr);
    if (actions != nullptr) actions->PostLaunchAction();
}
