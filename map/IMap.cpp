/*
 * Keeps one map view's tools and switches between them, with the default tool standing in so that
 * the current and previous pointers stay usable.
 */
#include "IMap.h"

IMap::IMap(CBattleMap* battleMap)
    : m_defaultTool(std::make_unique<CMapEmptyTool>(battleMap)),
      m_currentTool(m_defaultTool.get()),
      m_previousTool(m_defaultTool.get()) {}

IMap::~IMap() {
    m_currentTool = nullptr;
    m_previousTool = nullptr;
    m_tools.clear();
    m_defaultTool.reset();
}

IMapTool* IMap::AddTool(std::unique_ptr<IMapTool> tool) {
    if (!tool) return nullptr;
    std::unique_ptr<IMapTool>& slot = m_tools[tool->GetId()];
    if (slot) {
        // Both pointers must leave the old tool before the move below deletes it; OnLeave isn't
        // called for it.
        if (m_currentTool == slot.get()) m_currentTool = m_defaultTool.get();
        if (m_previousTool == slot.get()) m_previousTool = m_defaultTool.get();
    }
    slot = std::move(tool);
    return slot.get();
}

IMapTool* IMap::GetTool(int id) const {
    const auto found = m_tools.find(id);
    return found != m_tools.end() ? found->second.get() : nullptr;
}

IMapTool* IMap::SetTool(int id) {
    IMapTool* tool = GetTool(id);
    if (tool == nullptr || tool == m_currentTool) return m_currentTool;
    IMapTool* old = m_currentTool;
    // Both pointers change before the callbacks, so OnLeave and OnEnter already see the new state.
    m_previousTool = old;
    m_currentTool = tool;
    old->OnLeave();
    tool->OnEnter();
    // An entry that switched on to another tool has reported that change.
    if (m_currentTool == tool) OnToolChanged(tool, old);
    return m_currentTool;
}
