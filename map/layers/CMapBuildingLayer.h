#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CMapLayer.h"
#include "displays/CBattleBuildingDisplay.h"

class CBattleBuildingInfo;
class CBattleSpineDisplay;
class knText;

// The base of the layers that draw the buildings in view: camera 1, then
// DrawBuilding for each visible building in list order. Main thread only.
class CMapBuildingLayer : public CMapLayer {
protected:
    void Draw() override;

public:
    using CMapLayer::CMapLayer;

    virtual void DrawBuilding(CBattleBuildingInfo& /*building*/) {}
    virtual void UpdateBuilding(CBattleBuildingInfo& /*building*/, float /*dt*/) {}
};

// The buildings themselves: a skeleton or a picture of the terrain row.
class CMapBuildingModelLayer final : public CMapBuildingLayer {
    std::unique_ptr<knText> m_text;

protected:
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;

public:
    explicit CMapBuildingModelLayer(CBattleMap* map);
    ~CMapBuildingModelLayer() override;

    std::string GetName() const override { return "MapBuildingModelLayer"; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawBuilding(CBattleBuildingInfo& building) override;
};

// The flags over the cities.
class CMapBuildingFlagLayer final : public CMapBuildingLayer {
public:
    using CMapBuildingLayer::CMapBuildingLayer;

    std::string GetName() const override { return "MapBuildingFlagLayer"; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawBuilding(CBattleBuildingInfo& building) override;
};

// The plates: rings first, then names, then level numerals and goal marks,
// so that no name hides under another building's ring.
class CMapBuildingIconLayer final : public CMapBuildingLayer {
    std::unique_ptr<knText> m_text;
    // The plates of the last draw, in building order.
    std::vector<SBuildingIconRecord> m_records;
    float m_plateScale = 1.0f;

protected:
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;
    void Draw() override;

public:
    explicit CMapBuildingIconLayer(CBattleMap* map);
    ~CMapBuildingIconLayer() override;

    std::string GetName() const override { return "MapBuildingIconLayer"; }
    // The plate scale for a zoom: 1, or more while zoomed out further than
    // the screen's width ratio.
    static float PlateScale(float zoom, float viewHeight);
    const std::vector<SBuildingIconRecord>& GetRecords() const { return m_records; }
    float GetPlateScale() const { return m_plateScale; }
};

// The floating texts of the buildings.
class CMapBuildingTextLayer final : public CMapBuildingLayer {
    std::unique_ptr<knText> m_text;

protected:
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;

public:
    explicit CMapBuildingTextLayer(CBattleMap* map);
    ~CMapBuildingTextLayer() override;

    std::string GetName() const override { return "MapBuildingTextLayer"; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawBuilding(CBattleBuildingInfo& building) override;
    void UpdateBuilding(CBattleBuildingInfo& building, float dt) override;

    // The text layer that exists now, or null.
    static CMapBuildingTextLayer* GetCurrent();
};

// The strategic view's plates of the buildings of kinds 1 and 3 (the type
// setting's Func), sized by the raw strategic size; a key building also
// shows the layer's "effect_key_area_big". Camera 1.
class CMapBuildingStrategicLayer : public CMapBuildingLayer {
    std::unique_ptr<knText> m_text;
    std::unique_ptr<CBattleSpineDisplay> m_keyEffect;
    std::vector<SBuildingIconRecord> m_records;
    float m_plateScale = 1.0f;

protected:
    // The plate style the display draws: 1 here, 2 for the barracks.
    virtual int GetMode() const { return 1; }
    virtual bool TakesKind(int kind) const { return kind == 1 || kind == 3; }
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;
    void Draw() override;
    CMapBuildingStrategicLayer(CBattleMap* map, bool withKeyEffect);

public:
    explicit CMapBuildingStrategicLayer(CBattleMap* map) : CMapBuildingStrategicLayer(map, true) {}
    ~CMapBuildingStrategicLayer() override;

    std::string GetName() const override { return "MapBuildingStrategicLayer"; }
    void OnUpdate(CKernel* kernel, float dt) override;
    const std::vector<SBuildingIconRecord>& GetRecords() const { return m_records; }
    float GetPlateScale() const { return m_plateScale; }
    CBattleSpineDisplay* GetKeyEffect() const { return m_keyEffect.get(); }
    // The plate scale: the raw strategic size x `BuildingStrategicScale`.
    static float StrategicPlateScale(float raw);
};

// The same for the barracks (kind 4), in the barracks' plate style.
class CMapBarracksStrategicLayer final : public CMapBuildingStrategicLayer {
protected:
    int GetMode() const override { return 2; }
    bool TakesKind(int kind) const override { return kind == 4; }

public:
    explicit CMapBarracksStrategicLayer(CBattleMap* map) : CMapBuildingStrategicLayer(map, false) {}

    std::string GetName() const override { return "MapBarracksStrategicLayer"; }
};
