#include "RegisterCreators.h"

#include "CEntityFactory.h"
#include "RegisterAiCreators.h"
#include "RegisterEntityCreators.h"
#include "RegisterGuiCreators.h"
#include "RegisterMapCreators.h"
#include "RegisterNetworkCreators.h"
#include "RegisterSceneCreators.h"
#include "model/CBattlePatchList.h"

void RegisterCreators(CEntityFactory& factory) {
    RegisterAiCreators(factory);
    RegisterGuiCreators(factory);
    RegisterMapCreators(factory);
    RegisterSceneCreators(factory);
    RegisterEntityCreators(factory);
    RegisterNetworkCreators(factory);
    factory.RegisterRelease("BattlePatches", [] { CBattlePatchList::Destroy(); });
}
