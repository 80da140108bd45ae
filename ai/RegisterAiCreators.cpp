#include "RegisterAiCreators.h"

#include "CEntityFactory.h"
#include "CGameStrategy.h"

void RegisterAiCreators(CEntityFactory& factory) { factory.Register<CGameStrategy>("GameStrategy"); }
