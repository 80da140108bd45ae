#pragma once

// A GUI event: a touch (type 1; phase 0 began, 1 moved, 2 ended; x, y in
// design units; the touch id) or a control event (type 0 with its event id).
struct SGuiEvent {
    int type = 0;
    int phase = 0;
    float x = 0.0f;
    float y = 0.0f;
    int id = 0;
};

// Receives the GUI root's events; the game system installs itself.
class IEventReceiver {
public:
    virtual ~IEventReceiver() = default;
    virtual void OnInputEvent(const SGuiEvent& event) = 0;
};
