#pragma once

#include <memory>
#include <string>

#include "IMapTool.h"

class CBattleAreaDisplay;
class CBattleAreaInfo;
class CBattleGameController;
class CBattleInfo;
class CEntityCamera;
class IMap;
class IBattleCommand;

// The map's ordinary input mode: drags and pinches go to the map's
// scroller, a tap selects an area or turns the selection and a marked area
// into a command for the game controller. While the controller blocks the
// input every touch is dropped; with the battle editor on, touch-downs,
// releases and taps still pass. Main thread only.
class CMapGameTool : public IMapTool {
public:
    static constexpr int kId = 1000;

protected:
    CBattleGameController* GetGameController() const;
    CBattleInfo* GetBattle() const;
    CEntityCamera* GetCamera() const;
    // The input gate: true when the operation must return at once. A
    // contact operation (down, up, tap) passes with the battle editor on.
    bool IsGated(bool contact) const;
    void PlaySound(const char* name) const;
    // The area under the screen point (camera 0); null off the grid.
    CBattleAreaInfo* AreaAt(float x, float y) const;
    // Selects the area with its sound; a waiting legion of the player's
    // side stands to attention.
    void SelectWithSound(CBattleAreaInfo* area) const;
    // The command for a tap on a marked area; null when it carries no mark
    // a command is made for.
    std::unique_ptr<IBattleCommand> MakeTapCommand(CBattleAreaInfo* source, CBattleAreaInfo* target) const;

public:
    explicit CMapGameTool(CBattleMap* map) : IMapTool(map) {}

    int GetId() const override { return kId; }
    std::string GetName() const override { return "GameTool"; }
    void Update(float dt) override;
    void OnTouchBegan(int id, float x, float y) override;
    void OnTouchMoved(int id, float x, float y) override;
    void OnTouchEnded(int id, float x, float y) override;
    void OnTap(int id, float x, float y) override;

    static CBattleAreaDisplay* AreaDisplay(const CBattleAreaInfo* area);
    // Clears one mark of every area display of the battle.
    static void ClearMarks(const CBattleInfo& battle, void (CBattleAreaDisplay::*set)(bool));
};

// How the screen feeds the map's current tool (looked up at each step, as a
// tap may switch it): a release less than 10 points from its touch-down
// point on both axes is first a tap; moves to the point last passed are
// dropped.
class CMapToolFeed {
    float m_downX = 0.0f;
    float m_downY = 0.0f;
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;

public:
    static constexpr float kTapDistance = 10.0f;

    void TouchBegan(IMap& map, int id, float x, float y);
    void TouchMoved(IMap& map, int id, float x, float y);
    void TouchEnded(IMap& map, int id, float x, float y);
};
