#pragma once

// Tags the displays that can be selected on the map (cells, areas, legions).
class ISelectableDisplay {
protected:
    bool m_selected = false;

public:
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsSelected() const { return m_selected; }
};
