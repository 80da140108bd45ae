#pragma once

#include <memory>
#include <unordered_map>

#include "ILayer.h"
#include "IMapTool.h"

class CBattleMap;

// The root layer of one map view: its layers are the map's layers, and it
// owns the map's tools by id with one current, one previous and one default
// (empty) tool. Main thread only.
class IMap : public ILayer {
protected:
    std::unordered_map<int, std::unique_ptr<IMapTool>> m_tools;
    std::unique_ptr<IMapTool> m_defaultTool;
    IMapTool* m_currentTool = nullptr;
    IMapTool* m_previousTool = nullptr;

    // After SetTool switched tools.
    virtual void OnToolChanged(IMapTool* /*newTool*/, IMapTool* /*oldTool*/) {}

public:
    // The empty tool knows the map as a battle map when it is one.
    explicit IMap(CBattleMap* battleMap = nullptr);
    // The tools go before the layers.
    ~IMap() override;

    // Files the tool under its id, deleting a tool filed there before; a
    // deleted current or previous tool is replaced by the default tool.
    IMapTool* AddTool(std::unique_ptr<IMapTool> tool);
    IMapTool* GetTool(int id) const;
    // Switches to the tool of the id: OnLeave of the old one, OnEnter of the
    // new one, then OnToolChanged. An unknown id or the current one changes
    // nothing. Returns the current tool.
    IMapTool* SetTool(int id);

    IMapTool* GetCurrentTool() const { return m_currentTool; }
    IMapTool* GetPreviousTool() const { return m_previousTool; }
    IMapTool* GetDefaultTool() const { return m_defaultTool.get(); }
};
