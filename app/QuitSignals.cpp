/*
 * Turns process signals into a flag that the host's frame loop polls, beside a second question put
 * to the kernel. The handler only records the request, and RunHeadless reads it before each frame,
 * so a signal arriving in mid-frame lets that frame finish before the shutdown calls run. The
 * signal flag and the kernel's own quitting state are separate: either ends the loop, and clearing
 * one leaves the other as it was.
 */
#include "QuitSignals.h"

#include <signal.h>

#include <initializer_list>

#include "CKernel.h"

namespace {

// Shared between the signal handler and the normal flow of the program. volatile sig_atomic_t is
// the type the language lets a handler write and interrupted code read, so a plain bool would not
// do here. Repeated signals collapse into the same 1.
volatile sig_atomic_t g_quitRequested = 0;

// A handler may interrupt code that holds a lock or is in the middle of an allocation, so it must
// not log, allocate or call into the kernel. The work of quitting is left to the loop that reads
// the flag.
void OnQuitSignal(int /*signal*/) { g_quitRequested = 1; }

}  // namespace

void InstallQuitSignals() {
    // The empty braces zero the whole structure. With sa_flags at 0 the plain sa_handler form is
    // used, the handler stays installed after the first signal, and a blocking system call may
    // return early with EINTR instead of being restarted.
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    // No further signals are blocked while the handler runs, beyond the one being handled. One of
    // the others may interrupt it, which is harmless since both store the same value.
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Reading does not reset the flag, so the answer stays true until ClearQuitRequest.
bool IsQuitRequested() { return g_quitRequested != 0; }

bool IsGameQuitting() {
    // Peeked so that asking does not depend on a kernel being there: with none, the answer is
    // false and the loop goes on.
    const CKernel* kernel = CKernel::PeekInstance();
    return kernel != nullptr && kernel->IsQuitting();
}

// The handlers stay installed, so a signal after this call sets the flag again. A kernel that is
// already quitting is not affected.
void ClearQuitRequest() { g_quitRequested = 0; }
