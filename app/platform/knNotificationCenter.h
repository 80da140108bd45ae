#pragma once

#include <functional>
#include <string>
#include <vector>

// The application's life-cycle notifications, posted by the app delegate.
inline constexpr const char* kAppWillResignActiveNotification = "AppWillResignActive";
inline constexpr const char* kAppDidBecomeActiveNotification = "AppDidBecomeActive";
inline constexpr const char* kAppWillTerminateNotification = "AppWillTerminate";

// Named notifications without payload between the platform services and the
// view controller. Main thread only; observers run in the order they were added.
class knNotificationCenter {
    struct SObserver {
        std::string name;
        const void* owner = nullptr;
        std::function<void()> handler;
        int serial = 0;
    };
    std::vector<SObserver> m_observers;
    int m_nextSerial = 1;

    bool IsObserving(int serial) const;

public:
    static knNotificationCenter& GetInstance();

    void AddObserver(const std::string& name, const void* owner, std::function<void()> handler);
    // Every observation of the owner.
    void RemoveObserver(const void* owner);
    void Post(const std::string& name);
};
