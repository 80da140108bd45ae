#pragma once

#include <cstdint>
#include <vector>

#include "widgets/CHGroup.h"
#include "widgets/CVGroup.h"

// One row of a group repeater: a horizontal stack holding its own copy of
// the repeater's template children.
class CGroupRepeaterItem : public CHGroup {
protected:
    int32_t m_index = 0;

public:
    CGroupRepeaterItem() { m_typeName = "GroupRepeaterItem"; }
    ~CGroupRepeaterItem() override = default;

    void SetIndex(int32_t index) { m_index = index; }
    int32_t GetIndex() const { return m_index; }
    void SetNoAlign(bool noAlign) { m_noAlign = noAlign; }
};

// A stack whose layout children are the template of a row: loading makes
// "itemcount" rows, code adds more. The rows are children of the stack;
// the list only points at them.
template <class Stack>
class TGroupRepeater : public Stack {
protected:
    bool m_reverseRender = false;
    bool m_itemHeightByChildren = false;
    bool m_itemWidthByChildren = false;
    std::vector<CGroupRepeaterItem*> m_items;
    CXmlNode m_templateNode;

public:
    ~TGroupRepeater() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    // The layout children are a template, not children.
    void CreateChildren(const CXmlNode& /*node*/) override {}
    CGroupRepeaterItem* AddItem();
    // Takes every row out of the tree; they are freed at the next update.
    void ClearItems();

    const std::vector<CGroupRepeaterItem*>& GetItems() const { return m_items; }
    bool IsReverseRender() const { return m_reverseRender; }
};

class CHGroupRepeater : public TGroupRepeater<CHGroup> {
public:
    CHGroupRepeater() { m_typeName = "HGroupRepeater"; }
};

class CVGroupRepeater : public TGroupRepeater<CVGroup> {
public:
    CVGroupRepeater() { m_typeName = "VGroupRepeater"; }
};

extern template class TGroupRepeater<CHGroup>;
extern template class TGroupRepeater<CVGroup>;
