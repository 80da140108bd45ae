#pragma once

#include <string>

class CBattleMap;

// An input mode of a map: it gets the touches the screen forwards (screen
// points, y down) and becomes current through IMap::SetTool.
class IMapTool {
protected:
    int m_reserved = 0;
    CBattleMap* m_map = nullptr;

public:
    explicit IMapTool(CBattleMap* map) : m_map(map) {}
    virtual ~IMapTool() = default;
    IMapTool(const IMapTool&) = delete;
    IMapTool& operator=(const IMapTool&) = delete;

    virtual int GetId() const = 0;
    virtual std::string GetName() const = 0;
    // "id:name".
    virtual std::string Describe() const;
    virtual bool IsAutoSkip() const { return false; }
    // Whether a pinch may zoom while a command blocks the input.
    virtual bool AllowsZoom() const { return false; }
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    virtual void Update(float /*dt*/) {}
    virtual void OnTouchBegan(int /*id*/, float /*x*/, float /*y*/) {}
    virtual void OnTouchMoved(int /*id*/, float /*x*/, float /*y*/) {}
    virtual void OnTap(int /*id*/, float /*x*/, float /*y*/) {}
    virtual void OnTouchEnded(int /*id*/, float /*x*/, float /*y*/) {}

    CBattleMap* GetMap() const { return m_map; }
};

// The tool of every map before another is chosen: ignores every touch.
class CMapEmptyTool final : public IMapTool {
public:
    static constexpr int kId = 0;

    explicit CMapEmptyTool(CBattleMap* map) : IMapTool(map) {}

    int GetId() const override { return kId; }
    std::string GetName() const override { return "EmptyTool"; }
};
