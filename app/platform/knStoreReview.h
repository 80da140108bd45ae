#pragma once

// The store's review prompt. Linux has no store: a requested review is logged.

// Asks for the prompt on the 1st, 11th, 21st ... call of the process.
void requestReviewEveryTenth();

// The counter behind requestReviewEveryTenth.
class CReviewPrompt {
    int m_calls = 0;
    int m_requests = 0;

public:
    // True when this call asks for the prompt: the counter, taken before it
    // grows, is a multiple of 10.
    bool RequestEveryTenth();
    int GetCallCount() const { return m_calls; }
    int GetRequestCount() const { return m_requests; }
};
