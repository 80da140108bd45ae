#pragma once

#include <functional>
#include <string>
#include <vector>

class knMainQueue;

// Hears which button of an alert was pressed: 0 the first (cancel) button,
// then 1 and 2.
class knAlertDelegate {
public:
    virtual void OnAlertButton(int index) = 0;

protected:
    ~knAlertDelegate() = default;
};

// One alert as it is shown: the buttons end at the first absent title.
struct SAlert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};

// The platform alert. With a window the host installs a presenter (a modal
// message box); without one the alert is logged and answered as if its first
// button were pressed. The answer reaches the listener through the main
// queue, never from inside the call that showed the alert.
class knAlertView {
public:
    // Shows the alert and answers the pressed index, or -1 for no answer.
    using Presenter = std::function<int(const SAlert&)>;

private:
    // Not owned; may be null. Only one is remembered: a second alert shown
    // before the first is answered takes both answers.
    knAlertDelegate* m_alertDelegate = nullptr;
    Presenter m_presenter;
    knMainQueue& m_queue;

public:
    explicit knAlertView(knMainQueue& queue);

    static knAlertView& SharedAlertView();

    void SetPresenter(Presenter presenter) { m_presenter = std::move(presenter); }
    void SetAlertDelegate(knAlertDelegate* listener) { m_alertDelegate = listener; }
    knAlertDelegate* GetAlertDelegate() const { return m_alertDelegate; }

    // Null titles are absent; the button list ends at the first absent one.
    void ShowAlert(const char* title, const char* message, const char* button1, const char* button2,
                   const char* button3);
    // An alert whose answer goes to nobody (the button only closes it).
    void ShowUnanswered(const char* title, const char* message, const char* button);
    // Passes the index to the listener when one is set.
    void ClickedButtonAtIndex(int index);
};

// Shows an alert on the shared alert view with the listener. Returns at once.
void ShowNativeAlert(const char* title, const char* message, const char* button1, const char* button2,
                     const char* button3, knAlertDelegate* listener);

struct knPoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct knRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The rectangle of the size around the centre ((0, 0) when null); a null
// output does nothing and gives null, otherwise the output.
knRect* MakeRectFromCentre(knRect* out, const knPoint* centre, float width, float height);
