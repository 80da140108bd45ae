#pragma once

#include <array>
#include <cstdint>

#include "CMapGameTool.h"
#include "battle/hud/CBattleHudPart.h"

class CBattleAreaInfo;
class CBattleLegionInfo;

// The touches on the map. In the conquest's strategic view a double tap
// draws a lasso round legions, a press on a player's legion or on a group's
// badge picks up its plan (the release over an area opens the task menu),
// and a group's badge dragged onto a legion adds it to the group; the rest
// goes to the map's tool.
class CBattleHudMapTouches : public CBattleHudPart {
public:
    static constexpr int kDoubleTapWindow = 300;
    static constexpr float kDoubleTapDistance = 20.0f;
    static constexpr uint32_t kGroupColours[10] = {0xff0000af, 0xffb16632, 0xff00c1c7, 0xffa8a700,
                                                   0xffb754a0, 0xff219017, 0xff8e8e8e, 0xff205bcc,
                                                   0xff1eb68e, 0xffc49630};

    explicit CBattleHudMapTouches(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    // Counts the time since the last tap.
    void Update(float dt) override;

    void TouchBegan(int id, float x, float y);
    void TouchMoved(int id, float x, float y);
    void TouchEnded(int id, float x, float y);
    // The group's badge follows the finger until it is let go over a legion.
    void BeginGroupAddDrag(int groupId);
    // The group's plan is picked up: its badge dims and the frame shows its name.
    void SelectStrategyGroup(int groupId);
    // The picked-up plan goes: the group's badge back, the frame hidden.
    void ClearStrategySelection();
    // The badge's click chose its group for a legion: no group stays picked up.
    void DropSelectedGroup() { m_selectedGroupId = -1; }
    // The group's or the selected legion's plan; false when there is none.
    bool GetDraggedPlan(int& group, int& legionId) const;
    // A legion of a human side whose first troop is of the field.
    bool IsStrategyLegion(const CBattleLegionInfo* legion) const;

    int GetSelectedGroupId() const { return m_selectedGroupId; }
    int GetAddMovingGroupId() const { return m_addMovingGroupId; }
    CBattleLegionInfo* GetSelectedLegion() const { return m_selectedLegion; }
    bool IsLassoActive() const { return m_lassoActive; }
    int GetTouchTime() const { return m_touchTime; }

private:
    CMapToolFeed m_feed;
    // Milliseconds since the last single tap, for the double tap.
    int m_touchTime = 0;
    int m_selectedGroupId = -1;
    int m_addMovingGroupId = -1;
    CBattleLegionInfo* m_selectedLegion = nullptr;
    float m_dragOriginX = 0.0f;
    float m_dragOriginY = 0.0f;
    std::array<float, 4> m_selectStartMargin{};
    bool m_lassoActive = false;
    float m_lastLassoX = 0.0f;
    float m_lastLassoY = 0.0f;
    float m_lastTapX = 0.0f;
    float m_lastTapY = 0.0f;

    bool IsStrategyArmed() const;
    CBattleAreaInfo* HitArea(float x, float y) const;
    bool WorldPoint(float x, float y, float& wx, float& wy) const;
    void AddLassoPoint(float x, float y);
};
