#pragma once

#include <string>
#include <vector>

#include "IEntity.h"

// The system "UserActionSystem": the usage statistics posts. On Linux they
// are off unless the setting kEnabledSetting is above 0; until the analytics
// path is built the posts are kept here.
class CUserActionSystem : public IEntity {
    std::vector<std::string> m_posts;

public:
    static constexpr const char* kEnabledSetting = "StatisticsEnabled";

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    bool IsUserActionEnabled() const;
    // Nothing while the statistics are off.
    void PostStatisticsText(const std::string& text);
    const std::vector<std::string>& GetPosts() const { return m_posts; }
};
