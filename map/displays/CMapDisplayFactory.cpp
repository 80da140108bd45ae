/*
 * Creates the matching display for each kind of battle object and answers the few questions that
 * need loaded graphics, namely image widths and the ground texture size. The create methods hand
 * ownership to the caller, while the display is built on a reference to its model object. One
 * shared instance carries the map pointer and ground size from whoever sets them to whoever asks.
 */
#include "displays/CMapDisplayFactory.h"

#include "CBattleMap.h"
#include "CKernel.h"
#include "displays/CBattleAnnotationDisplay.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleFactionDisplay.h"
#include "displays/CBattleGridDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "displays/CBattleRiverDisplay.h"
#include "image/knImage.h"
#include "systems/CCommonRes.h"

CMapDisplayFactory& CMapDisplayFactory::GetShared() {
    static CMapDisplayFactory shared;
    return shared;
}

void CMapDisplayFactory::RefreshVisibleObjects() {
    // Without a map there are no lists of visible objects to rebuild, so the call does nothing.
    if (m_map != nullptr) m_map->RefreshVisibleObjects();
}

std::unique_ptr<IBattleDisplay> CMapDisplayFactory::CreateGridDisplay(CBattleGridInfo& cell) {
    return std::make_unique<CBattleGridDisplay>(cell);
}

std::unique_ptr<IBattleDisplay> CMapDisplayFactory::CreateAreaDisplay(CBattleAreaInfo& area) {
    return std::make_unique<CBattleAreaDisplay>(area);
}

std::unique_ptr<IBattleDisplay> CMapDisplayFactory::CreateRiverDisplay(CBattleRiverInfo& river) {
    return std::make_unique<CBattleRiverDisplay>(river);
}

std::unique_ptr<IBattleDisplay> CMapDisplayFactory::CreateRiverCourseDisplay(CBattleRiverNodeInfo& course) {
    // Construction only stores the course; nothing is drawn until BuildMesh has been called on the
    // display.
    return std::make_unique<CBattleRiverNodeDisplay>(course);
}

std::unique_ptr<IBattleDisplay> CMapDisplayFactory::CreateAnnotationDisplay(
    CBattleAnnotationInfo& annotation) {
    return std::make_unique<CBattleAnnotationDisplay>(annotation);
}

std::unique_ptr<IBattleDisplay> CMapDisplayFactory::CreateBuildingDisplay(CBattleBuildingInfo& building) {
    return std::make_unique<CBattleBuildingDisplay>(building);
}

std::unique_ptr<IBattleDisplay> CMapDisplayFactory::CreateLegionDisplay(CBattleLegionInfo& legion) {
    return std::make_unique<CBattleLegionDisplay>(legion);
}

std::unique_ptr<IBattleDisplay> CMapDisplayFactory::CreateTroopDisplay(CBattleTroopInfo& troop) {
    return std::make_unique<CBattleTroopDisplay>(troop, 0);
}

std::unique_ptr<IBattleDisplay> CMapDisplayFactory::CreateGeneralDisplay(CBattleGeneralInfo& general) {
    return std::make_unique<CBattleGeneralDisplay>(general);
}

std::unique_ptr<IBattleDisplay> CMapDisplayFactory::CreateFactionDisplay(CBattleFactionInfo& faction) {
    return std::make_unique<CBattleFactionDisplay>(faction);
}

bool CMapDisplayFactory::FindImageWidth(const std::string& name, float* width) {
    const CKernel* kernel = CKernel::PeekInstance();
    auto* res = kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
    const knImage* image = res != nullptr ? res->GetImage(name) : nullptr;
    // On failure the width is left untouched, so callers have to check the result before reading
    // it.
    if (image == nullptr) return false;
    *width = image->GetSrcW();
    return true;
}

void CMapDisplayFactory::GetGroundTextureSize(float* width, float* height) const {
    *width = m_groundWidth;
    *height = m_groundHeight;
}

void CMapDisplayFactory::SetGroundTextureSize(float width, float height) {
    // Ground sizes serve as divisors for texture coordinates, so zero and negative values become
    // 512. Width and height are checked separately: (1024, 0) is stored as 1024 by 512.
    m_groundWidth = width > 0.0f ? width : 512.0f;
    m_groundHeight = height > 0.0f ? height : 512.0f;
}
