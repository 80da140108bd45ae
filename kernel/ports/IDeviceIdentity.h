#pragma once

#include <string>

// This device's identifier, which every save carries and every load compares.
// The host may set its own; by default it is the stored identity file of the
// writable folder (owner-only), made from the vendor identifier when absent.
// Never logged.
class IDeviceIdentity {
public:
    virtual ~IDeviceIdentity() = default;
    virtual std::string GetDeviceId() = 0;
};

// The identity in use (never null).
IDeviceIdentity& GetDeviceIdentity();
// Null: back to the file identity. Not owned.
void SetDeviceIdentity(IDeviceIdentity* identity);
