#pragma once

#include <memory>
#include <string>

#include "CMapLayer.h"
#include "ports/IController.h"

class CBattleAreaDisplay;
class CBattleAreaInfo;
class CBattleInfo;
class CEntityCamera;

// The base of the layers that draw per-area state. Once per frame it walks
// the map's visible areas for updating and once for drawing; the members say
// what one area is. It keeps no per-area state: everything lives in the area
// displays. While it exists it observes the kernel's battle controller (not
// owned). Main thread only.
class CMapAreaLayer : public CMapLayer, public IObserver {
protected:
    // ---- ILayer ----
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;
    void Draw() override;

    // The map's battle; null when none is loaded.
    CBattleInfo* GetBattle() const;
    // The kernel's camera entity; null when it has none.
    CEntityCamera* GetCameraEntity() const;
    // Applies the camera of the index; false without a camera.
    bool ApplyCamera(int index) const;

public:
    explicit CMapAreaLayer(CBattleMap* map) : CMapLayer(map) {}
    ~CMapAreaLayer() override;

    // ---- IEntity ----
    // Only with a battle: UpdateArea for every visible area, in list order.
    void OnUpdate(CKernel* kernel, float dt) override;

    // ---- Area layer slots ----
    virtual int GetCameraIndex() const { return 0; }
    virtual void UpdateArea(CBattleAreaInfo& /*area*/, float /*dt*/) {}
    virtual void DrawArea(CBattleAreaInfo& area) = 0;
    // Event 2 (a battle loaded) calls OnBattleLoaded.
    void OnNotify(int eventId, void* data) override;
    virtual void OnBattleLoaded(CBattleInfo* /*battle*/) {}

    // The area's display; null when it has none.
    static CBattleAreaDisplay* AreaDisplay(const CBattleAreaInfo* area);
    // The shown status of the area's display; -1 without one.
    static int ShownStatus(const CBattleAreaInfo* area);
};
