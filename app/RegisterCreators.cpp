#include "RegisterCreators.h"

#include <memory>

#include "CEntityFactory.h"
#include "CMoviePorts.h"
#include "CSceneManager.h"
#include "CUserActionSystem.h"
#include "RegisterAiCreators.h"
#include "RegisterEntityCreators.h"
#include "RegisterGuiCreators.h"
#include "RegisterMapCreators.h"
#include "RegisterNetworkCreators.h"
#include "RegisterSceneCreators.h"
#include "RegisterScenes.h"
#include "RewardedVideoListener.h"
#include "ScreenTable.h"
#include "builders/ModeBarBuilders.h"
#include "controller/CBattleController.h"
#include "empire/RegisterEmpireCreators.h"
#include "displays/DisplayStates.h"
#include "front/FrontTools.h"
#include "model/CBattlePatchList.h"
#include "movie/MovieActionFactory.h"
#include "online/CSceneAccountDisabled.h"
#include "online/CSceneLoading.h"
#include "online/CSceneLogo.h"
#include "platform/CInAppPurchase.h"
#include "platform/knDeviceIdentity.h"
#include "platform/knDeviceInfo.h"
#include "platform/knPasteboard.h"
#include "platform/knRewardedVideo.h"
#include "platform/knStoreReview.h"
#include "runtime/CEntityMovie.h"

namespace {

// The platform name the usage statistics carry.
constexpr const char* kStatisticsPlatform = "linux";

}  // namespace

void RegisterCreators(CEntityFactory& factory) {
    RegisterAiCreators(factory);
    RegisterGuiCreators(factory);
    RegisterMapCreators(factory);
    RegisterSceneCreators(factory);
    RegisterEntityCreators(factory);
    RegisterEmpireCreators(factory);
    // Movie delays count battle time, which the map's game speed scales.
    factory.Register("Movie", [] {
        auto movie = std::make_unique<CEntityMovie>();
        movie->SetSpeedFactor(GetGameSpeedFactor);
        return std::unique_ptr<IEntity>(std::move(movie));
    });
    RegisterNetworkCreators(factory);
    InstallScreenTable(GetGameScreens());
    // The loading screen reads a battle file under its cover.
    CSceneLoading::SetPreloader([](const CSceneLoading::SPreload& preload) {
        if (preload.path.empty()) return;
        if (preload.withPointer) {
            CBattleController::PreLoadBattleMT(preload.path, static_cast<const char*>(preload.pointer), preload.count);
        } else {
            CBattleController::PreLoadBattleMT(preload.path, preload.first, preload.second);
        }
    });
    // No home feed server on Linux: the feed stays off.
    CSceneLogo::SetPlatform({&AreAdsEnabled, &RequestAdConsent, nullptr,
                             [] { CInAppPurchase::GetInstance()->RequestProducts(-1); }, ""});
    CSceneAccountDisabled::SetPasteboard([](const std::string& text) {
        int length = static_cast<int>(text.size());
        CopyToPasteboard(text.c_str(), length);
    });
    PublicMethod::SetRewardedVideoService(
        {&IsRewardedVideoReady, &PreloadRewardedVideo, &ShowRewardedVideo, &ShowAdConsent});
    // The ad package's answers reach the rewarded-video counters.
    InstallRewardedVideoListener();
    // The front screens copy through the pasteboard and ask the store's
    // review stand-in. The local Game Center draws no leaderboard and no chat
    // program is installed, so those stay unset.
    FrontEnd::SetPlatform({[](const std::string& text) {
                               int length = static_cast<int>(text.size());
                               CopyToPasteboard(text.c_str(), length);
                           },
                           &requestReviewEveryTenth, nullptr, nullptr});
    CUserActionSystem::SDevice device;
    device.identity = [] {
        std::string identifier;
        GetDeviceIdentifier(identifier);
        return identifier;
    };
    device.platform = kStatisticsPlatform;
    device.version = GetAppVersion();
    device.vendorId = GetVendorIdentifierOrUnknown();
    device.model = GetMachineName();
    device.cpu = GetCpuArchitecture();
    device.os = GetSystemVersion();
    device.notch = HasBottomSafeArea();
    CUserActionSystem::SetDevice(std::move(device));
    factory.RegisterRelease("BattlePatches", [] { CBattlePatchList::Destroy(); });
    // The definition file's actions are the game's own classes, reaching the
    // kernel, the screens and the camera through the movie ports.
    RegisterMovieActions();
    InstallMoviePorts();
    factory.RegisterRelease("MoviePorts", [] { RemoveMoviePorts(); });
}
