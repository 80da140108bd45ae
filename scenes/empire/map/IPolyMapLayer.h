#pragma once

class CKernel;

// One of the empire map's three layers (ground, provinces, cities), drawn
// in that order by the map entity, which owns them.
class IPolyMapLayer {
protected:
    bool m_visible = true;

public:
    IPolyMapLayer() = default;
    virtual ~IPolyMapLayer() = default;
    IPolyMapLayer(const IPolyMapLayer&) = delete;
    IPolyMapLayer& operator=(const IPolyMapLayer&) = delete;

    virtual bool OnCreate(CKernel* kernel) = 0;
    virtual bool OnRelease(CKernel* kernel) = 0;
    virtual void OnUpdate(CKernel* kernel, float dt) = 0;
    virtual void Draw(CKernel* kernel) = 0;
    virtual void LoadResources() = 0;
    virtual void ReleaseResources() = 0;

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
};
