/*
 * Ties each profile entity's name to the class the factory makes for it. Lookups elsewhere use the
 * same strings: CArenaBank asks the kernel for "Multiplayer" and "Activity" and casts the result,
 * so a name and its class must change together.
 */
#include "RegisterEntityCreators.h"

#include "CEntityFactory.h"
#include "corps/CEntityHeadquarters.h"
#include "daily/CEntityActivity.h"
#include "player/CEntityMultiplayer.h"
#include "progress/CEntityProgress.h"
#include "progress/CEntityScript.h"
#include "runtime/CEntityMovie.h"
#include "runtime/CEntityScheduler.h"

void RegisterEntityCreators(CEntityFactory& factory) {
    factory.Register<CEntityMultiplayer>("Multiplayer");
    factory.Register<CEntityScript>("Script");
    factory.Register<CEntityScheduler>("Scheduler");
    factory.Register<CEntityMovie>("Movie");
    factory.Register<CEntityProgress>("Progress");
    factory.Register<CEntityActivity>("Activity");
    factory.Register<CEntityHeadquarters>("Headquarters");
}
