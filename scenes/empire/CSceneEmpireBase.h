#pragma once

#include <memory>
#include <vector>

#include "CSceneTmpForm.h"
#include "empire/map/IPolyMapTool.h"

class CEntityCamera;
class CEntityEmpire;
class CEntityEmpireMap;
class CEntityExpedition;
struct SMapSetting;

// The base of the empire's map screens: makes the "EmpireMap" entity over
// the empire's map row and releases it on exit, owns the navigation tool,
// hands it the frame, the touches and the zoom, shows the modes' side column
// and bottom bar with the daily tasks' reminder, and goes back to the main
// menu. The map, camera, Empire and Expedition entities are the kernel's.
// Main thread only.
class CSceneEmpireBase : public CSceneTmpForm {
public:
    static constexpr int kEmpireMapSettingsId = 300;
    static constexpr const char* kForm = "form_empire";

protected:
    CEntityEmpireMap* m_map = nullptr;
    CEntityCamera* m_camera = nullptr;
    CEntityEmpire* m_empire = nullptr;
    CEntityExpedition* m_expedition = nullptr;
    std::vector<std::unique_ptr<IPolyMapTool>> m_tools;
    IPolyMapTool* m_tool = nullptr;
    bool m_cameraLocked = false;
    // The camera's threshold: at or above it the cities show.
    float m_threshold = 0.0f;

    const SMapSetting* FindMapRow() const;
    // Bounds, zoom range, margins; the map opens fully zoomed in at its centre.
    void SetupEmpireCamera(const SMapSetting& row);
    float InterfaceScale() const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnReady() override;
    void OnChildSceneClosed(const std::string& name) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;
    void OnZoom(CKernel* kernel, float& a, float& b, float& c) override;
    void OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;

    CEntityEmpireMap* GetMap() const { return m_map; }
    CEntityCamera* GetCamera() const { return m_camera; }
    float GetThreshold() const { return m_threshold; }
    void SetCameraLocked(bool locked) { m_cameraLocked = locked; }
    bool IsCameraLocked() const { return m_cameraLocked; }
};
