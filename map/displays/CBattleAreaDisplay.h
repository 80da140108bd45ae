#pragma once

#include <cstdint>
#include <functional>

#include "displays/IBuffableDisplay.h"
#include "displays/IDisplay.h"
#include "displays/IEventableDisplay.h"
#include "displays/ISelectableDisplay.h"

class CBattleAreaInfo;
class CBattleFactionInfo;
struct SSkillSetting;

// A rectangle in map or screen units.
struct SDisplayRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The drawable side of an area. It draws nothing itself: the map layers
// read the faction and status it shows (which may lag behind the model
// while a change blinks), its marks and its centre.
class CBattleAreaDisplay final : public IDisplay,
                                 public ISelectableDisplay,
                                 public IEventableDisplay,
                                 public IBuffableDisplay {
public:
    // Marks the ground over an area to be drawn again (set by the ground layer).
    using GroundInvalidator = std::function<void(CBattleAreaInfo& area)>;

private:
    CBattleAreaInfo* m_area;
    float m_centre[3] = {0.0f, 0.0f, 0.0f};
    int m_shownFactionId = 0;
    int m_ownerFactionId = 0;
    int m_remainingMoves = 0;
    int m_shownStatus = 0;
    bool m_key = false;
    int m_symbolFlags = 0;
    bool m_treasure = false;
    float m_reachWaveTime = 0.0f;
    bool m_reachable = false;
    bool m_attackable = false;
    bool m_skillTarget = false;
    const SSkillSetting* m_skill = nullptr;
    bool m_aimable = false;
    bool m_embattleable = false;
    bool m_exchangeable = false;
    bool m_highlighted = false;
    uint32_t m_highlightColour = 0;
    bool m_goalMarked = false;
    int m_groundStatus = -1;
    int m_groundFaction = -1;

    // The cells of the area and those next to them recompute their edges now.
    void RefreshCellsNow();
    bool FindGoalMark() const;

public:
    explicit CBattleAreaDisplay(CBattleAreaInfo& area);

    void OnRefresh() override;
    // ---- IBuffableDisplay ----
    void GetAnchorPoint(float point[3]) const override { GetPosition(point); }
    void GetEffectPoint(float point[3]) const override { GetEffectPosition(point); }
    const CDataSystem* GetBuffTables() const override;

    // (height 0, centre Y, centre X) of the area's centre point.
    void GetPosition(float point[3]) const;
    // The own building's point when the area has one, else GetPosition.
    void GetEffectPosition(float point[3]) const;
    // Null when no faction has the shown id.
    CBattleFactionInfo* GetShownFaction() const;
    CBattleFactionInfo* GetOwnerFaction() const;
    // Around the cells' centres; empty without cells.
    SDisplayRect GetBounds() const;
    SDisplayRect GetScreenBounds(float offsetX, float offsetY, float shrinkX, float shrinkY) const;
    void InvalidateGround();
    // Nothing when already shown; otherwise the cells, the ground and, for a
    // faction, the building's flag follow.
    void SetShownFaction(int factionId);
    void SetShownStatus(int status);
    void ShowFaction(int factionId) override { SetShownFaction(factionId); }
    void ShowStatus(int status) override { SetShownStatus(status); }

    static void SetGroundInvalidator(GroundInvalidator invalidator);

    CBattleAreaInfo& GetArea() const { return *m_area; }
    // (height, map Y, map X).
    const float* GetCentre() const { return m_centre; }
    int GetShownFactionId() const { return m_shownFactionId; }
    int GetOwnerFactionId() const { return m_ownerFactionId; }
    int GetShownStatus() const { return m_shownStatus; }
    bool IsKey() const { return m_key; }
    int GetSymbolFlags() const { return m_symbolFlags; }
    bool HasTreasure() const { return m_treasure; }
    bool IsEmbattleable() const { return m_embattleable; }
    // Until the next refresh asks the controller again.
    void SetEmbattleable(bool on) { m_embattleable = on; }
    bool IsGoalMarked() const { return m_goalMarked; }
    int GetGroundStatus() const { return m_groundStatus; }
    int GetGroundFaction() const { return m_groundFaction; }

    int GetRemainingMoves() const { return m_remainingMoves; }
    void SetRemainingMoves(int moves) { m_remainingMoves = moves; }
    float GetReachWaveTime() const { return m_reachWaveTime; }
    void SetReachWaveTime(float time) { m_reachWaveTime = time; }
    bool IsReachable() const { return m_reachable; }
    void SetReachable(bool on) { m_reachable = on; }
    bool IsAttackable() const { return m_attackable; }
    void SetAttackable(bool on) { m_attackable = on; }
    bool IsSkillTarget() const { return m_skillTarget; }
    void SetSkillTarget(bool on) { m_skillTarget = on; }
    const SSkillSetting* GetSkill() const { return m_skill; }
    void SetSkill(const SSkillSetting* skill) { m_skill = skill; }
    bool IsAimable() const { return m_aimable; }
    void SetAimable(bool on) { m_aimable = on; }
    bool IsExchangeable() const { return m_exchangeable; }
    void SetExchangeable(bool on) { m_exchangeable = on; }
    bool IsHighlighted() const { return m_highlighted; }
    uint32_t GetHighlightColour() const { return m_highlightColour; }
    void SetHighlight(bool on, uint32_t colour) {
        m_highlighted = on;
        m_highlightColour = colour;
    }
};
