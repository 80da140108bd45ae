#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "model/IBattleObject.h"

namespace Game::ProtoBuf {
class BattleAnnotationArgs;
}

class CBattleGridInfo;
class CBattleInfo;
class IBattleDisplay;
struct SSkeletonSetting;

// A note the stage's designer put on one cell: back and front icons, a cast
// skeleton and how they are placed and drawn. It has no rules; its display
// draws it. The battle keeps at most one per cell.
class CBattleAnnotationInfo final : public IBattleObject {
public:
    static constexpr int kMaxOffset = 32;

private:
    CBattleInfo& m_battle;
    CBattleGridInfo& m_cell;
    std::unique_ptr<IBattleDisplay> m_display;
    bool m_inited = false;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_cameraMode = 0;
    std::string m_backIcon;
    std::string m_foreIcon;
    int m_backColor = -1;
    int m_foreColor = -1;
    int m_forePosX = 0;
    int m_forePosY = 0;
    const SSkeletonSetting* m_castSkeleton = nullptr;
    std::string m_castSkin;
    float m_castMinTime = -1.0f;
    float m_castMaxTime = -1.0f;
    int m_zorder = 0;
    float m_scale = 1.0f;
    int m_rotation = 0;
    int m_curvature = 0;

public:
    CBattleAnnotationInfo(CBattleInfo& battle, CBattleGridInfo& cell);
    ~CBattleAnnotationInfo();
    CBattleAnnotationInfo(const CBattleAnnotationInfo&) = delete;
    CBattleAnnotationInfo& operator=(const CBattleAnnotationInfo&) = delete;

    // Builds an annotation on the cell and registers it (replacing the cell's).
    static CBattleAnnotationInfo* Create(CBattleInfo& battle, CBattleGridInfo& cell);

    std::size_t GetMemorySize() const override { return sizeof(*this); }
    // Asks the display for one redraw.
    void Refresh() override;

    // Offsets are kept within -32..32; an unknown skeleton name gives none.
    void LoadFromArgs(const Game::ProtoBuf::BattleAnnotationArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleAnnotationArgs* args) const;
    // Only an annotation with an icon or a cast skeleton is saved.
    bool HasContent() const;
    void SetInited(bool inited) { m_inited = inited; }
    bool IsInited() const { return m_inited; }
    // Nothing to set up.
    void EnsureInited() { m_inited = true; }

    CBattleInfo& GetBattle() const { return m_battle; }
    CBattleGridInfo& GetCell() const { return m_cell; }
    IBattleDisplay* GetDisplay() const { return m_display.get(); }
    int GetCameraMode() const { return m_cameraMode; }
    const std::string& GetBackIcon() const { return m_backIcon; }
    const std::string& GetForeIcon() const { return m_foreIcon; }
    int GetBackColor() const { return m_backColor; }
    int GetForeColor() const { return m_foreColor; }
    int GetForePosX() const { return m_forePosX; }
    int GetForePosY() const { return m_forePosY; }
    const SSkeletonSetting* GetCastSkeleton() const { return m_castSkeleton; }
    const std::string& GetCastSkin() const { return m_castSkin; }
    float GetCastMinTime() const { return m_castMinTime; }
    float GetCastMaxTime() const { return m_castMaxTime; }
    // A negative pause never plays the cast animation.
    bool PlaysCast() const { return m_castSkeleton != nullptr && m_castMinTime >= 0.0f && m_castMaxTime >= 0.0f; }
    int GetZorder() const { return m_zorder; }
    float GetScale() const { return m_scale; }
    int GetRotation() const { return m_rotation; }
    int GetCurvature() const { return m_curvature; }
    int GetOffsetX() const { return m_offsetX; }
    int GetOffsetY() const { return m_offsetY; }
};
