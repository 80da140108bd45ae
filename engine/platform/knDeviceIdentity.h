#pragma once

#include <string>

// The installation's device identifier: a 36-character upper-case UUID text.
// The stored identity (the keychain item elsewhere) is a file of mode 0600 in
// the writable folder, "device_identity", which outlives a reinstall of the
// program; the vendor identifier is a second such file, "vendor_identifier",
// made on first use.

// The vendor identifier; true (the text is empty when the writable folder
// cannot be had).
bool GetVendorIdentifier(std::string& identifier);
// True with the stored identity when one is stored and not empty; otherwise
// false with a new random UUID (which is not stored).
bool ReadKeychainIdentifier(std::string& identifier);
// Stores the identity; storing the value already held writes nothing. A
// failed write is logged.
void StoreDeviceIdInKeychain(const std::string& identifier);
// A new random UUID text; true.
bool NewIdentifier(std::string& identifier);
// The device id: the stored identity, else the vendor identifier. Never
// logged.
void GetDeviceIdentifier(std::string& identifier);
// A hash of the vendor identifier's text.
unsigned GetVendorIdentifierHash();

// The file names in the writable folder.
inline constexpr const char* kDeviceIdentityFile = "device_identity";
inline constexpr const char* kVendorIdentifierFile = "vendor_identifier";
