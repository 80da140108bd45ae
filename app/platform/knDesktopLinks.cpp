/*
 * Checks a link's scheme and then starts the desktop opener on it as a child process.
 * OpenWithDesktop asks IsDesktopLink first, so a refused link never reaches the spawn. The child
 * gets /dev/null for its three standard streams, and a detached thread waits for its exit.
 */
#include "platform/knDesktopLinks.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "base/knLog.h"

extern char** environ;

namespace {

constexpr const char* kOpener = "xdg-open";
const char* const kSchemes[] = {"http://", "https://", "mailto:"};

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsDesktopLink(const std::string& url) {
    for (char c : url) {
        // Without the cast a UTF-8 byte could be negative where char is signed, and would count as
        // a control byte.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    for (const char* scheme : kSchemes) {
        // A bare scheme is refused: "mailto:" has 7 characters, so a mail link needs at least 8.
        if (StartsWithNoCase(url, scheme) && url.size() > std::char_traits<char>::length(scheme)) return true;
    }
    return false;
}

bool OpenWithDesktop(const std::string& url) {
    if (!IsDesktopLink(url)) {
        KN_LOG_WARNING("Links: not a web or mail link, not opened");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // argv takes pointers to writable characters, hence the two copies, which must live until the
    // spawn returns.
    std::string program = kOpener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, kOpener, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        KN_LOG_WARNING("Links: %s could not be started", kOpener);
        return false;
    }
    // An exited child stays a zombie until it is waited for. The pid is captured by value because
    // this function returns before the thread is done.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
