/*
 * Builds the rows of a repeater by running the creator over the same template children once per
 * row. LoadFromXml stores the flags and the template node before it adds the first rows, because
 * AddItem reads them. The tree owns the rows, and m_items lists them in creation order.
 */
#include "controls/CGroupRepeater.h"

#include "CGuiCreatorBase.h"
#include "CGuiManager.h"

template <class Stack>
void TGroupRepeater<Stack>::LoadFromXml(const CXmlNode& node) {
    Stack::LoadFromXml(node);
    m_reverseRender = node.GetAttrBool("reverserender", false);
    m_itemWidthByChildren = node.GetAttrBool("resizeItemWByChildren", false);
    m_itemHeightByChildren = node.GetAttrBool("resizeItemHByChildren", false);
    m_templateNode = node;
    const int count = node.GetAttrInt("itemcount", 0);
    for (int i = 0; i < count; ++i) AddItem();
}

template <class Stack>
CGroupRepeaterItem* TGroupRepeater<Stack>::AddItem() {
    auto made = std::make_unique<CGroupRepeaterItem>();
    made->SetNoAlign(this->m_noAlign);
    made->SetResizeByChildren(m_itemWidthByChildren, m_itemHeightByChildren);
    // The index is the count before the push: 0 for the first row, and 0 again after ClearItems.
    made->SetIndex(static_cast<int32_t>(m_items.size()));
    auto* item = static_cast<CGroupRepeaterItem*>(this->AddChild(std::move(made), m_reverseRender));
    m_items.push_back(item);
    CGuiCreatorBase* creator = CGuiManager::GetInstance()->GetCreator();
    // Without a creator or a template the row is still added and listed, just empty.
    if (creator == nullptr || m_templateNode.IsNull()) return item;
    const bool instance = m_templateNode.HasOverride();
    const CXmlNode override = m_templateNode.GetOverride();
    for (CXmlNode child = m_templateNode.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (!child.IsElement()) continue;
        if (instance) CElement::RefineFrom(child, override);
        creator->Create(child, item);
    }
    return item;
}

template <class Stack>
void TGroupRepeater<Stack>::ClearItems() {
    // The swap empties m_items before a row is handed over for deletion, so GetItems does not list
    // rows on their way out.
    std::vector<CGroupRepeaterItem*> rows;
    rows.swap(m_items);
    for (CGroupRepeaterItem* row : rows) this->DeleteChildLater(row);
}

template class TGroupRepeater<CHGroup>;
template class TGroupRepeater<CVGroup>;
