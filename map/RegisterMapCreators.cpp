/*
 * Connects the map library to its hosts: the factory learns the camera, the kernel its controller
 * maker.
 */
#include "RegisterMapCreators.h"

#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CMapBattleKernel.h"

void RegisterMapCreators(CEntityFactory& factory) {
    factory.Register<CEntityCamera>("Camera");
    CKernel::SetBattleControllerCreator(&CMapBattleKernel::CreateController);
}
