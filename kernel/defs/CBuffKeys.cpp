/*
 * Numbers names from one process-wide table; the lock is held from the lookup to the insertion, so
 * two threads asking for a new name get the same number.
 */
#include "defs/CBuffKeys.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// Together with std::equal_to<> lets find take a string_view without building a std::string.
struct SKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

}  // namespace

int CBuffKeys::GetKey(std::string_view name) {
    static std::mutex mutex;
    static std::unordered_map<std::string, int, SKeyHash, std::equal_to<>> keys;
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = keys.find(name); found != keys.end()) return found->second;
    // The size before insertion is the next free number: with 0 and 1 given out, a third name gets
    // 2. Nothing is erased, so no number is reused.
    const int key = static_cast<int>(keys.size());
    keys.emplace(std::string(name), key);
    return key;
}
