#pragma once

// The demo server's store: every product of the demo pay table credits the
// medals the store shows for it, as the game's server does.

#include "ProtocolTestServer.h"
#include "TestPaths.h"

namespace testsupport {

inline bool ScriptDemoPurchases(CProtocolTestServer& server) {
    return server.LoadProductMedals(SourceDir() + "/content/json/PaySettings.json");
}

}  // namespace testsupport
