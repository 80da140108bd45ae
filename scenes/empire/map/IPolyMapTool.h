#pragma once

#include <cstdint>

class CEntityCamera;
class CEntityEmpireMap;
class CKernel;

// The empire map's input: the screen forwards its frame and touches (design
// points) to the current tool.
class IPolyMapTool {
public:
    virtual ~IPolyMapTool() = default;
    virtual void OnUpdate(float dt) = 0;
    virtual void OnTouchBegan(int32_t id, float x, float y) = 0;
    virtual void OnTouchMoved(int32_t id, float x, float y) = 0;
    virtual void OnTouchEnded(int32_t id, float x, float y) = 0;
};

// A tool over one map entity and the kernel's camera (both borrowed).
class CPolyMapToolBase : public IPolyMapTool {
protected:
    CKernel* m_kernel = nullptr;
    CEntityCamera* m_camera = nullptr;
    CEntityEmpireMap* m_map = nullptr;

public:
    CPolyMapToolBase(CKernel* kernel, CEntityCamera* camera, CEntityEmpireMap* map)
        : m_kernel(kernel), m_camera(camera), m_map(map) {}
    void OnUpdate(float /*dt*/) override {}
    void OnTouchBegan(int32_t /*id*/, float /*x*/, float /*y*/) override {}
    void OnTouchMoved(int32_t /*id*/, float /*x*/, float /*y*/) override {}
    void OnTouchEnded(int32_t /*id*/, float /*x*/, float /*y*/) override {}
};
