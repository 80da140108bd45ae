/*
 * Connects the host's view to the game kernel. ViewDidLoad sets everything up in a fixed order:
 * environment, content scale, feed identity and settings, kernel start, then device, store and
 * notification observers. After that the host calls Update and Draw for each frame and passes
 * touches, wheel turns and the back key, which are converted to design units where they carry a
 * position. Purchase and restore notifications switch the kernel between busy and running. The
 * content scale is shared by the whole process, and both the screen size and touch conversion
 * depend on it.
 */
#include "ViewController.h"

#include "CIAPProtocol.h"
#include "CKernel.h"
#include "CNetworkSystem.h"
#include "CUserSystem.h"
#include "SAppConfig.h"
#include "StartupTrace.h"
#include "base/knCodePages.h"
#include "base/knLog.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/knGraphics.h"
#include "input/knTouchTracker.h"
#include "platform/CInAppPurchase.h"
#include "platform/knDeviceIdentity.h"
#include "platform/knDeviceInfo.h"
#include "platform/knMainQueue.h"
#include "platform/knNotificationCenter.h"
#include "platform/knStoreReview.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

namespace {

// The value the host gives the user system's host field.
constexpr int kUserSystemHostValue = 10;
// Indexed by the touch phase in DispatchTouchEvent's log line, so the order must follow
// ETouchPhase.
const char* const kPhaseNames[] = {"began", "moved", "ended"};

}  // namespace

// The device may be null here and can be replaced through SetDevice, which is why the methods test
// it before use.
ViewController::ViewController(knNotificationCenter& notifications)
    : m_device(knGraphics::GetInstance()), m_notifications(notifications) {}

ViewController::ViewController() : ViewController(knNotificationCenter::GetInstance()) {}

// The observers registered in ViewDidLoad capture this, so they must go before the object does.
// The platform keyboard is cleared only while it is still this view's own, so one installed since
// by somebody else stays in place.
ViewController::~ViewController() {
    m_notifications.RemoveObserver(this);
    if (GetPlatformKeyboard() == &m_keyboard) SetPlatformKeyboard(nullptr);
}

// ---- Set-up ----

void ViewController::ViewDidLoad(const SViewEnvironment& environment) {
    if (!m_setUp) {
        m_hasContext = environment.hasContext;
        if (!m_hasContext) KN_LOG_ERROR("Failed to create ES context");
    }
    if (m_setUp) return;
    m_setUp = true;
    s_viewCreated = true;
    m_environment = environment;

    SetupGL();
    // Has to follow the copy of the environment, whose screenScale it reads, and precede the pixel
    // size below, which uses the resulting content scale.
    EnableRetinaDisplay(true);

    // What a feed address tells of this installation, and the server
    // settings the kernel copies, from the server configuration file.
    const SAppConfig& config = GetAppConfig();
    CNetworkSystem::SFeedIdentity identity;
    // If the read fails, the id is emptied so that no partly written value goes into the feed
    // identity.
    if (!ReadKeychainIdentifier(identity.deviceId)) identity.deviceId.clear();
    identity.appVersion = GetAppVersion();
    identity.platform = config.platformName;
    identity.symbol = config.region;
    CNetworkSystem::SetFeedIdentity(identity);
    ApplyAppConfigToKernel();

    CKernel* kernel = CKernel::GetInstance();
    // A system that is absent or of another type makes the cast null, and the step is skipped.
    if (auto* users = dynamic_cast<CUserSystem*>(kernel->GetSystem("UserSystem"))) {
        users->SetHostValue(kUserSystemHostValue);
    }

    // Points become pixels through the content scale, not the screen's own scale: a view of 1334 x
    // 750 at content scale 2 gives 2668 x 1500.
    const int width = static_cast<int>(static_cast<float>(m_environment.viewWidth) * s_contentScale);
    const int height = static_cast<int>(static_cast<float>(m_environment.viewHeight) * s_contentScale);
    // The longer side is taken as the width, so a view reported upright, 750 x 1334, still starts
    // the kernel in landscape.
    m_screenWidth = width > height ? width : height;
    m_screenHeight = width > height ? height : width;
    const int deviceClass = DeviceClassFor(m_environment.tablet, m_environment.bottomUnsafe);
    kernel->Start(m_screenWidth, m_screenHeight, 0, deviceClass, nullptr, m_environment.machine.c_str());
    CStartupTrace::Get().OnKernelStarted();
    // The kernel's start ran its readers and creators once.
    KN_LOG_DEBUG("Start: %ld kB of start-up code given back", knCodePages::DropStartupCode());
    m_gameCenter = std::make_unique<CGameCenterSignIn>();
    m_gameCenter->Start();

    // The render system initialises the device once it does; until then the host does.
    if (m_hasContext && m_device != nullptr && m_device->GetLogicalWidth() == 0) {
        // The kernel's design size becomes the device's logical size, so this has to come after
        // the kernel's start.
        const SScreenLayout& screen = kernel->GetScreen();
        m_device->Init(screen.designWidth, screen.designHeight, 0, m_screenWidth, m_screenHeight);
        // Marks the device as this controller's to shut down; TearDownGL leaves it alone
        // otherwise.
        m_deviceInitialised = true;
    }

    CInAppPurchase* store = CInAppPurchase::GetInstance();
    if (auto* purchases = dynamic_cast<IIAPSystem*>(kernel->GetSystem("IAPSystem"))) {
        purchases->BindPlatform(store);
    }

    m_purchaseSpinner = false;
    m_restoreSpinner = false;
    // The second argument, this, is the key by which the destructor removes all four observers in
    // one call.
    m_notifications.AddObserver(kInAppPurchaseBeginNotification, this, [this] { AppPurchaseBegin(); });
    m_notifications.AddObserver(kInAppPurchaseEndNotification, this, [this] { AppPurchaseEnd(); });
    m_notifications.AddObserver(kInAppRestoreBeginNotification, this, [this] { AppRestoreBegin(); });
    m_notifications.AddObserver(kInAppRestoreEndNotification, this, [this] { AppRestoreEnd(); });
    SetPlatformKeyboard(&m_keyboard);
}

void ViewController::SetupGL() {
    // The host has made its context current before the view loads.
}

// Does nothing unless ViewDidLoad initialised the device. The shaders are destroyed before the
// shutdown, and clearing the flag makes a repeated call harmless.
void ViewController::TearDownGL() {
    if (!m_deviceInitialised || m_device == nullptr) return;
    m_device->DestroyShaders();
    if (auto* gl = dynamic_cast<knGL2Graphics*>(m_device)) gl->Shutdown();
    m_deviceInitialised = false;
}

// ---- Frame ----

void ViewController::Update(float timeSinceLastUpdate) {
    // Runs before the kernel is looked up, so queued work is done even when there is no kernel,
    // and its effects are visible to this frame's update.
    knMainQueue::GetInstance().Drain();
    float dt = timeSinceLastUpdate;
    // A frame that took 0.2 s advances the game by 0.05 s, and a negative step counts as 0, so
    // time does not run backwards.
    if (dt > kMaxFrameDelta) dt = kMaxFrameDelta;
    if (dt < 0.0f) dt = 0.0f;
    CKernel* kernel = CKernel::PeekInstance();
    if (kernel == nullptr) return;
    kernel->Update(dt);
    // The kernel can change its frame rate while running, so the host's copy is refreshed after
    // each update.
    if (m_preferredFramesPerSecond != kernel->GetFrameRate()) {
        m_preferredFramesPerSecond = kernel->GetFrameRate();
    }
}

void ViewController::Draw() {
    CKernel* kernel = CKernel::PeekInstance();
    if (!m_hasContext || m_device == nullptr || kernel == nullptr) return;
    // Drawing may have left another framebuffer bound, so the screen's is bound again before the
    // kernel draws.
    m_device->BindScreenFramebuffer();
    // The two trace calls must enclose the kernel's draw: the second relies on steps the first has
    // noted for this frame.
    CStartupTrace::Get().BeforeDraw(kernel);
    // The kernel begins and ends the device's frame itself.
    kernel->Draw();
    CStartupTrace::Get().AfterDraw(kernel);
}

// ---- Touches ----

SOrientedPoint ViewController::ReorientTouch(unsigned orientation, float px, float py, float width,
                                             float height) {
    // Works on unscaled values. With width 960 and height 640, the point (100, 50) becomes (590,
    // 100) for code 2 and (50, 860) for code 3; an unlisted code leaves it unchanged.
    switch (orientation) {
        case 2:
            return {height - py, px};
        case 3:
            return {py, width - px};
        case 1:
            return {px, width - py};
        default:
            return {px, py};
    }
}

// Without a device the orientation is 0 and the scale 1, so the point is just multiplied by the
// content scale.
void ViewController::ConvertTouch(const STouchPoint& touch, float& x, float& y) const {
    const unsigned orientation = m_device != nullptr ? m_device->GetOrientation() : 0;
    const float width = m_device != nullptr ? static_cast<float>(m_device->GetLogicalWidth()) : 0.0f;
    const float height = m_device != nullptr ? static_cast<float>(m_device->GetLogicalHeight()) : 0.0f;
    const SOrientedPoint point = ReorientTouch(orientation, touch.x, touch.y, width, height);
    float scaleX = m_device != nullptr ? m_device->GetScaleX() : 1.0f;
    float scaleY = m_device != nullptr ? m_device->GetScaleY() : 1.0f;
    // A scale of zero or less would divide by zero or mirror the touch, so 1 is used instead.
    if (scaleX <= 0.0f) scaleX = 1.0f;
    if (scaleY <= 0.0f) scaleY = 1.0f;
    // Points go to pixels and then to design units: with content scale 2 and device scale 2.5, 100
    // points are 200 pixels and 80 units.
    x = s_contentScale * point.a / scaleX;
    y = s_contentScale * point.b / scaleY;
}

void ViewController::DispatchTouchEvent(ETouchPhase phase, const STouchPoint& touch) {
    CKernel* kernel = CKernel::PeekInstance();
    if (kernel == nullptr) return;
    float x = 0.0f;
    float y = 0.0f;
    ConvertTouch(touch, x, y);
    knTouchTracker& tracker = knTouchTracker::GetInstance();
    // Stays negative if the phase matches no case, so such a touch is dropped like an unmatched
    // one.
    int id = -1;
    switch (phase) {
        case kTouchBegan:
            // The tracker is given a position and no touch identity from the host; the id it
            // returns is what the kernel knows the finger by.
            id = tracker.TouchBegan(x, y);
            break;
        case kTouchMoved:
            id = tracker.TouchMoved(x, y);
            break;
        case kTouchEnded:
            id = tracker.TouchEnded(x, y);
            break;
    }
    // A move or an end that matches no active touch is dropped.
    if (id < 0) return;
    // Moves are left out of the log because they arrive in great numbers during a drag.
    if (phase != kTouchMoved) KN_LOG_DEBUG("View: touch %s %d (%.1f, %.1f)", kPhaseNames[phase], id, x, y);
    kernel->OnTouch(phase, id, x, y);
}

// Uses the same conversion as touches but bypasses the tracker, so a wheel turn has no touch id. A
// turn of zero steps is ignored.
void ViewController::Wheel(const STouchPoint& at, float steps) {
    CKernel* kernel = CKernel::PeekInstance();
    if (kernel == nullptr || steps == 0.0f) return;
    float x = 0.0f;
    float y = 0.0f;
    ConvertTouch(at, x, y);
    kernel->OnWheel(x, y, steps);
}

void ViewController::Touches(ETouchPhase phase, const std::vector<STouchPoint>& touches) {
    for (const STouchPoint& touch : touches) DispatchTouchEvent(phase, touch);
}

void ViewController::DispatchBack() {
    if (m_keyboard.IsEditing()) {
        // The key is used up here, so one press does not close the keyboard and also act on the
        // scene behind it.
        m_keyboard.Return();
        return;
    }
    KN_LOG_DEBUG("View: back");
    if (CKernel* kernel = CKernel::PeekInstance()) kernel->OnBackKey();
}

// ---- Orientation and scale ----

int ViewController::SupportedInterfaceOrientations() const {
    // The masks hold one bit per orientation value: 1 << 3 is 8 for landscape right, and adding 1
    // << 4 gives 24 for both. A non-tablet with a bottom inset is held to the first.
    return IsBottomUnsafe() && !m_environment.tablet ? kMaskLandscapeRight : kMaskLandscape;
}

bool ViewController::ShouldAutorotateToInterfaceOrientation(int orientation) const {
    return orientation == kOrientationLandscapeRight || orientation == kOrientationLandscapeLeft;
}

int ViewController::PreferredInterfaceOrientationForPresentation(int statusBarOrientation) const {
    if (IsBottomUnsafe() && !m_environment.tablet) return kOrientationLandscapeRight;
    // Anything but landscape left, portrait included, ends up as landscape right.
    return statusBarOrientation == kOrientationLandscapeLeft ? kOrientationLandscapeLeft
                                                             : kOrientationLandscapeRight;
}

bool ViewController::EnableRetinaDisplay(bool enable) {
    const float requested = enable ? 2.0f : 1.0f;
    // Tested before the screen's scale, so asking for the scale already in force succeeds even on
    // a screen of scale 1.
    if (s_contentScale == requested) return true;
    if (m_environment.screenScale == 1.0f) return false;
    // The scale is 1 or 2 and nothing between or above: a screen of scale 3 still gets 2.
    s_contentScale = requested;
    return true;
}

int ViewController::DeviceClassFor(bool tablet, bool bottomUnsafe) {
    // A tablet contributes 2 and a bottom inset 1, so a tablet with an inset is 3.
    if (tablet) return bottomUnsafe ? 3 : 2;
    return bottomUnsafe ? 1 : 0;
}

// ---- Busy spinners ----

void ViewController::AppPurchaseBegin() {
    if (CKernel* kernel = CKernel::PeekInstance()) kernel->SetState(CKernel::kStateBusy);
    m_purchaseSpinner = true;
}

// An end without a begin is ignored, so a stray notification cannot set the kernel running from
// some other state.
void ViewController::AppPurchaseEnd() {
    if (!m_purchaseSpinner) return;
    m_purchaseSpinner = false;
    if (CKernel* kernel = CKernel::PeekInstance()) kernel->SetState(CKernel::kStateRunning);
}

void ViewController::AppRestoreBegin() {
    if (CKernel* kernel = CKernel::PeekInstance()) kernel->SetState(CKernel::kStateBusy);
    m_restoreSpinner = true;
}

// Has its own flag, so the end of a restore is matched with the begin of a restore and not with
// that of a purchase.
void ViewController::AppRestoreEnd() {
    if (!m_restoreSpinner) return;
    m_restoreSpinner = false;
    if (CKernel* kernel = CKernel::PeekInstance()) kernel->SetState(CKernel::kStateRunning);
}

// Calls the free function, whose name differs in the case of its first letter, so this is not
// recursion.
void ViewController::RequestReviewEveryTenth() { requestReviewEveryTenth(); }
