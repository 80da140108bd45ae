/*
 * Registers CEntityEmpireMap with the entity factory under its kName, "EmpireMap".
 */
#include "empire/RegisterEmpireCreators.h"

#include "CEntityFactory.h"
#include "empire/map/CEntityEmpireMap.h"

void RegisterEmpireCreators(CEntityFactory& factory) {
    factory.Register<CEntityEmpireMap>(CEntityEmpireMap::kName);
}
