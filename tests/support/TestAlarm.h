#pragma once

#include <signal.h>
#include <unistd.h>

namespace mftest {

// A case that may block (a reader handed a FIFO) holds one of these: when the
// case outlives it by `seconds`, the process ends with a message instead of
// waiting for the suite's time limit.
class CTestAlarm {
public:
    explicit CTestAlarm(unsigned seconds = 10) {
        struct sigaction action {};
        action.sa_handler = &OnAlarm;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, &m_previous);
        ::alarm(seconds);
    }
    ~CTestAlarm() {
        ::alarm(0);
        ::sigaction(SIGALRM, &m_previous, nullptr);
    }
    CTestAlarm(const CTestAlarm&) = delete;
    CTestAlarm& operator=(const CTestAlarm&) = delete;

private:
    struct sigaction m_previous {};

    static void OnAlarm(int) {
        static const char kMessage[] = "test alarm: a step blocked past its time; ending the process\n";
        (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        ::_exit(124);
    }
};

}  // namespace mftest
