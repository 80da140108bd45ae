#pragma once

#include "CMapGameTool.h"

class CElement;

// The input modes built on the game tool. Each keeps the game tool's drags,
// pinches and input gate unless it says otherwise. Main thread only.

// The fame map's taps select the area under the point.
class CMapFameTool final : public CMapGameTool {
public:
    static constexpr int kId = 1001;
    explicit CMapFameTool(CBattleMap* map) : CMapGameTool(map) {}
    int GetId() const override { return kId; }
    std::string GetName() const override { return "FameTool"; }
    void OnTap(int id, float x, float y) override;
};

// Picks the target of the selected legion's skill among the marked areas;
// any other tap cancels and acts as a game tap.
class CMapCastSkillTool final : public CMapGameTool {
public:
    static constexpr int kId = 1010;
    explicit CMapCastSkillTool(CBattleMap* map) : CMapGameTool(map) {}
    int GetId() const override { return kId; }
    std::string GetName() const override { return "CastSkillTool"; }
    void OnEnter() override;
    void OnLeave() override;
    void OnTap(int id, float x, float y) override;
};

// The zoomed-out choice of the faction to play.
class CMapChooseFactionTool final : public CMapGameTool {
public:
    static constexpr int kId = 1020;
    explicit CMapChooseFactionTool(CBattleMap* map) : CMapGameTool(map) {}
    int GetId() const override { return kId; }
    std::string GetName() const override { return "ChooseFactionTool"; }
    void OnEnter() override;
    void OnLeave() override;
    void OnTouchMoved(int id, float x, float y) override;
    void OnTap(int id, float x, float y) override;
};

// The strategic view's taps: legions or foreign factions.
class CMapOuterAffairTool final : public CMapGameTool {
public:
    static constexpr int kId = 1021;
    explicit CMapOuterAffairTool(CBattleMap* map) : CMapGameTool(map) {}
    int GetId() const override { return kId; }
    std::string GetName() const override { return "OuterAffairTool"; }
    void OnEnter() override;
    void OnLeave() override;
    void OnTap(int id, float x, float y) override;
};

// Placing generals before the battle: the screen's start button stands in
// for its pause button. The buttons are looked up at each use, as the form
// that holds them may be unloaded in between.
class CMapEmbattleTool final : public CMapGameTool {
    // The button of the id on the top scene's form; null when none.
    CElement* FindButton(const char* id) const;
    void ShowButtons(bool pause, bool start) const;

public:
    static constexpr int kId = 1030;
    explicit CMapEmbattleTool(CBattleMap* map) : CMapGameTool(map) {}
    int GetId() const override { return kId; }
    std::string GetName() const override { return "EmbattleTool"; }
    void OnEnter() override;
    void OnLeave() override;
    void OnTap(int /*id*/, float /*x*/, float /*y*/) override {}
};

// Watching computer turns zoomed out: the view before the first entry is
// saved and each leave comes back to the view it left. Never gated.
class CMapAutoSkipTool final : public CMapGameTool {
    float m_savedX = -1.0f;
    float m_savedY = -1.0f;
    float m_savedZoom = -1.0f;

public:
    static constexpr int kId = 1040;
    explicit CMapAutoSkipTool(CBattleMap* map) : CMapGameTool(map) {}
    int GetId() const override { return kId; }
    std::string GetName() const override { return "AutoSkipTool"; }
    bool IsAutoSkip() const override { return true; }
    void OnEnter() override;
    void OnLeave() override;
    void Update(float dt) override;
    void OnTouchBegan(int id, float x, float y) override;
    void OnTouchMoved(int id, float x, float y) override;
    void OnTouchEnded(int id, float x, float y) override;
    void OnTap(int /*id*/, float /*x*/, float /*y*/) override {}

    float GetSavedX() const { return m_savedX; }
    float GetSavedY() const { return m_savedY; }
    float GetSavedZoom() const { return m_savedZoom; }
};
