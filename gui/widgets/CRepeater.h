#pragma once

#include <string>
#include <vector>

#include "CElement.h"
#include "widgets/CRepeaterItem.h"

// Builds any number of items from one template written inside its own
// layout node and places them on a grid of fixed cells, rows first (or
// columns first when vertical). The items are children of the repeater,
// which owns them; `m_items` lists the same items in index order. Removed
// items leave the tree at once and are freed at the GUI's next update, so
// an item's own handler may rebuild the list. The overlay is not owned.
class CRepeater : public CElement {
protected:
    float m_itemHeight = kAuto;
    float m_itemWidth = kAuto;
    bool m_reverseRender = false;
    bool m_vertical = false;
    bool m_noSetPos = false;
    bool m_resizeItemHByChildren = false;
    bool m_resizeItemWByChildren = false;
    CElement* m_overlay = nullptr;
    std::vector<CRepeaterItem*> m_items;
    std::string m_itemId;
    // The repeater's own layout node; every item is built from it.
    CXmlNode m_templateNode;
    float m_border = 0.0f;

    void OnEndRender() override;
    // A new item at the end of the list, its content built from the template.
    CRepeaterItem* BuildItem();

public:
    CRepeater();
    ~CRepeater() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    int OnEvent(const SGuiEventRecord& event) override { return CElement::OnEvent(event); }
    void CreateChildren(const CXmlNode& node) override;
    void MeasureChildren(const knVec2& constraint, knVec2& result) override {
        CElement::MeasureChildren(constraint, result);
    }
    void ArrangeChildren(knVec2& size) override;
    void UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) override {
        CElement::UpdateTransform(parentPosition, clipRect, force);
    }

    // Rebuilds n items unless it already holds n and force is off.
    void SetItemCount(int n, bool force);
    // The first of n new items after the existing ones; null for n below 1.
    CRepeaterItem* AddItems(int n);
    // Null outside 0..count-1.
    CRepeaterItem* GetItem(int index) const;
    void RemoveItem(int index);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    void SetItemWidth(float width);
    float GetItemWidth() const { return m_itemWidth; }
    float GetItemHeight() const { return m_itemHeight; }
    void SetItemHeight(float height);
    void SetOverlay(CElement* overlay) { m_overlay = overlay; }
    // The template node, for building the items of a repeater made in code.
    void SetTemplateNode(const CXmlNode& node, const std::string& itemId) {
        m_templateNode = node;
        m_itemId = itemId;
    }
};
