/*
 * Keeps one counter for the process and logs a review request when the count before the call is 0,
 * 10, 20 and so on.
 */
#include "platform/knStoreReview.h"

#include "base/knLog.h"

bool CReviewPrompt::RequestEveryTenth() {
    const bool ask = m_calls % 10 == 0;
    ++m_calls;
    if (ask) {
        ++m_requests;
        KN_LOG_INFO("StoreReview: review requested");
    }
    return ask;
}

void requestReviewEveryTenth() {
    static CReviewPrompt prompt;
    prompt.RequestEveryTenth();
}
