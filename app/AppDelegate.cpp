/*
 * Turns the host's life cycle calls into notifications or kernel calls. Focus changes are only
 * posted, background changes go only to the kernel, and termination does both.
 */
#include "AppDelegate.h"

#include "CKernel.h"
#include "platform/knNotificationCenter.h"

// Keeps a reference, so the notification centre must outlive the delegate.
AppDelegate::AppDelegate(knNotificationCenter& notifications) : m_notifications(notifications) {}

AppDelegate::AppDelegate() : AppDelegate(knNotificationCenter::GetInstance()) {}

void AppDelegate::WillResignActive() { m_notifications.Post(kAppWillResignActiveNotification); }

void AppDelegate::DidBecomeActive() { m_notifications.Post(kAppDidBecomeActiveNotification); }

void AppDelegate::DidEnterBackground() {
    CKernel* kernel = CKernel::PeekInstance();
    if (kernel != nullptr && kernel->GetState() != CKernel::kStateStopped) kernel->EnterBackground();
}

void AppDelegate::WillEnterForeground() {
    CKernel* kernel = CKernel::PeekInstance();
    if (kernel != nullptr && kernel->GetState() != CKernel::kStateStopped) kernel->EnterForeground();
}

void AppDelegate::WillTerminate() {
    // Posted before Shutdown, so listeners run before this call takes the kernel down.
    m_notifications.Post(kAppWillTerminateNotification);
    if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
}
