#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "IEntity.h"

// The system "UserActionSystem": the usage statistics posts. On Linux they
// are off unless the setting kEnabledSetting is above 0; until the analytics
// path is built the posts (Base64 of a UserAction record) are kept here.
// Main thread.
class CUserActionSystem : public IEntity {
public:
    static constexpr const char* kEnabledSetting = "StatisticsEnabled";
    static constexpr const char* kServiceLabel = "mzc";
    static constexpr int kActionLaunch = 1;

    // What the platform tells about the device and the program.
    struct SDevice {
        std::function<std::string()> identity;
        std::string platform;
        std::string version;
        std::string vendorId = "unknown";
        std::string model;
        std::string cpu;
        std::string os;
        bool notch = false;
    };

private:
    std::string m_label = kServiceLabel;
    std::vector<std::string> m_posts;

    static SDevice& Device();
    std::string Identity() const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    static void SetDevice(SDevice device) { Device() = std::move(device); }

    bool IsUserActionEnabled() const;
    // Nothing while the statistics are off.
    void PostStatisticsText(const std::string& text);
    // The launch record: the player's account name, region, stage, medals
    // and gold, and the device. Nothing while the statistics are off, without
    // a device identity, or without the "Stage" entity or the player's corps.
    void PostLaunchAction();
    const std::vector<std::string>& GetPosts() const { return m_posts; }
};
