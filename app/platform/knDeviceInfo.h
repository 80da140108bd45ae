#pragma once

#include <cstdint>
#include <string>

// What the usage statistics tell about the device. On Linux the machine, the
// system version and the device name come from uname.

// Always true here: the statistics are sent.
bool IsUserActionEnabled();
// The program's version (a build setting), or "unknown".
std::string GetAppVersion();
// The vendor identifier, or "unknown" when there is none.
std::string GetVendorIdentifierOrUnknown();
// uname's machine field ("x86_64").
std::string GetMachineName();
// "arm64", "armv7" and the like, from the processor type and subtype
// (CpuArchitectureName); "unknown" for other processors.
std::string GetCpuArchitecture();
// uname's release field.
std::string GetSystemVersion();
// A desktop window has no safe area.
bool HasBottomSafeArea();
// The host name, the device's name shown to nearby players.
std::string GetDeviceName();
// The installed memory in bytes (0 when unknown).
uint64_t GetPhysicalMemory();

// Processor type and subtype codes, as the statistics know them.
inline constexpr int32_t kCpuTypeArm = 12;
inline constexpr int32_t kCpuTypeArm64 = 0x0100000C;
// The architecture text of a type and subtype.
std::string CpuArchitectureName(int32_t type, int32_t subtype);
// The type and subtype of a uname machine name; 0, 0 for one not in the table.
void CpuTypeOfMachine(const std::string& machine, int32_t& type, int32_t& subtype);
