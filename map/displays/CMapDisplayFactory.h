#pragma once

#include <memory>
#include <string>

#include "model/IBattleDisplay.h"

class CBattleMap;

// The displays of the battle objects while a map shows the battle.
class CMapDisplayFactory final : public IBattleDisplayFactory {
    float m_groundWidth = 512.0f;
    float m_groundHeight = 512.0f;
    // The map that installed these displays; its lists of what is in view
    // are rebuilt when a legion or building leaves the battle.
    CBattleMap* m_map = nullptr;

public:
    // The one the maps hand to their controller; it outlives every battle.
    static CMapDisplayFactory& GetShared();

    std::unique_ptr<IBattleDisplay> CreateGridDisplay(CBattleGridInfo& cell) override;
    std::unique_ptr<IBattleDisplay> CreateAreaDisplay(CBattleAreaInfo& area) override;
    std::unique_ptr<IBattleDisplay> CreateRiverDisplay(CBattleRiverInfo& river) override;
    std::unique_ptr<IBattleDisplay> CreateRiverCourseDisplay(CBattleRiverNodeInfo& course) override;
    std::unique_ptr<IBattleDisplay> CreateAnnotationDisplay(CBattleAnnotationInfo& annotation) override;
    std::unique_ptr<IBattleDisplay> CreateBuildingDisplay(CBattleBuildingInfo& building) override;
    std::unique_ptr<IBattleDisplay> CreateLegionDisplay(CBattleLegionInfo& legion) override;
    std::unique_ptr<IBattleDisplay> CreateTroopDisplay(CBattleTroopInfo& troop) override;
    std::unique_ptr<IBattleDisplay> CreateGeneralDisplay(CBattleGeneralInfo& general) override;
    std::unique_ptr<IBattleDisplay> CreateFactionDisplay(CBattleFactionInfo& faction) override;
    // From the loaded atlases of the "Resource" entity.
    bool FindImageWidth(const std::string& name, float* width) override;
    void GetGroundTextureSize(float* width, float* height) const override;
    // Set by the ground layer once its texture is known.
    void SetGroundTextureSize(float width, float height);
    void SetMap(CBattleMap* map) { m_map = map; }
    CBattleMap* GetMap() const { return m_map; }
    void RefreshVisibleObjects() override;
};
