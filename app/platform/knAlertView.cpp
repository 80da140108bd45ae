/*
 * Shows alerts through an installed presenter, or logs them when there is none, and hands the
 * pressed button to the current listener through the main queue. The listener is looked up when
 * the answer is delivered, not when the alert is shown. A small helper for building rectangles
 * also lives here.
 */
#include "platform/knAlertView.h"

#include "base/knLog.h"
#include "platform/knMainQueue.h"

knAlertView::knAlertView(knMainQueue& queue) : m_queue(queue) {}

knAlertView& knAlertView::SharedAlertView() {
    static knAlertView view(knMainQueue::GetInstance());
    return view;
}

void knAlertView::ShowAlert(const char* title, const char* message, const char* button1, const char* button2,
                            const char* button3) {
    SAlert alert;
    alert.title = title != nullptr ? title : "";
    alert.message = message != nullptr ? message : "";
    for (const char* button : {button1, button2, button3}) {
        // Stops at the first gap so that indices stay contiguous: "Yes", null, "Later" gives one
        // button, and "Later" is dropped.
        if (button == nullptr) break;
        alert.buttons.emplace_back(button);
    }
    int pressed = -1;
    if (m_presenter) {
        pressed = m_presenter(alert);
    } else {
        KN_LOG_INFO("Alert: %s: %s (%zu buttons)", alert.title.c_str(), alert.message.c_str(),
                    alert.buttons.size());
        // Dismissed as the cancel button would be.
        pressed = alert.buttons.empty() ? -1 : 0;
    }
    // An answer outside the button list, including -1, is discarded and the listener hears
    // nothing.
    if (pressed < 0 || pressed >= static_cast<int>(alert.buttons.size())) return;
    m_queue.Post([this, pressed] { ClickedButtonAtIndex(pressed); });
}

void knAlertView::ShowUnanswered(const char* title, const char* message, const char* button) {
    SAlert alert;
    alert.title = title != nullptr ? title : "";
    alert.message = message != nullptr ? message : "";
    if (button != nullptr) alert.buttons.emplace_back(button);
    if (m_presenter) {
        // The result is ignored and nothing is posted, so a listener left from an earlier alert is
        // not called for this one.
        m_presenter(alert);
    } else {
        KN_LOG_INFO("Alert: %s: %s", alert.title.c_str(), alert.message.c_str());
    }
}

void knAlertView::ClickedButtonAtIndex(int index) {
    if (m_alertDelegate != nullptr) m_alertDelegate->OnAlertButton(index);
}

void ShowNativeAlert(const char* title, const char* message, const char* button1, const char* button2,
                     const char* button3, knAlertDelegate* listener) {
    knAlertView& view = knAlertView::SharedAlertView();
    // Set even when null, which replaces the previous listener.
    view.SetAlertDelegate(listener);
    view.ShowAlert(title, message, button1, button2, button3);
}

knRect* MakeRectFromCentre(knRect* out, const knPoint* centre, float width, float height) {
    if (out == nullptr) return nullptr;
    const float cx = centre != nullptr ? centre->x : 0.0f;
    const float cy = centre != nullptr ? centre->y : 0.0f;
    // Centre (10, 20) with size 4 by 6 gives left 8, top 17, right 12, bottom 23.
    out->left = cx - width / 2.0f;
    out->top = cy - height / 2.0f;
    out->right = cx + width / 2.0f;
    out->bottom = cy + height / 2.0f;
    return out;
}
