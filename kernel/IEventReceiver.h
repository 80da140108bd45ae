#pragma once

// The phases of a touch, from the host's view controller through the
// kernel to the GUI's touch events.
enum ETouchPhase : int { kTouchBegan = 0, kTouchMoved = 1, kTouchEnded = 2 };

// A GUI event: a touch (type 1, with its phase; x, y in design units; the
// touch id) or a control event (type 0 with its event id).
struct SGuiEvent {
    enum : int { kTypeControl = 0, kTypeTouch = 1, kTypeWheel = 2 };
    int type = 0;
    int phase = 0;
    float x = 0.0f;
    float y = 0.0f;
    int id = 0;
    // A wheel's turn in notches, up (away from the player) positive.
    float steps = 0.0f;
    // Set when the event is the GUI's record (SGuiEventRecord), which
    // carries the sender and the value as well.
    bool isRecord = false;
};

// Receives the GUI root's events; the game system installs itself.
class IEventReceiver {
public:
    virtual ~IEventReceiver() = default;
    virtual void OnInputEvent(const SGuiEvent& event) = 0;
};
