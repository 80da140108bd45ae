#pragma once

#include <cstdint>

#include "IEventReceiver.h"

class CElement;

// The record in which touches and GUI events travel through the element
// tree. It extends the kernel's event with the two fields of a GUI event, so
// that the record reaching the GUI manager's receiver is the same one the
// widget raised.
//
// The kernel's fields: type is the kind (kTouch or kGuiEvent); a touch has
// its phase, its position in pixels and its touch id; a GUI event keeps its
// event type in id.
struct SGuiEventRecord : SGuiEvent {
    enum : int { kGuiEvent = 0, kTouch = 1 };
    enum : int { kTouchBegan = 0, kTouchMoved = 1, kTouchEnded = 2 };
    // GUI event types raised inside the framework.
    enum : int {
        kEventPressed = 0,
        kEventReleasedInside = 1,
        kEventClick = 2,
        kEventAnimationDone = 12,
        kEventFadeFromBlackDone = 13,
        kEventFadeToBlackDone = 14,
    };

    // The element that raised a GUI event; null for touches.
    CElement* sender = nullptr;
    // A GUI event's integer argument; 0 when its type carries none.
    int64_t value = 0;

    SGuiEventRecord() { isRecord = true; }
    explicit SGuiEventRecord(const SGuiEvent& event) : SGuiEvent(event) { isRecord = true; }

    static SGuiEventRecord Touch(int phase, float x, float y, int touchId) {
        SGuiEventRecord record;
        record.type = kTouch;
        record.phase = phase;
        record.x = x;
        record.y = y;
        record.id = touchId;
        return record;
    }
    static SGuiEventRecord GuiEvent(int eventType, CElement* from, int64_t argument = 0) {
        SGuiEventRecord record;
        record.type = kGuiEvent;
        record.id = eventType;
        record.sender = from;
        record.value = argument;
        return record;
    }

    bool IsTouch() const { return type == kTouch; }
    bool IsWheel() const { return type == kTypeWheel; }
    // The touch phase of a touch, the event type of a GUI event.
    int GetEventType() const { return type == kTouch ? phase : id; }
};
