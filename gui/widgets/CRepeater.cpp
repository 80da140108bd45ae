/*
 * Items are built from the stored template node by BuildItem, which AddItems calls in a loop;
 * loading and SetItemCount both go through AddItems. The arrange pass then derives a grid of
 * columns and rows from the cell size, the item count and the room, and writes it into the items
 * as widths, heights and margins before the base class lays them out. The item list and the child
 * tree must change together, because the index of an item is its position in the list.
 */
#include "widgets/CRepeater.h"

#include <algorithm>
#include <cmath>

#include "CGuiCreatorBase.h"
#include "CGuiManager.h"
#include "graphics/knGraphics.h"

namespace {

constexpr uint32_t kBorderColor = 0xFF0000FFu;

// Truncates towards zero, so an empty list gives -1 / 3 = 0. A zero divisor gives 0, which lets a
// repeater without size be arranged.
int Divide(int a, int b) { return b == 0 ? 0 : a / b; }

// Cell arithmetic is in whole units; an automatic or unbounded size counts as 0.
int Whole(float value) { return std::isfinite(value) ? static_cast<int>(value) : 0; }

}  // namespace

CRepeater::CRepeater() { m_typeName = "Repeater"; }

void CRepeater::LoadFromXml(const CXmlNode& node) {
    // Read first: building the children needs it.
    m_itemId = node.GetAttrString("item", "");
    CElement::LoadFromXml(node);
    m_itemWidth = node.GetAttrFloat("itemwidth", kAuto);
    m_itemHeight = node.GetAttrFloat("itemheight", kAuto);
    m_reverseRender = node.GetAttrBool("reverserender", false);
    m_noSetPos = node.GetAttrBool("noSetPos", false);
    m_resizeItemWByChildren = node.GetAttrBool("resizeItemWByChildren", false);
    m_resizeItemHByChildren = node.GetAttrBool("resizeItemHByChildren", false);
    m_border = node.GetAttrFloat("border", 0.0f);
    m_vertical = node.GetAttrBool("vertical", false);
    m_templateNode = node;
    // Comes last because BuildItem reads the template node, the reverse flag and the resize flags
    // set above.
    AddItems(node.GetAttrInt("itemcount", 0));
}

void CRepeater::CreateChildren(const CXmlNode& node) {
    // Without an item id the whole content is the template.
    if (m_itemId.empty()) return;
    CGuiCreatorBase* creator = CGuiManager::GetInstance()->GetCreator();
    if (creator == nullptr) return;
    const bool instance = node.HasOverride();
    const CXmlNode override = node.GetOverride();
    bool templateSkipped = false;
    for (CXmlNode child = node.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (!child.IsElement()) continue;
        const char* id = child.GetAttrString("id", "");
        // Only the first child with the item id is the template; a later one with the same id is
        // built as an ordinary child. BuildItem stops at the first match too.
        if (!templateSkipped && m_itemId == id) {
            templateSkipped = true;
            continue;
        }
        if (instance) RefineFrom(child, override);
        creator->Create(child, this);
    }
}

CRepeaterItem* CRepeater::BuildItem() {
    auto owned = std::make_unique<CRepeaterItem>();
    owned->SetResizeByChildren(m_resizeItemWByChildren, m_resizeItemHByChildren);
    // Taken before the push below, so the index equals the item's place in the list.
    owned->SetIndex(static_cast<int32_t>(m_items.size()));
    auto* item = static_cast<CRepeaterItem*>(AddChild(std::move(owned), m_reverseRender));
    m_items.push_back(item);
    CGuiCreatorBase* creator = CGuiManager::GetInstance()->GetCreator();
    // Without a template or a creator the item still counts and takes a cell, but stays empty.
    if (m_templateNode.IsNull() || creator == nullptr) return item;
    for (CXmlNode child = m_templateNode.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (!child.IsElement()) continue;
        // No item id: every element of the node goes into the item.
        if (m_itemId.empty()) {
            creator->Create(child, item);
        } else if (m_itemId == child.GetAttrString("id", "")) {
            creator->Create(child, item);
            break;
        }
    }
    return item;
}

CRepeaterItem* CRepeater::AddItems(int n) {
    SetLayoutDirty();
    CRepeaterItem* first = nullptr;
    for (int i = 0; i < n; ++i) {
        CRepeaterItem* item = BuildItem();
        if (first == nullptr) first = item;
    }
    return first;
}

void CRepeater::SetItemCount(int n, bool force) {
    // Any other call rebuilds from scratch, so pointers from GetItem don't carry over, even when
    // the count only grows by one.
    if (!force && static_cast<int>(m_items.size()) == n) return;
    std::vector<CRepeaterItem*> old = std::move(m_items);
    // The list must be empty before AddItems so that the new items are numbered from 0.
    m_items.clear();
    for (CRepeaterItem* item : old) DeleteChildLater(item);
    AddItems(n);
}

CRepeaterItem* CRepeater::GetItem(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(index)];
}

void CRepeater::RemoveItem(int index) {
    CRepeaterItem* item = GetItem(index);
    if (item == nullptr) return;
    m_items.erase(m_items.begin() + index);
    DeleteChildLater(item);
    // Closes the gap in the numbering: removing item 1 of 4 turns items 2 and 3 into 1 and 2.
    for (size_t i = static_cast<size_t>(index); i < m_items.size(); ++i)
        m_items[i]->SetIndex(static_cast<int32_t>(i));
    SetLayoutDirty();
}

void CRepeater::SetItemWidth(float width) {
    m_itemWidth = width;
    SetLayoutDirty();
}

void CRepeater::SetItemHeight(float height) {
    m_itemHeight = height;
    SetLayoutDirty();
}

// Example: width 300, automatic height, cells of 90 by 40 and 7 items give 300 / 90 = 3 columns
// and 6 / 3 + 1 = 3 rows. Item 5 lands in column 2, row 1, at margin 180, 40, and the height
// becomes 120.
void CRepeater::ArrangeChildren(knVec2& size) {
    const bool autoWidth = std::isnan(m_width);
    const bool autoHeight = std::isnan(m_height);
    const bool autoItemW = std::isnan(m_itemWidth);
    const bool autoItemH = std::isnan(m_itemHeight);
    const int w = Whole(autoWidth ? size.x : m_width);
    const int h = Whole(autoHeight ? size.y : m_height);
    const int cellW = autoItemW ? w : Whole(m_itemWidth);
    const int cellH = autoItemH ? h : Whole(m_itemHeight);
    const int n = static_cast<int>(m_items.size());

    int columns = 0;
    int rows = 0;
    if (!m_vertical) {
        bool rowsSet = false;
        if (autoItemW) {
            // The cell is as wide as the repeater here, so this is one column, or 0 when the width
            // is 0.
            columns = Divide(std::max(cellW, w), w);
        } else if (autoItemH) {
            rows = 1;
            columns = n;
            rowsSet = true;
        } else if (autoWidth) {
            if (!autoHeight) {
                // The height sets the rows and the width follows: height 100, cells 40 high and 5
                // items give 2 rows and 3 columns. The max keeps at least one row when a cell is
                // higher than the box.
                rows = Divide(std::max(cellH, h), cellH);
                columns = Divide(n - 1, rows) + 1;
                rowsSet = true;
            } else {
                columns = Divide(std::max(cellW, w), cellW);
                // Stops the automatic width from covering empty columns: 3 items of 100 in a room
                // of 500 take 300.
                if (n >= 1) columns = std::min(columns, n);
            }
        } else {
            columns = Divide(std::max(cellW, w), cellW);
        }
        if (!rowsSet) rows = Divide(n - 1, columns) + 1;
    } else if (autoItemH || autoHeight) {
        // With no height to wrap at, or cells as high as the repeater, everything goes into one
        // column.
        columns = 1;
        rows = n;
    } else {
        rows = Divide(std::max(cellH, h), cellH);
        columns = Divide(n - 1, rows) + 1;
    }

    for (int i = 0; i < n; ++i) {
        CRepeaterItem* item = m_items[static_cast<size_t>(i)];
        item->SetWidth(static_cast<float>(cellW));
        item->SetHeight(static_cast<float>(cellH));
        // Items keep their own margins, but the grid still sets their size and the repeater's.
        if (m_noSetPos) continue;
        // Vertical grids fill downwards first: with 2 rows, item 3 goes to column 1, row 1.
        const int column = m_vertical ? Divide(i, rows) : (columns == 0 ? 0 : i % columns);
        const int row = m_vertical ? (rows == 0 ? 0 : i % rows) : Divide(i, columns);
        item->SetMargin({static_cast<float>(column * cellW), static_cast<float>(row * cellH), 0.0f, 0.0f});
    }

    const auto replace = [&](knVec2& s) {
        if (!autoItemW && autoWidth) s.x = static_cast<float>(cellW * columns);
        // A fixed width shrinks to the items when they don't fill one row.
        if (!autoItemW && !autoWidth && m_resizeWByChildren && n < columns)
            s.x = static_cast<float>(cellW * n);
        if (autoHeight) s.y = static_cast<float>(rows * cellH);
    };
    knVec2 room = size;
    // Applied before the base pass so the children get the grid's size, and again after it because
    // that pass takes the size by reference and may change it.
    replace(room);
    CElement::ArrangeChildren(room);
    replace(room);
    size = room;
}

void CRepeater::OnEndRender() {
    if (m_border > 0.0f) {
        knGraphics* device = knGraphics::GetInstance();
        device->SetLineWidth(m_border * CGuiManager::GetContentScale());
        device->RenderBoxLine(m_localRect.left, m_localRect.top, m_localRect.right, m_localRect.bottom,
                              m_renderMatrix, kBorderColor);
    }
    // Drawn last, above the items and the border. The pointer must be cleared with SetOverlay
    // before the overlay is destroyed.
    if (m_overlay != nullptr) m_overlay->Render();
}
