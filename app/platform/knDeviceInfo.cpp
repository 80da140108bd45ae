/*
 * Answers questions about the device from uname, sysconf and a build setting, with "unknown", 0 or
 * empty text when a source gives nothing. The architecture takes two table lookups:
 * CpuTypeOfMachine turns uname's machine name into a type and subtype, and CpuArchitectureName
 * turns those into text.
 */
#include "platform/knDeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include "platform/knDeviceIdentity.h"

#ifndef MF_APP_VERSION
#define MF_APP_VERSION ""
#endif

namespace {

struct SSubtypeRow {
    int32_t type;
    int32_t subtype;
    const char* suffix;
};

constexpr SSubtypeRow kSubtypes[] = {
    {kCpuTypeArm64, 1, "v8"}, {kCpuTypeArm64, 2, "e"},  {kCpuTypeArm, 6, "v6"},
    {kCpuTypeArm, 9, "v7"},   {kCpuTypeArm, 11, "v7s"}, {kCpuTypeArm, 13, "v8"},
};

struct SMachineRow {
    const char* machine;
    int32_t type;
    int32_t subtype;
};

// "armv8l" is a 32-bit machine name, so it goes under kCpuTypeArm and comes out as "armv8", not as
// "arm64".
constexpr SMachineRow kMachines[] = {
    {"aarch64", kCpuTypeArm64, 0}, {"arm64", kCpuTypeArm64, 0}, {"armv8l", kCpuTypeArm, 13},
    {"armv7l", kCpuTypeArm, 9},    {"armv6l", kCpuTypeArm, 6},
};

utsname Uname() {
    utsname system = {};
    // After a failure the struct is zeroed again, so its fields read as empty strings.
    if (uname(&system) != 0) system = {};
    return system;
}

}  // namespace

bool IsUserActionEnabled() { return true; }

std::string GetAppVersion() {
    const std::string version = MF_APP_VERSION;
    return version.empty() ? "unknown" : version;
}

std::string GetVendorIdentifierOrUnknown() {
    std::string vendor;
    GetVendorIdentifier(vendor);
    return vendor.empty() ? "unknown" : vendor;
}

std::string GetMachineName() { return Uname().machine; }

std::string CpuArchitectureName(int32_t type, int32_t subtype) {
    std::string name;
    if (type == kCpuTypeArm64) {
        name = "arm64";
    } else if (type == kCpuTypeArm) {
        name = "arm";
    } else {
        return "unknown";
    }
    // A subtype without a row keeps the bare family name: arm64 with 0 stays "arm64", while arm64
    // with 2 gives "arm64e" and arm with 9 gives "armv7".
    for (const SSubtypeRow& row : kSubtypes) {
        if (row.type == type && row.subtype == subtype) name += row.suffix;
    }
    return name;
}

void CpuTypeOfMachine(const std::string& machine, int32_t& type, int32_t& subtype) {
    // Zeroed first, so that a machine without a row, such as "x86_64", leaves 0, 0, which
    // CpuArchitectureName answers with "unknown".
    type = 0;
    subtype = 0;
    for (const SMachineRow& row : kMachines) {
        if (machine == row.machine) {
            type = row.type;
            subtype = row.subtype;
            return;
        }
    }
}

std::string GetCpuArchitecture() {
    int32_t type = 0;
    int32_t subtype = 0;
    CpuTypeOfMachine(GetMachineName(), type, subtype);
    return CpuArchitectureName(type, subtype);
}

std::string GetSystemVersion() { return Uname().release; }

bool HasBottomSafeArea() { return false; }

std::string GetDeviceName() { return Uname().nodename; }

uint64_t GetPhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for a value it cannot give; cast to unsigned, that would become a huge
    // size.
    if (pages <= 0 || pageSize <= 0) return 0;
    // Both factors are widened before multiplying: 1048576 pages of 4096 bytes make 4 GiB, too
    // much for a 32-bit long.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}
