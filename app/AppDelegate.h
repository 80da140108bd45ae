#pragma once

class knNotificationCenter;

// The application's life cycle as the host reports it: the window gaining and
// losing the focus, being minimised and restored, and closing.
class AppDelegate {
    knNotificationCenter& m_notifications;

public:
    // Landscape left and right.
    static constexpr int kSupportedOrientations = 24;

    explicit AppDelegate(knNotificationCenter& notifications);
    AppDelegate();

    bool DidFinishLaunching() { return true; }
    // The platform's notifications for the services that follow the life cycle.
    void WillResignActive();
    void DidBecomeActive();
    // Passed to the kernel once it has started (run state not 0).
    void DidEnterBackground();
    void WillEnterForeground();
    // Shuts the kernel down when one exists.
    void WillTerminate();
    int SupportedInterfaceOrientationsForWindow() const { return kSupportedOrientations; }
};
