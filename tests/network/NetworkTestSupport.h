#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls a condition every few milliseconds; false when it still fails after
// the limit. The limit only bounds a hang: a loaded machine runs the
// loopback transfers many times slower.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(120000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
