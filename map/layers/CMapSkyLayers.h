#pragma once

#include <array>
#include <memory>
#include <string>

#include "CMapLayer.h"
#include "graphics/knTexture.h"
#include "graphics/knVertex.h"
#include "ports/IController.h"
#include "resource/ResourceLoaded.h"

class CBattleMap;
class CBattleInfo;
class CEntityCamera;

// The layers above and around the battle that belong to no area or legion:
// the cloud frame beyond the grid's edge, the drifting cloud shadows, the
// switch of the ground's water shading and the map's free-standing effects.
// Each is made by its map's stack and owned by the map. Main thread only.

// The topmost layer: opaque clouds outside the battle grid, and two bands
// inside its edge that fade toward the middle. The meshes follow the grid
// rectangle of the loaded battle (event 2 of the controller).
class CMapCloudLayer final : public CMapLayer, public IObserver {
public:
    static constexpr float kGrowth = 1000.0f;
    static constexpr float kInnerBand = 72.0f;
    static constexpr float kWideBand = 150.0f;
    static constexpr float kMaskSlice = 110.0f;
    static constexpr uint32_t kEdgeColour = 0xd2ffffffu;
    static constexpr uint32_t kInsideColour = 0x00ffffffu;

private:
    std::array<knVertex, 16> m_outer{};
    std::array<knVertexTwoTex, 32> m_inner{};
    std::array<knVertexTwoTex, 32> m_wide{};
    float m_scrollU1 = 0.0f;
    float m_scrollU2 = 0.0f;
    float m_scrollV1 = 0.0f;
    float m_scrollV2 = 0.0f;
    int m_highpShader = 0;
    // The controller observed (borrowed) and the battle the meshes fit.
    IController* m_observed = nullptr;
    const CBattleInfo* m_builtFor = nullptr;
    bool m_built = false;

    // Eight band quads of the given width inside (left, top)-(right, bottom).
    void BuildBand(std::array<knVertexTwoTex, 32>& band, float width, float left, float top, float right,
                   float bottom, float maskW, float maskH);
    void DrawBand(const std::array<knVertexTwoTex, 32>& band, knTexture* cloud, knTexture* mask,
                  float scrollU, float scrollV, uint32_t colour) const;

protected:
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void Draw() override;

public:
    explicit CMapCloudLayer(CBattleMap* map) : CMapLayer(map) {}
    ~CMapCloudLayer() override;

    std::string GetName() const override { return "MapCloudLayer"; }
    // Event 2: the meshes fit the battle's grid anew; other events do nothing.
    void OnNotify(int eventId, void* data) override;

    // From the battle's grid rectangle (columns and rows).
    void BuildMeshes(int firstColumn, int firstRow, int columns, int rows);
    // One step of the drift (dt in seconds).
    void Drift(float dt);

    float GetScrollU1() const { return m_scrollU1; }
    float GetScrollU2() const { return m_scrollU2; }
    float GetScrollV1() const { return m_scrollV1; }
    float GetScrollV2() const { return m_scrollV2; }
    bool IsBuilt() const { return m_built; }
    const std::array<knVertex, 16>& GetOuterMesh() const { return m_outer; }
    const std::array<knVertexTwoTex, 32>& GetInnerBand() const { return m_inner; }
    const std::array<knVertexTwoTex, 32>& GetWideBand() const { return m_wide; }
};

// Cloud shadows over the ground: four octaves of noise through the "cloud"
// program over the ground in view, fading out as the camera tilts. It owns
// the octaves' loads and is one of the kernel's resource listeners from
// OnCreate to OnRelease.
class CMapCloudShadowLayer final : public CMapLayer, public ResourceLoaded {
public:
    static constexpr int kOctaves = 4;
    // The display switch of the cloud shadows among the kernel's detail switches.
    static constexpr int kShadowSwitch = 3;
    static constexpr uint32_t kShadowGrey = 0x00c8c8c8u;

private:
    float m_shadowAlpha = 0.0f;
    int m_shader = 0;
    knRefPtr<knTexture> m_octaves[kOctaves];
    bool m_pending[kOctaves] = {};
    bool m_ready = false;

    void OnOctave(int index, knTexture* texture);

protected:
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;
    void Draw() override;

public:
    explicit CMapCloudShadowLayer(CBattleMap* map);
    ~CMapCloudShadowLayer() override;
    CMapCloudShadowLayer(const CMapCloudShadowLayer&) = delete;
    CMapCloudShadowLayer& operator=(const CMapCloudShadowLayer&) = delete;

    std::string GetName() const override { return "MapCloudShadowLayer"; }
    // The alpha follows the camera's tilt (each frame, after the camera moved).
    void OnUpdate(CKernel* kernel, float dt) override;

    float GetShadowAlpha() const { return m_shadowAlpha; }
    bool IsReady() const { return m_ready; }
    int GetShader() const { return m_shader; }
    // Whether a draw now would put the shadow quad down.
    bool WillDraw() const;
    // The texture size the shadow coordinates are divided by.
    static constexpr float kDefaultSpan = 2048.0f;
};

// Draws nothing: its show state is the switch of the ground's water shading.
class CMapSeaWaveLayer final : public CMapLayer {
protected:
    void OnStateChanged() override;

public:
    explicit CMapSeaWaveLayer(CBattleMap* map) : CMapLayer(map) {}
    std::string GetName() const override { return "MapSeaWaveLayer"; }
};

// Runs and draws the map's effects of one layer index; deletes those that
// finished unless the battle is paused.
class CMapEffectLayer final : public CMapLayer {
    int m_index = 0;

protected:
    void OnUpdate(CKernel* kernel, float dt) override;
    void Draw() override;

public:
    CMapEffectLayer(CBattleMap* map, int index) : CMapLayer(map), m_index(index) {}
    std::string GetName() const override { return "MapEffectLayer" + std::to_string(m_index); }
    int GetIndex() const { return m_index; }
};

// The stack's makers.
std::unique_ptr<CMapLayer> CreateCloudLayer(CBattleMap* map);
std::unique_ptr<CMapLayer> CreateCloudShadowLayer(CBattleMap* map);
std::unique_ptr<CMapLayer> CreateSeaWaveLayer(CBattleMap* map);
std::unique_ptr<CMapLayer> CreateEffectLayer0(CBattleMap* map);
