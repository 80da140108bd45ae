#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "IEntity.h"
#include "IEventReceiver.h"

class CElement;

// What the kernel and the game system use of a screen. The scene library's
// CSceneBase derives from it; every step does nothing by default.
class IScene : public IEntity {
public:
    // True when the touch lands on the scene's form; false asks for the
    // began dispatch again with the (possibly changed) point.
    virtual bool OnTouchDown(CKernel* /*kernel*/, bool /*handled*/, float& /*x*/, float& /*y*/) {
        return true;
    }
    virtual bool HitTest(float /*x*/, float /*y*/) { return false; }
    // A touch-through scene lets touches outside its shapes reach the scenes below.
    virtual bool IsTouchThrough() { return false; }
    virtual void OnZoom(CKernel* /*kernel*/, float& /*a*/, float& /*b*/, float& /*c*/) {}
    virtual void OnTouchBegan(CKernel* /*kernel*/, int /*id*/, float /*x*/, float /*y*/) {}
    virtual void OnTouchMoved(CKernel* /*kernel*/, int /*id*/, float /*x*/, float /*y*/) {}
    virtual void OnTouchEnded(CKernel* /*kernel*/, int /*id*/, float /*x*/, float /*y*/) {}
    virtual void OnRawTouchBegan(CKernel* /*kernel*/, int /*id*/, float /*x*/, float /*y*/) {}
    virtual void OnRawTouchMoved(CKernel* /*kernel*/, int /*id*/, float /*x*/, float /*y*/) {}
    virtual void OnRawTouchEnded(CKernel* /*kernel*/, int /*id*/, float /*x*/, float /*y*/) {}
    virtual void OnEnterBackground(CKernel* /*kernel*/) {}
    virtual void OnEnterForeground(CKernel* /*kernel*/) {}
    // The back key (Esc): a dialog closes, a screen may open its menu.
    virtual bool OnBack(CKernel* /*kernel*/) { return false; }
    // True withholds a GUI event while a request is in flight.
    virtual bool BlocksGuiWhileRequesting() { return false; }
    virtual void OnGuiEvent(const SGuiEvent& /*event*/) {}
    virtual bool IsClosing() const { return false; }
    // A server reply for this scene; false when it has no handler for the command.
    virtual bool HandleServerMessage(int /*command*/, const void* /*body*/, size_t /*length*/) { return false; }
    // Asks the server for its time; the reply reaches CKernel::SetServerTime.
    virtual void RequestServerTime(int /*mode*/) {}

    // A GUI event handler of one sender id and event kind; it is told the
    // scene that received the event.
    using GuiEventHandler = std::function<void(IScene& scene, const SGuiEvent& event)>;
    // The name the scene manager knows the scene by.
    virtual std::string GetSceneName() const { return {}; }
    // The root element of the scene's form; null when it shows none.
    virtual CElement* GetCurrentForm() const { return nullptr; }
    // Files the handler for the sender id and kind unless one is filed
    // already (that one is kept); false when nothing was filed.
    virtual bool RegisterGuiEvent(const std::string& /*sender*/, int /*kind*/, GuiEventHandler /*handler*/) {
        return false;
    }
};
