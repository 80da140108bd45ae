#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace mftest {

// CI sets CI=true (or 1): there every case must run.
inline bool InCI() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "TRUE") == 0 ||
                             std::strcmp(ci, "True") == 0 || std::strcmp(ci, "1") == 0);
}

}  // namespace mftest

// For a case that needs what a developer's machine may lack (a headless GL
// context, the packed content): skips with the reason named, but fails in CI
// so that a missing context or bundle cannot hide a fault there. The reason
// is a stream expression: MF_SKIP_OR_FAIL("no context: " << error).
#define MF_SKIP_OR_FAIL(reason)                                       \
    do {                                                              \
        if (::mftest::InCI()) {                                       \
            GTEST_FAIL() << "cannot run in CI (CI=true): " << reason; \
        } else {                                                      \
            GTEST_SKIP() << reason;                                   \
        }                                                             \
    } while (0)
