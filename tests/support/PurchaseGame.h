#pragma once

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "CEntityFactory.h"
#include "CIAPSystem.h"
#include "CKernel.h"
#include "CUserActionSystem.h"
#include "HttpClient.h"
#include "RegisterEntityCreators.h"
#include "RegisterNetworkCreators.h"
#include "SAppConfig.h"
#include "SceneHarness.h"
#include "corps/CEntityHeadquarters.h"
#include "file/knFileUtilsLinux.h"
#include "platform/CInAppPurchase.h"
#include "platform/knMainQueue.h"
#include "platform/knNotificationCenter.h"
#include "player/CEntityMultiplayer.h"
#include "purchase/CEntityPurchase.h"

// Where the game's server is: its address, salt and trusted certificates.
struct SPurchaseServer {
    std::string url;
    int salt = 0;
    std::string caFile;
    // The statistics server (scheme and host); empty: none.
    std::string statisticsUrl;
};

// The game with its profile, the real network system posting to a server,
// the start-up screens and the local store with its transaction file, all in
// one writable folder: a purchase goes the way the player's does.
class CPurchaseGame {
    knMainQueue m_queue;
    knNotificationCenter m_notifications;
    std::unique_ptr<CSceneHarness> m_harness;
    std::unique_ptr<CInAppPurchase> m_store;
    std::string m_configFile;

public:
    CPurchaseGame(const std::string& folder, const SPurchaseServer& server) {
        knFileUtilsLinux::SetWritableRoot(folder);
        m_configFile = folder + "/server.json";
        std::ofstream(m_configFile) << "{\"serverUrl\": \"" << server.url << "\", \"statisticsUrl\": \""
                                    << server.statisticsUrl
                                    << "\", \"platformName\": \"linux\", \"caFile\": \"" << server.caFile
                                    << "\"}";
        LoadAppConfig(m_configFile);
        CKernel::SetServerSettings({server.url, server.salt, ""});
        HttpClient::GetInstance()->SetCaFile(server.caFile);
        CUserActionSystem::SDevice device;
        device.identity = [] { return std::string("purchase-device"); };
        device.version = "1.0.0";
        CUserActionSystem::SetDevice(device);
        m_harness = std::make_unique<CSceneHarness>([](CEntityFactory& factory) {
            UseTableScreens(StartupScreenNames());
            RegisterEntityCreators(factory);
            RegisterNetworkCreators(factory);
        });
        CKernel* kernel = m_harness->GetKernel();
        kernel->GetSettings().SetInt(CUserActionSystem::kEnabledSetting, 1);
        if (auto* headquarters = dynamic_cast<CEntityHeadquarters*>(kernel->GetEntity("Headquarters")))
            headquarters->SetWriteInline(true);
        SLocalStoreSettings settings;
        m_store = std::make_unique<CInAppPurchase>(
            nullptr, m_queue, m_notifications, settings,
            knFileUtils::GetInstance()->GetWritablePath(kStoreTransactionsFile));
        Iap()->BindPlatform(m_store.get());
        m_store->RequestProducts(-1);
    }
    ~CPurchaseGame() {
        if (CIAPSystem* iap = Iap()) iap->BindPlatform(nullptr);
        m_harness.reset();
        m_queue.DrainAll();
        m_store.reset();
        ForgetTableScreens(StartupScreenNames());
        CKernel::SetServerSettings({});
        CUserActionSystem::SetDevice({});
        ResetAppConfig();
        knFileUtilsLinux::SetWritableRoot("");
    }
    CPurchaseGame(const CPurchaseGame&) = delete;
    CPurchaseGame& operator=(const CPurchaseGame&) = delete;

    CKernel* Kernel() const { return m_harness->GetKernel(); }
    CSceneHarness& Harness() const { return *m_harness; }
    CInAppPurchase& Store() const { return *m_store; }
    // The platform's main queue, which Frame drains.
    knMainQueue& Queue() { return m_queue; }
    CIAPSystem* Iap() const { return dynamic_cast<CIAPSystem*>(Kernel()->GetSystem("IAPSystem")); }
    CEntityPurchase* Purchase() const { return GetProfileEntity<CEntityPurchase>(Kernel(), "Purchase"); }
    CCorps* Corps() const { return GetCurrentCorps(Kernel()); }
    bool Save() const {
        auto* headquarters = dynamic_cast<CEntityHeadquarters*>(Kernel()->GetEntity("Headquarters"));
        return headquarters != nullptr && headquarters->SaveGame();
    }

    // One frame of the game and of the platform's main queue.
    void Frame() {
        m_harness->Step();
        m_queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Frames for the given time of the game, however slow the machine is.
    void RunFor(float seconds) {
        for (float run = 0.0f; run < seconds; run += CSceneHarness::kFrame) Frame();
    }
    // Frames until the condition holds; false when it still fails after the
    // limit, which only bounds a hang (a loaded machine is many times slower).
    bool RunUntil(const std::function<bool()>& condition,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(120000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
        }
        return true;
    }
    // No order waits, is sent or is being bought, and no request is out.
    bool IsSettled() const {
        const CIAPSystem* iap = Iap();
        return iap != nullptr && iap->GetWaitingOrders().empty() && iap->GetSentOrders().empty() &&
               iap->GetCurrentOrder() == nullptr && !Kernel()->GetNetwork()->IsRequesting();
    }
    int CountOrders(int state) const {
        int count = 0;
        for (const auto& order : Iap()->GetOrders()) count += order->state == state ? 1 : 0;
        return count;
    }
};
