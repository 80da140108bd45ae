#include "RegisterCreators.h"

#include <memory>

#include "CEntityFactory.h"
#include "CEntityMovie.h"
#include "CMoviePorts.h"
#include "CSceneLoading.h"
#include "CSceneLogo.h"
#include "CSceneManager.h"
#include "RegisterAiCreators.h"
#include "RegisterEntityCreators.h"
#include "RegisterGuiCreators.h"
#include "RegisterMapCreators.h"
#include "RegisterNetworkCreators.h"
#include "RegisterSceneCreators.h"
#include "RegisterScenes.h"
#include "ScreenTable.h"
#include "controller/CBattleController.h"
#include "displays/DisplayStates.h"
#include "model/CBattlePatchList.h"
#include "movie/MovieActionFactory.h"
#include "platform/CInAppPurchase.h"
#include "platform/knRewardedVideo.h"

void RegisterCreators(CEntityFactory& factory) {
    RegisterAiCreators(factory);
    RegisterGuiCreators(factory);
    RegisterMapCreators(factory);
    RegisterSceneCreators(factory);
    RegisterEntityCreators(factory);
    // Movie delays count battle time, which the map's game speed scales.
    factory.Register("Movie", [] {
        auto movie = std::make_unique<CEntityMovie>();
        movie->SetSpeedFactor(GetGameSpeedFactor);
        return std::unique_ptr<IEntity>(std::move(movie));
    });
    RegisterNetworkCreators(factory);
    InstallScreenTable(GetGameScreens());
    // The loading screen reads a battle file under its cover.
    CSceneLoading::SetPreloader([](const std::string& path, int /*first*/, int /*second*/) {
        if (!path.empty()) CBattleController::PreLoadBattleMT(path);
    });
    CSceneLogo::SetPlatform(
        {&AreAdsEnabled, &RequestAdConsent, nullptr, [] { CInAppPurchase::GetInstance()->RequestProducts(-1); }});
    factory.RegisterRelease("BattlePatches", [] { CBattlePatchList::Destroy(); });
    // The definition file's actions are the game's own classes, reaching the
    // kernel, the screens and the camera through the movie ports.
    RegisterMovieActions();
    InstallMoviePorts();
    factory.RegisterRelease("MoviePorts", [] { RemoveMoviePorts(); });
}
