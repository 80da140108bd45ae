#pragma once

#include <memory>
#include <string>
#include <vector>

#include "IEventReceiver.h"
#include "platform/CKeyboardImpl.h"
#include "platform/GameCenterSignIn.h"

class CKernel;
class knGraphics;
class knNotificationCenter;

// What the host tells the view controller about its view and device.
struct SViewEnvironment {
    // The view in points.
    int viewWidth = 1334;
    int viewHeight = 750;
    // Pixels per point of the screen.
    float screenScale = 1.0f;
    // Whether the host has made a GL context current for the view.
    bool hasContext = true;
    bool tablet = false;
    bool bottomUnsafe = false;
    // uname's machine field.
    std::string machine;
};

// A touch location in the view, in points.
struct STouchPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A design-space point after re-orientation (before scaling).
struct SOrientedPoint {
    float a = 0.0f;
    float b = 0.0f;
};

// The one view: starts the kernel, drives the frame, turns view touches into
// design-space touches, keeps the game in landscape and shows a busy state
// while a purchase or a restore runs. Main thread only.
class ViewController {
public:
    enum : int {
        kOrientationPortrait = 1,
        kOrientationLandscapeRight = 3,
        kOrientationLandscapeLeft = 4,
        kMaskLandscapeRight = 8,
        kMaskLandscape = 24,
    };
    // dt above this is taken as this (a long pause does not jump the game).
    static constexpr float kMaxFrameDelta = 0.05f;

private:
    // The spinners of a running purchase and restore.
    bool m_purchaseSpinner = false;
    bool m_restoreSpinner = false;
    bool m_setUp = false;
    bool m_hasContext = false;
    // The host initialised the drawing device (the render system had not).
    bool m_deviceInitialised = false;
    int m_preferredFramesPerSecond = 60;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    SViewEnvironment m_environment;
    CKeyboardImpl m_keyboard;
    // The local player's sign-in, told to the profile.
    std::unique_ptr<CGameCenterSignIn> m_gameCenter;
    // Not owned: the drawing device the touches are converted with.
    knGraphics* m_device = nullptr;
    knNotificationCenter& m_notifications;

    static inline float s_contentScale = 1.0f;
    static inline bool s_viewCreated = false;

    void SetupGL();
    // The touch in design units.
    void ConvertTouch(const STouchPoint& touch, float& x, float& y) const;

public:
    explicit ViewController(knNotificationCenter& notifications);
    ViewController();
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Makes and starts the kernel on the first call; a second call only
    // takes the context again.
    void ViewDidLoad(const SViewEnvironment& environment);
    // Gives the drawing device back before the host drops its context.
    void TearDownGL();

    // The frame step: the main queue's answers, then the kernel with dt
    // clamped to kMaxFrameDelta.
    void Update(float timeSinceLastUpdate);
    // The draw callback: one frame of the device around the kernel's draw.
    void Draw();

    // Every touch of the set in order, through the one dispatch path; a
    // cancelled touch ends.
    void Touches(ETouchPhase phase, const std::vector<STouchPoint>& touches);
    void TouchesBegan(const std::vector<STouchPoint>& touches) { Touches(kTouchBegan, touches); }
    void TouchesMoved(const std::vector<STouchPoint>& touches) { Touches(kTouchMoved, touches); }
    void TouchesEnded(const std::vector<STouchPoint>& touches) { Touches(kTouchEnded, touches); }
    void TouchesCancelled(const std::vector<STouchPoint>& touches) { Touches(kTouchEnded, touches); }
    // Converts one touch to design units, matches it with the touch tracker
    // and hands it to the kernel.
    void DispatchTouchEvent(ETouchPhase phase, const STouchPoint& touch);
    void DispatchTouchBeganEvent(const STouchPoint& touch) { DispatchTouchEvent(kTouchBegan, touch); }
    // A mouse wheel turned over a point: notches, up positive.
    void Wheel(const STouchPoint& at, float steps);
    void DispatchTouchMovedEvent(const STouchPoint& touch) { DispatchTouchEvent(kTouchMoved, touch); }
    void DispatchTouchEndedEvent(const STouchPoint& touch) { DispatchTouchEvent(kTouchEnded, touch); }
    // The platform's back key: closes the keyboard while it edits, else goes
    // to the kernel's top scene.
    void DispatchBack();

    // Re-orientation of a view point by the device's orientation code, with
    // the device's logical width and height.
    static SOrientedPoint ReorientTouch(unsigned orientation, float px, float py, float width, float height);

    bool ShouldAutorotate() const { return true; }
    int SupportedInterfaceOrientations() const;
    bool ShouldAutorotateToInterfaceOrientation(int orientation) const;
    int PreferredInterfaceOrientationForPresentation(int statusBarOrientation) const;
    bool IsBottomUnsafe() const { return m_environment.bottomUnsafe; }
    // Asks for a content scale of 2 (or 1); false when the screen cannot give it.
    bool EnableRetinaDisplay(bool enable);
    // Device class: 2 or 3 on a tablet, else 0 or 1; the higher one with a bottom inset.
    static int DeviceClassFor(bool tablet, bool bottomUnsafe);

    void AppPurchaseBegin();
    void AppPurchaseEnd();
    void AppRestoreBegin();
    void AppRestoreEnd();
    bool IsBusy() const { return m_purchaseSpinner || m_restoreSpinner; }
    static void RequestReviewEveryTenth();

    void SetDevice(knGraphics* device) { m_device = device; }
    CKeyboardImpl& GetKeyboard() { return m_keyboard; }
    int GetPreferredFramesPerSecond() const { return m_preferredFramesPerSecond; }
    int GetScreenWidth() const { return m_screenWidth; }
    int GetScreenHeight() const { return m_screenHeight; }
    bool HasContext() const { return m_hasContext; }
    static float GetContentScale() { return s_contentScale; }
    static bool IsViewCreated() { return s_viewCreated; }
    // Back to the process's start values (tests).
    static void ResetProcessValues() {
        s_contentScale = 1.0f;
        s_viewCreated = false;
    }
};
