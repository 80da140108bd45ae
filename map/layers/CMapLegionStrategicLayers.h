#pragma once

#include <cstdint>
#include <string>

#include "layers/CMapLegionLayer.h"

class CBattleLegionInfo;

// The legions that the strategy's arrows carry: a general's portrait at the
// legion (at the arrow's tip while one carries it), and for a legion without
// one its troop icons at the tip, fading with the arrow's growth. Camera 1.
class CMapLegionStrategicLayer final : public CMapLegionLayer {
protected:
    void Draw() override;

public:
    using CMapLegionLayer::CMapLegionLayer;

    std::string GetName() const override { return "MapLegionStrategicLayer"; }
    void UpdateLegion(CBattleLegionInfo& legion, float dt) override;

    // The icon size: `LegionStrategicScale` x the blended size.
    static float LegionSize(float blended);
};

// The legions of the strategic view as flat icons: a general's portrait or
// the faction's flag, a troop icon per unit of size in the legion's colour
// and the troop level badge. Camera 1.
class CMapAllLegionStrategicLayer : public CMapLegionLayer {
protected:
    // The icon size rule's factor of this layer.
    virtual float SizeFactor() const { return 1.0f; }
    virtual bool Takes(const CBattleLegionInfo& legion) const;
    virtual uint32_t ColourOf(const CBattleLegionInfo& legion) const;
    // The flag index the legion shows; -1 for none of the set.
    virtual int FlagOf(const CBattleLegionInfo& legion) const;
    void DrawIcons(CBattleLegionInfo& legion, float size);
    float IconSize() const;

public:
    using CMapLegionLayer::CMapLegionLayer;

    std::string GetName() const override { return "MapAllLegionStrategicLayer"; }
    void DrawLegion(CBattleLegionInfo& legion) override;

    // The size of the icons: `LegionStrategicScale` x 1.5 x the blended
    // size, or 0.75 of the raw one when the blend falls below it.
    static float AllLegionSize(float raw, float blended);
};

// The selected area's legion the same way, half as large again, on top.
class CMapSelectedLegionStrategicLayer final : public CMapAllLegionStrategicLayer {
protected:
    void Draw() override;

public:
    using CMapAllLegionStrategicLayer::CMapAllLegionStrategicLayer;

    std::string GetName() const override { return "MapSelectedLegionStrategicLayer"; }
};

// Only the player's legions on open areas, under the player faction's flag,
// their troop icons in the group colour.
class CMapAllLegionStrategicGroupLayer final : public CMapAllLegionStrategicLayer {
protected:
    bool Takes(const CBattleLegionInfo& legion) const override;
    uint32_t ColourOf(const CBattleLegionInfo& legion) const override;
    int FlagOf(const CBattleLegionInfo& legion) const override;
    // The legions, then the strategy's groups.
    void Draw() override;

public:
    using CMapAllLegionStrategicLayer::CMapAllLegionStrategicLayer;

    std::string GetName() const override { return "MapAllLegionStrategicGroupLayer"; }
    void DrawLegion(CBattleLegionInfo& legion) override;
};
