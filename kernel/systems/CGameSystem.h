#pragma once

#include "IEntity.h"
#include "IEvent.h"
#include "IEventReceiver.h"

class IScene;
class ISceneManager;

// The system "GameSystem": starts the game proper (the profile entities and
// the first screen) and passes the kernel's input and life-cycle events to
// the right scene.
class CGameSystem : public IEntity, public IEvent, public IEventReceiver {
    ISceneManager* m_sceneManager = nullptr;

    IScene* GetTopScene() const;
    // A scene about to open takes the touch; else the first scene from the
    // top that is not touch-through or whose shapes hold the point.
    IScene* FindTouchTarget(float x, float y) const;

public:
    CGameSystem() = default;
    ~CGameSystem() override = default;

    // Creates "Progress" and "Headquarters" (which loads the save) and opens
    // "SceneLogo".
    bool Init(CKernel* kernel) override;
    // Every entity goes.
    bool Exit(CKernel* kernel) override;

    // The GUI root's events: the modal scene alone, else the top scene.
    void OnInputEvent(const SGuiEvent& event) override;
    void RouteGuiEvent(const SGuiEvent& event);

    void OnZoom(CKernel* kernel, float& a, float& b, float& c) override;
    void OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;
    // The modal scene, else the scene about to open, else the topmost one
    // that is not closing.
    void OnBack(CKernel* kernel) override;
    // Every scene hears of it, then the profile and the settings are saved.
    void OnEnterBackground(CKernel* kernel) override;
    // Every scene hears of it, then the top scene asks for the server time.
    void OnEnterForeground(CKernel* kernel) override;
    void OnRawTouchBegan(CKernel* kernel, int id, float x, float y);
    void OnRawTouchMoved(CKernel* kernel, int id, float x, float y);
    void OnRawTouchEnded(CKernel* kernel, int id, float x, float y);
};
