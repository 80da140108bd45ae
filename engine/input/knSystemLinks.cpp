/*
 * Checks a link, logs it and passes it to the installed opener, and keeps the idle-timer switch.
 * OpenURL and CanOpenURL share one check, so they agree on what is a link. The opener is guarded
 * by a mutex and the switch is atomic, so different threads can set and read them.
 */
#include "input/knSystemLinks.h"

#include <atomic>
#include <cctype>
#include <mutex>
#include <utility>

#include "base/knLog.h"

namespace {

std::atomic<bool> g_idleTimerDisabled{false};

std::mutex& OpenerMutex() {
    static std::mutex mutex;
    return mutex;
}

UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

// scheme ":" rest, the scheme a letter followed by letters, digits, "+", "-"
// or "."; nothing below a space or DEL anywhere, so the text cannot forge a
// log line.
bool IsUrl(const char* url) {
    if (url == nullptr || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    const char* p = url + 1;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.') ++p;
    // A scheme with nothing after its colon, such as "ab:", fails here.
    if (*p != ':' || p[1] == '\0') return false;
    for (const char* c = url; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

}  // namespace

void OpenWebPage(const char* url) { OpenURL(url); }

void OpenURL(const char* url) {
    if (!IsUrl(url)) {
        KN_LOG_WARNING("OpenURL: not a URL, nothing opened");
        return;
    }
    KN_LOG_INFO("OpenURL: %s", url);
    UrlOpener opener;
    {
        std::lock_guard<std::mutex> lock(OpenerMutex());
        // Working on a copy lets the opener run after the lock is released, so it can itself call
        // SetUrlOpener without a deadlock.
        opener = Opener();
    }
    if (opener) opener(url);
}

void SetUrlOpener(UrlOpener opener) {
    std::lock_guard<std::mutex> lock(OpenerMutex());
    Opener() = std::move(opener);
}

bool CanOpenURL(const char* url) { return IsUrl(url); }

void SetIdleTimerDisabled(bool on) { g_idleTimerDisabled.store(on); }

bool IsIdleTimerDisabled() { return g_idleTimerDisabled.load(); }
