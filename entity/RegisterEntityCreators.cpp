#include "RegisterEntityCreators.h"

#include "CEntityFactory.h"
#include "CEntityHeadquarters.h"
#include "CEntityMovie.h"
#include "CEntityMultiplayer.h"
#include "CEntityActivity.h"
#include "CEntityProgress.h"
#include "CEntityScheduler.h"
#include "CEntityScript.h"

void RegisterEntityCreators(CEntityFactory& factory) {
    factory.Register<CEntityMultiplayer>("Multiplayer");
    factory.Register<CEntityScript>("Script");
    factory.Register<CEntityScheduler>("Scheduler");
    factory.Register<CEntityMovie>("Movie");
    factory.Register<CEntityProgress>("Progress");
    factory.Register<CEntityActivity>("Activity");
    factory.Register<CEntityHeadquarters>("Headquarters");
}
