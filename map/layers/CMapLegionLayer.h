#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CMapLayer.h"

class CBattleLegionInfo;
class CBattleTroopDisplay;
class knImage;
class knText;

// The base of the layers that draw the legions in view. A legion is shown
// in the battle editor, while it walks, or on an open area; Draw takes the
// shown, visible legions by depth key and hands each to DrawLegion. Main
// thread only.
class CMapLegionLayer : public CMapLayer {
protected:
    void Draw() override;

public:
    using CMapLayer::CMapLayer;

    void OnUpdate(CKernel* kernel, float dt) override;

    virtual int GetCameraIndex() const { return 1; }
    virtual void UpdateLegion(CBattleLegionInfo& /*legion*/, float /*dt*/) {}
    virtual void DrawLegion(CBattleLegionInfo& /*legion*/) {}

    // ---- What the layers share ----
    static bool IsShown(const CBattleLegionInfo& legion);
    // The area id under the legion, lifted for raised and selected legions.
    static int64_t GetDepthKey(const CBattleLegionInfo& legion);
    // The troop display the legion shows: the second troop's on water.
    static CBattleTroopDisplay* GetTroopInUse(const CBattleLegionInfo& legion);
    // Strength over its most, 0..1.
    static float GetStrengthFraction(const CBattleLegionInfo& legion);
    // Morale pips, 0..8.
    static int GetMoralePips(const CBattleLegionInfo& legion);
    // The order icon's index, -1 when none shows.
    static int GetOrderIcon(const CBattleLegionInfo& legion);
    // The plate scale of the camera's zoom.
    static float GetIconScale(float zoom, float pinchLimit);
    // Bubbles and floating texts: 1, or smaller past the pinch limit.
    static float GetTextScale(float zoom, float pinchLimit);
};

// The markers under the legions (camera 0), and the footprints a legion
// leaves on the ground while its display carries a trail mark: one every
// kStride map units of its walk, each fading away over kLifetime seconds.
class CMapLegionBottomLayer final : public CMapLegionLayer {
public:
    static constexpr float kStride = 14.0f;
    static constexpr float kLifetime = 2.5f;
    struct SFootprint {
        float x = 0.0f;
        float y = 0.0f;
        // The walk's direction on the map, radians.
        float angle = 0.0f;
        // The legion's trail mark: 1 land, 2 water.
        int mark = 0;
        float age = 0.0f;
    };

private:
    struct SWalk {
        float x = 0.0f;
        float y = 0.0f;
    };
    std::vector<SFootprint> m_footprints;
    // Each marked legion's last footprint (or where its mark began).
    std::map<int, SWalk> m_walks;
    std::array<knImage*, 2> m_printImages = {};

    void StepFootprints(float dt);

protected:
    void Draw() override;

public:
    using CMapLegionLayer::CMapLegionLayer;

    std::string GetName() const override { return "MapLegionBottomLayer"; }
    int GetCameraIndex() const override { return 0; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void UpdateLegion(CBattleLegionInfo& legion, float dt) override;
    void DrawLegion(CBattleLegionInfo& legion) override;

    const std::vector<SFootprint>& GetFootprints() const { return m_footprints; }
};

// The soldiers and their plates: strength bar, morale pips, troop icons,
// portrait or flag, troop level, order icon and buff effects.
class CMapLegionModelLayer : public CMapLegionLayer {
public:
    static constexpr int kOrderIcons = 6;
    static constexpr std::array<uint32_t, 9> kPipColours = {
        0xff0000ffu, 0xff003fffu, 0xff007fffu, 0xff00bfffu, 0xff00ffffu,
        0xff00ffbfu, 0xff00ff7fu, 0xff00ff3fu, 0xff00ff00u,
    };

protected:
    std::string m_name;
    float m_time = 0.0f;
    float m_portraitScale = 0.0f;
    bool m_portraitSmall = false;
    float m_flagScale = 1.0f;
    bool m_flagSmall = false;
    knImage* m_barBack = nullptr;
    knImage* m_barFore = nullptr;
    knImage* m_moraleBoard = nullptr;
    knImage* m_moraleFore = nullptr;
    knImage* m_flagPole = nullptr;
    std::array<knImage*, kOrderIcons> m_orderIcons = {};

    void FetchImages();
    // The model filter of update and draw.
    bool Passes(const CBattleLegionInfo& legion) const;
    void ComputePlateScales();
    void Draw() override;

public:
    // The selected legion's layer is this one under another name.
    explicit CMapLegionModelLayer(CBattleMap* map, std::string name = "MapLegionModelLayer");

    std::string GetName() const override { return m_name; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void UpdateLegion(CBattleLegionInfo& legion, float dt) override;
    void DrawLegion(CBattleLegionInfo& legion) override;

    float GetTime() const { return m_time; }
    float GetPortraitScale() const { return m_portraitScale; }
    bool IsPortraitSmall() const { return m_portraitSmall; }
    float GetFlagScale() const { return m_flagScale; }
    bool IsFlagSmall() const { return m_flagSmall; }
};

// The selected legion's plate again, over the building plates.
class CMapLegionModelLayer_Selected final : public CMapLegionModelLayer {
    CBattleLegionInfo* Selected() const;

protected:
    void Draw() override;

public:
    explicit CMapLegionModelLayer_Selected(CBattleMap* map);

    void OnUpdate(CKernel* kernel, float dt) override;
};

// The generals' speech bubbles: every bubble first, then every text.
class CMapLegionSpeakLayer final : public CMapLegionLayer {
    knImage* m_bubble = nullptr;
    std::unique_ptr<knText> m_text;
    float m_textScale = 0.0f;

protected:
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;
    void Draw() override;

public:
    explicit CMapLegionSpeakLayer(CBattleMap* map);
    ~CMapLegionSpeakLayer() override;

    std::string GetName() const override { return "MapLegionSpeakLayer"; }
    void UpdateLegion(CBattleLegionInfo& legion, float dt) override;
};

// The floating combat texts of the legions.
class CMapLegionTextLayer final : public CMapLegionLayer {
    std::unique_ptr<knText> m_text;

protected:
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;

public:
    explicit CMapLegionTextLayer(CBattleMap* map);
    ~CMapLegionTextLayer() override;

    std::string GetName() const override { return "MapLegionTextLayer"; }
    void DrawLegion(CBattleLegionInfo& legion) override;
};
