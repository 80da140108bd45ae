#include "RegisterMapCreators.h"

#include "CEntityCamera.h"
#include "CEntityFactory.h"

void RegisterMapCreators(CEntityFactory& factory) { factory.Register<CEntityCamera>("Camera"); }
