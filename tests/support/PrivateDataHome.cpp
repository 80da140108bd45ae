// Linked into every test and benchmark program: the process keeps its saves,
// settings and profile in a folder of its own, removed at exit, so that a run
// never writes into the player's game folder and no two processes share one.
// A test that needs the default folder sets the variables itself.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class CPrivateDataHome {
    std::string m_folder;
    pid_t m_owner = 0;

public:
    CPrivateDataHome() {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp != nullptr && temp[0] == '/' ? temp : "/tmp") + "/mf-test-data-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        m_folder = pattern;
        m_owner = ::getpid();
        ::setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
    }
    ~CPrivateDataHome() {
        // A forked child that exits leaves the folder to its parent.
        if (::getpid() != m_owner) return;
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    CPrivateDataHome(const CPrivateDataHome&) = delete;
    CPrivateDataHome& operator=(const CPrivateDataHome&) = delete;
};

// Made before, and removed after, every other static object of the program:
// those may write saves or settings as they are destroyed.
const CPrivateDataHome g_home __attribute__((init_priority(101)));

}  // namespace
