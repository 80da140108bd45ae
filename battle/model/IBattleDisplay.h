#pragma once

#include <functional>
#include <memory>
#include <string>

class CBattleAnnotationInfo;
class CBattleAreaInfo;
class CBattleBuildingInfo;
class CBattleFactionInfo;
class CBattleGeneralInfo;
class CBattleGridInfo;
class CBattleLegionInfo;
class CBattleRiverInfo;
class CBattleRiverNodeInfo;
class CBattleTroopInfo;

// What the model needs of the map view. Every battle object owns the display
// that draws it; the model only asks a display to be redrawn. The map view
// makes the displays; without a factory the objects have none.
class IBattleDisplay {
public:
    virtual ~IBattleDisplay() = default;
    // Queues the display for one redraw in the map's refresh pass.
    virtual void RequestRefresh() = 0;
    // An area's display shows this owner or status until its next refresh
    // (the blinks of a change); other displays ignore it.
    virtual void ShowFaction(int /*factionId*/) {}
    virtual void ShowStatus(int /*status*/) {}
    // A legion's display keeps the call and runs it at its next refresh;
    // other displays drop it.
    virtual void QueueAction(std::function<void()> /*action*/) {}
};

class IBattleDisplayFactory {
public:
    virtual ~IBattleDisplayFactory() = default;

    // Each may answer null (nothing drawn for the object).
    virtual std::unique_ptr<IBattleDisplay> CreateGridDisplay(CBattleGridInfo& cell) = 0;
    virtual std::unique_ptr<IBattleDisplay> CreateAreaDisplay(CBattleAreaInfo& area) = 0;
    virtual std::unique_ptr<IBattleDisplay> CreateRiverDisplay(CBattleRiverInfo& river) = 0;
    virtual std::unique_ptr<IBattleDisplay> CreateRiverCourseDisplay(CBattleRiverNodeInfo& course) = 0;
    virtual std::unique_ptr<IBattleDisplay> CreateAnnotationDisplay(CBattleAnnotationInfo& /*annotation*/) {
        return nullptr;
    }
    virtual std::unique_ptr<IBattleDisplay> CreateBuildingDisplay(CBattleBuildingInfo& /*building*/) {
        return nullptr;
    }
    virtual std::unique_ptr<IBattleDisplay> CreateLegionDisplay(CBattleLegionInfo& /*legion*/) { return nullptr; }
    // After the troop's setting is known.
    virtual std::unique_ptr<IBattleDisplay> CreateTroopDisplay(CBattleTroopInfo& /*troop*/) { return nullptr; }
    virtual std::unique_ptr<IBattleDisplay> CreateGeneralDisplay(CBattleGeneralInfo& /*general*/) {
        return nullptr;
    }
    virtual std::unique_ptr<IBattleDisplay> CreateFactionDisplay(CBattleFactionInfo& /*faction*/) {
        return nullptr;
    }

    // The width in pixels of a loaded image of the atlases; false when no
    // loaded atlas holds it.
    virtual bool FindImageWidth(const std::string& name, float* width) = 0;
    // Design units to screen pixels.
    virtual float GetDisplayScale() const { return 1.0f; }
    // Pixel size of the ground layer's texture.
    virtual void GetGroundTextureSize(float* width, float* height) const {
        *width = 512.0f;
        *height = 512.0f;
    }
    // Rebuilds the lists of what is inside the view (after a building left).
    virtual void RefreshVisibleObjects() {}
};
