#pragma once

#include <memory>
#include <string>

#include "graphics/knTexture.h"
#include "layers/CMapAreaLayer.h"

class CBattleLegionInfo;
class CBattleSpineDisplay;
class knText;

// A member that shows one skeleton effect, made from its skeleton setting
// by name and owned here, at the areas it marks.
class CMapAreaEffectLayer : public CMapAreaLayer {
protected:
    std::unique_ptr<CBattleSpineDisplay> m_effect;
    std::string m_skin;

    // Stores the area display's position into the effect and draws it.
    void ShowEffectAt(const CBattleAreaInfo& area);
    void ShowEffectAt(float x, float y);
    // Sets the skin when it differs from the last one set.
    void SetSkin(const std::string& skin);
    void AdvanceEffect(float dt);
    // The selected area's legion when it is the player's.
    const CBattleLegionInfo* PlayerSelectedLegion() const;

public:
    CMapAreaEffectLayer(CBattleMap* map, const char* effectName);
    ~CMapAreaEffectLayer() override;

    CBattleSpineDisplay* GetEffect() const { return m_effect.get(); }
};

// The selected area.
class CMapAreaSelectionLayer final : public CMapAreaEffectLayer {
public:
    explicit CMapAreaSelectionLayer(CBattleMap* map);
    std::string GetName() const override { return "MapAreaSelectionLayer"; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawArea(CBattleAreaInfo& area) override;
};

// Highlighted areas: their cells in the highlight colour.
class CMapAreaHighlightLayer final : public CMapAreaLayer {
public:
    explicit CMapAreaHighlightLayer(CBattleMap* map) : CMapAreaLayer(map) {}
    std::string GetName() const override { return "MapAreaHighlightLayer"; }
    void DrawArea(CBattleAreaInfo& area) override;
};

// The areas the selected legion can reach, revealed by a wave travelling
// 1000 map units a second from it.
class CMapAreaReachableLayer final : public CMapAreaEffectLayer {
    // The selected area's legion when it has a faction.
    const CBattleLegionInfo* SelectedLegion() const;

public:
    static constexpr double kWaveSpeed = 1000.0;

    explicit CMapAreaReachableLayer(CBattleMap* map);
    std::string GetName() const override { return "MapAreaReachableLayer"; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void UpdateArea(CBattleAreaInfo& area, float dt) override;
    void DrawArea(CBattleAreaInfo& area) override;
};

// Attackable areas of the player's selected legion.
class CMapAreaAttackableLayer final : public CMapAreaEffectLayer {
public:
    explicit CMapAreaAttackableLayer(CBattleMap* map);
    std::string GetName() const override { return "MapAreaAttackableLayer"; }
    int GetCameraIndex() const override { return 1; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawArea(CBattleAreaInfo& area) override;
};

// Areas the shown skill can target.
class CMapAreaSkillableLayer final : public CMapAreaEffectLayer {
public:
    explicit CMapAreaSkillableLayer(CBattleMap* map);
    std::string GetName() const override { return "MapAreaSkillableLayer"; }
    int GetCameraIndex() const override { return 1; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawArea(CBattleAreaInfo& area) override;
};

// Areas whose legion can be swapped with the selected one.
class CMapAreaExchangeableLayer final : public CMapAreaEffectLayer {
public:
    explicit CMapAreaExchangeableLayer(CBattleMap* map);
    std::string GetName() const override { return "MapAreaExchangeableLayer"; }
    int GetCameraIndex() const override { return 1; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawArea(CBattleAreaInfo& area) override;
};

// Aimable areas while an area is selected.
class CMapAreaAimableLayer final : public CMapAreaEffectLayer {
public:
    explicit CMapAreaAimableLayer(CBattleMap* map);
    std::string GetName() const override { return "MapAreaAimableLayer"; }
    int GetCameraIndex() const override { return 1; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawArea(CBattleAreaInfo& area) override;
};

// A dashed line from the player's selected legion to its target.
class CMapAreaAimedLayer final : public CMapAreaLayer {
    knRefPtr<knTexture> m_texture;

protected:
    // Every area of the battle, not only the visible ones.
    void Draw() override;

public:
    explicit CMapAreaAimedLayer(CBattleMap* map);
    ~CMapAreaAimedLayer() override;
    std::string GetName() const override { return "MapAreaAimedLayer"; }
    void DrawArea(CBattleAreaInfo& area) override;
    // The legion's target area: its plan's while it follows one; null for none.
    static const CBattleAreaInfo* TargetOf(const CBattleLegionInfo& legion);
};

// Areas where a general may be embattled; in the editor also their
// embattle privilege.
class CMapAreaEmbattleLayer final : public CMapAreaEffectLayer {
    std::unique_ptr<knText> m_text;

public:
    explicit CMapAreaEmbattleLayer(CBattleMap* map);
    ~CMapAreaEmbattleLayer() override;
    std::string GetName() const override { return "MapAreaEmbattleLayer"; }
    int GetCameraIndex() const override { return 1; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawArea(CBattleAreaInfo& area) override;
};
