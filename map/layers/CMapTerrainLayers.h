#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CMapLayer.h"
#include "graphics/knTexture.h"

class CBattleMap;
class CEntityCamera;
class knImage;

// The small layers of the battle maps' stacks: terrain objects, the striped
// margin beyond the battle grid, the rivers, the passages, the summary map's
// backdrop, the end of the range an outside ground renderer draws, and the
// day and night tint. Each is made by its map's stack and owned by the map.
// Main thread only.

// The terrain objects of one layer index (0 .. 3) of the cells in view; the
// upper three stand as billboards.
class CMapTerrainLayer final : public CMapLayer {
    int m_index = 0;

protected:
    void Draw() override;

public:
    CMapTerrainLayer(CBattleMap* map, int index) : CMapLayer(map), m_index(index) {}
    std::string GetName() const override { return "MapTerrainLayer" + std::to_string(m_index); }
    int GetIndex() const { return m_index; }
    int GetCameraIndex() const { return m_index == 0 ? 0 : 1; }
};

// The cells in view outside the battle grid, striped.
class CMapMarginLayer final : public CMapLayer {
public:
    static constexpr uint32_t kStripeColour = 0x80ffffffu;

protected:
    void Draw() override;

public:
    explicit CMapMarginLayer(CBattleMap* map) : CMapLayer(map) {}
    std::string GetName() const override { return "MapMarginLayer"; }
};

// The river pictures (the map's selected river without red), then the
// water of the river courses in view through the "river" program.
class CMapRiverLayer final : public CMapLayer {
public:
    static constexpr uint32_t kPlainTint = 0xffffffffu;
    static constexpr uint32_t kSelectedTint = 0xffffff00u;
    // The display switch of the river water among the kernel's detail switches.
    static constexpr int kWaterSwitch = 2;

private:
    int m_shader = 0;
    knRefPtr<knTexture> m_noise;

protected:
    void Draw() override;

public:
    explicit CMapRiverLayer(CBattleMap* map);
    ~CMapRiverLayer() override;
    CMapRiverLayer(const CMapRiverLayer&) = delete;
    CMapRiverLayer& operator=(const CMapRiverLayer&) = delete;

    std::string GetName() const override { return "MapRiverLayer"; }
    int GetShader() const { return m_shader; }
    knTexture* GetNoise() const { return m_noise.Get(); }
};

// The passages between cells; the map's selected one pulses.
class CMapPassageLayer final : public CMapLayer {
    // The selected passage's highlight speed (per second).
    float m_speed = 1.0f;
    const void* m_pulsing = nullptr;

protected:
    void OnUpdate(CKernel* kernel, float dt) override;
    void Draw() override;

public:
    explicit CMapPassageLayer(CBattleMap* map) : CMapLayer(map) {}
    std::string GetName() const override { return "MapPassageLayer"; }
};

// The summary map's backdrop, stretched over the ground in view.
class CMapShadeLayer final : public CMapLayer {
    knRefPtr<knTexture> m_texture;
    std::unique_ptr<knImage> m_image;

protected:
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;
    void Draw() override;

public:
    explicit CMapShadeLayer(CBattleMap* map);
    ~CMapShadeLayer() override;
    std::string GetName() const override { return "MapShadeLayer"; }
    knImage* GetImage() const { return m_image.get(); }
};

// Draws nothing; ends the range of layers an outside ground renderer drew.
class CMapTerrainEffectLayer final : public CMapLayer {
protected:
    void PreDraw() override;

public:
    explicit CMapTerrainEffectLayer(CBattleMap* map) : CMapLayer(map) {}
    std::string GetName() const override { return "MapTerrainEffectLayer"; }
};

// The day and night tint over the screen: a battle that starts at night is
// tinted at once, a later change fades over a second. The top scene's
// "img_night" element follows the blend.
class CMapTimeLayer final : public CMapLayer {
public:
    static constexpr uint32_t kDayColour = 0x00507644u;
    static constexpr uint32_t kNightColour = 0x66382a13u;

private:
    std::unique_ptr<knImage> m_tint;
    float m_rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    CEntityCamera* m_camera = nullptr;
    int m_lastState = -1;
    float m_nightBlend = 1.0f;

protected:
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void Draw() override;

public:
    explicit CMapTimeLayer(CBattleMap* map);
    ~CMapTimeLayer() override;
    std::string GetName() const override { return "MapTimeLayer"; }

    float GetNightBlend() const { return m_nightBlend; }
    void SetNightBlend(float blend) { m_nightBlend = blend; }
    // Each byte from the day colour to the night colour by the blend, truncated.
    static uint32_t BlendColour(float blend);
    uint32_t GetTintColour() const { return BlendColour(m_nightBlend); }
};

// The stack's makers.
std::unique_ptr<CMapLayer> CreateTerrainLayer0(CBattleMap* map);
std::unique_ptr<CMapLayer> CreateTerrainLayer1(CBattleMap* map);
std::unique_ptr<CMapLayer> CreateTerrainLayer2(CBattleMap* map);
std::unique_ptr<CMapLayer> CreateTerrainLayer3(CBattleMap* map);
std::unique_ptr<CMapLayer> CreateMarginLayer(CBattleMap* map);
std::unique_ptr<CMapLayer> CreateRiverLayer(CBattleMap* map);
std::unique_ptr<CMapLayer> CreateTerrainEffectLayer(CBattleMap* map);
std::unique_ptr<CMapLayer> CreateTimeLayer(CBattleMap* map);
// The layers above and the sky layers by their names, for the fame and
// summary maps' lists; null for any other name.
std::unique_ptr<CMapLayer> CreateSkyTerrainLayer(CBattleMap* map, const std::string& name);
