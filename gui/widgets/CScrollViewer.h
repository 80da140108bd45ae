#pragma once

#include <memory>
#include <string>
#include <vector>

#include "widgets/CContentControl.h"
#include "widgets/CScrollBar.h"
#include "widgets/CScrollInertia.h"

class CImage;

// Shows one content element through a clipped window and lets the player
// drag it (horizontally, vertically or both) with a decelerating fling,
// thin scroll bars that may fade out, and mask elements that appear while
// there is more content on their side. A drag shorter than the threshold is
// left to the content's own widgets; once a drag starts they see the touch
// move to infinity, so a pressed button lets go without a click.
//
// The viewer owns its inertia; the four inner bars and backgrounds are its
// children. The content is its last layout child. Mask elements are found
// by id at each use, never kept. Main thread only.
class CScrollViewer : public CContentControl {
public:
    enum : int32_t { kScrollNone = 0, kScrollHorizontal = 1, kScrollVertical = 2, kScrollBoth = 3 };
    static constexpr const char* kHBarId = "inner_scrollbar_horizontal";
    static constexpr const char* kVBarId = "inner_scrollbar_vertical";
    static constexpr const char* kHBackId = "inner_scrollbg_horizontal";
    static constexpr const char* kVBackId = "inner_scrollbg_vertical";
    // GUI events raised to the parent while dragging and at its end.
    static constexpr int kEventDragMoved = 8;
    static constexpr int kEventDragEnded = 9;

protected:
    float m_leaveBlank = 0.0f;
    bool m_changeSide = false;
    bool m_autoHide = false;
    std::unique_ptr<CScrollInertia> m_inertia;
    bool m_scrollBars = true;
    GUI::CScrollBar* m_hBar = nullptr;
    GUI::CScrollBar* m_vBar = nullptr;
    CImage* m_hBarBack = nullptr;
    CImage* m_vBarBack = nullptr;
    int32_t m_scrollMode = kScrollBoth;
    float m_dragThreshold = 10.0f;
    bool m_dragging = false;
    bool m_codeScroll = false;
    uint32_t m_shownBarColor = 0xFFFFFFFFu;
    knVec2 m_velocity;
    knVec2 m_lastTouch;
    int32_t m_trackedTouch = 0;
    knVec2 m_viewportSize;
    knVec2 m_scrollOffset;
    knVec2 m_dragDistance;
    knVec2 m_frameDelta;
    std::vector<knVec2> m_pendingDeltas;
    bool m_touchEnabled = true;
    std::string m_maskUpName;
    std::string m_maskDownName;
    std::string m_maskLeftName;
    std::string m_maskRightName;
    bool m_hasArranged = false;
    bool m_barsMoved = true;

    void OnUpdate(float dt) override;

    bool ScrollsX() const { return m_scrollMode == kScrollHorizontal || m_scrollMode == kScrollBoth; }
    bool ScrollsY() const { return m_scrollMode == kScrollVertical || m_scrollMode == kScrollBoth; }
    bool IsInner(const CElement* element) const;
    // Moves the content by a scroll distance (design units); queued before the first arrange.
    void ApplyDistance(const knVec2& distance, bool resetBars);
    // Keeps the offset between the minimum and 0 and shows the masks.
    void ClampOffset();
    void PlaceContent();
    void LayoutBars();
    void PlaceBars();
    // The element of that id in this subtree, else in each ancestor's.
    CElement* FindMask(const std::string& name) const;
    void ShowMask(const std::string& name, bool visible) const;
    int HandleTouch(const SGuiEventRecord& event);
    int OnWheel(const SGuiEventRecord& event);

public:
    // How far one notch of the mouse wheel scrolls (design units).
    static constexpr float kWheelNotch = 60.0f;

    CScrollViewer();
    ~CScrollViewer() override;

    void LoadFromXml(const CXmlNode& node) override;
    int OnTouch(const SGuiEventRecord& event) override;
    int OnEvent(const SGuiEventRecord& event) override;
    void MeasureChildren(const knVec2& constraint, knVec2& result) override;
    void ArrangeChildren(knVec2& size) override;
    void UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) override;

    void ScrollBy(const knVec2& delta, bool resetBars);
    // Axis 0 horizontal, 1 vertical; nothing for an axis the mode does not scroll.
    void ScrollToStart(int axis, bool resetBars);
    void ScrollToEnd(int axis, bool resetBars);
    // Scrolls the least that shows the span (content units from its top or left edge).
    void ScrollToShow(int axis, float position, float size);

    void SetScrollMode(int32_t mode) { m_scrollMode = mode; }
    int32_t GetScrollMode() const { return m_scrollMode; }
    void SetScrollBars(bool on) { m_scrollBars = on; }
    bool HasScrollBars() const { return m_scrollBars; }
    void SetAutoHide(bool on) { m_autoHide = on; }
    knVec2 GetScrollOffset() const { return m_scrollOffset; }
    knVec2 GetVelocity() const { return m_velocity; }
    bool IsDragging() const { return m_dragging; }
    CScrollInertia* GetInertia() const { return m_inertia.get(); }
    GUI::CScrollBar* GetHBar() const { return m_hBar; }
    GUI::CScrollBar* GetVBar() const { return m_vBar; }
};
