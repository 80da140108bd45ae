#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "IEntity.h"
#include "ports/IUserActions.h"

class UserAction;

// The system "UserActionSystem": the usage statistics. Each event is one
// UserAction record, Base64 on one line, posted to "/statistics/appstore/"
// of the configured statistics server and never answered. On Linux the
// posts are off unless the setting kEnabledSetting is above 0. Main thread.
class CUserActionSystem : public IEntity, public IUserActions {
public:
    static constexpr const char* kEnabledSetting = "StatisticsEnabled";
    static constexpr const char* kServiceLabel = "mzc";
    static constexpr const char* kStatisticsPath = "/statistics/appstore/";
    static constexpr int kActionLaunch = 1;
    static constexpr int kActionStage = 2;
    static constexpr int kActionCost = 3;
    static constexpr int kActionPurchase = 4;
    static constexpr int kActionScene = 5;
    static constexpr int kStageConquest = 4;
    static constexpr int kStageVictory = 2;

    // What the platform tells about the device and the program.
    struct SDevice {
        std::function<std::string()> identity;
        // Empty: the platform name of the server configuration.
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
    // The header of a record; false (nothing to post) while the statistics
    // are off or without a device identity.
    bool StartRecord(UserAction& record, int actionType) const;
    void Post(const UserAction& record);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    static void SetDevice(SDevice device) { Device() = std::move(device); }

    bool IsUserActionEnabled() const;
    // Posts the text to the statistics server; the answer is ignored.
    // Nothing while the statistics are off.
    void PostStatisticsText(const std::string& text);
    // The launch record: the player's account name, region, stage, medals
    // and gold, and the device. Nothing without the "Stage" entity or the
    // player's corps.
    void PostLaunchAction();
    // A conquest stage (type 4) carries its country and its id as an offset;
    // other stages take their type from the id's range. A victory carries its
    // result.
    void PostStageAction(int stageType, int stageId, int countryId, int stageDo, int result) override;
    void PostCostAction(int costType, int id, int doType, int count) override;
    // After a confirmed purchase: the corps' gold and medals, the stage.
    void PostPurchaseAction(int productId, int price);
    void PostSceneAction(int sceneType, const std::string& sceneId, int id) override;
    // Every text posted so far.
    const std::vector<std::string>& GetPosts() const { return m_posts; }

    // The stage fields a stage event posts: type, id and (conquest only) country.
    struct SStageFields {
        int stageType = 0;
        int stageId = 0;
        bool hasCountry = false;
        int countryId = 0;
    };
    static SStageFields MapStage(int stageType, int stageId, int countryId);
};
