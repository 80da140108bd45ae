#pragma once

class CEntityFactory;

// Files the network library's kernel systems ("Network", "UserSystem",
// "UserActionSystem", "WebClient", "IAPSystem") with the factory, and the start-up screens.
void RegisterNetworkCreators(CEntityFactory& factory);
