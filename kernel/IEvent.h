#pragma once

class CKernel;

// The kernel's input and life-cycle events, for callers that see only this
// part of the game system.
class IEvent {
public:
    virtual ~IEvent() = default;
    // The three values go to the top scene, which may change them.
    virtual void OnZoom(CKernel* kernel, float& a, float& b, float& c) = 0;
    virtual void OnTouchBegan(CKernel* kernel, int id, float x, float y) = 0;
    virtual void OnTouchMoved(CKernel* kernel, int id, float x, float y) = 0;
    virtual void OnTouchEnded(CKernel* kernel, int id, float x, float y) = 0;
    // The back key goes to the scene on top.
    virtual void OnBack(CKernel* kernel) = 0;
    virtual void OnEnterBackground(CKernel* kernel) = 0;
    virtual void OnEnterForeground(CKernel* kernel) = 0;
};
