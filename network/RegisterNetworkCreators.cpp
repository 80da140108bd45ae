/*
 * Binds five kernel system classes to the names the entity factory knows them by; each call pairs
 * one class with one string.
 */
#include "RegisterNetworkCreators.h"

#include "CEntityFactory.h"
#include "CIAPSystem.h"
#include "CNetworkSystem.h"
#include "CUserActionSystem.h"
#include "CUserSystem.h"
#include "CWebClient.h"

void RegisterNetworkCreators(CEntityFactory& factory) {
    factory.Register<CNetworkSystem>("Network");
    factory.Register<CUserSystem>("UserSystem");
    factory.Register<CUserActionSystem>("UserActionSystem");
    factory.Register<CWebClient>("WebClient");
    factory.Register<CIAPSystem>("IAPSystem");
}
