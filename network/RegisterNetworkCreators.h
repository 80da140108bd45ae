#pragma once

class CEntityFactory;

// Files the network library's kernel systems ("Network", "UserSystem",
// "UserActionSystem", "WebClient", "IAPSystem") with the factory.
void RegisterNetworkCreators(CEntityFactory& factory);
