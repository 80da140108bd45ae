/*
 * Hands out the device identifier from the installed provider, or from a built-in default when
 * none is set.
 */
#include "ports/IDeviceIdentity.h"

#include "platform/knDeviceIdentity.h"

namespace {

class CFileDeviceIdentity final : public IDeviceIdentity {
public:
    std::string GetDeviceId() override {
        std::string identifier;
        if (ReadKeychainIdentifier(identifier)) return identifier;
        GetVendorIdentifier(identifier);
        // An empty identifier is returned but not stored, so the next call tries the vendor
        // identifier again.
        if (!identifier.empty()) StoreDeviceIdInKeychain(identifier);
        return identifier;
    }
};

CFileDeviceIdentity g_fileIdentity;
IDeviceIdentity* g_identity = nullptr;

}  // namespace

IDeviceIdentity& GetDeviceIdentity() { return g_identity != nullptr ? *g_identity : g_fileIdentity; }

void SetDeviceIdentity(IDeviceIdentity* identity) { g_identity = identity; }
