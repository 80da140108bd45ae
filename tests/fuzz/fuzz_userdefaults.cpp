// "user_defaults.json" of arbitrary bytes in the writable folder, read by the
// platform's key-value store as the game reads it, changed and written back;
// what it wrote reads back to the same values.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/knLog.h"
#include "file/knAtomicFile.h"
#include "file/knFileUtils.h"
#include "file/knFileUtilsLinux.h"
#include "platform/knUserDefaults.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    char pattern[] = "/tmp/mf_fuzz_defaults_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    knFileUtilsLinux::SetWritableRoot(pattern);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = knFileUtils::GetInstance()->GetWritablePath(kUserDefaultsFile);
    if (path.empty() || !kn::WriteFileAtomic(path, data, size)) __builtin_trap();
    knUserDefaults& defaults = knUserDefaults::GetInstance();
    defaults.Reload();
    const std::string key(reinterpret_cast<const char*>(data), size < 8 ? size : 8);
    const int read = defaults.GetInteger(key);
    defaults.SetInteger("fuzz", read);
    defaults.Reload();
    if (defaults.GetInteger("fuzz") != read) __builtin_trap();
    if (defaults.GetInteger(key) != read && key != "fuzz") __builtin_trap();
    return 0;
}
