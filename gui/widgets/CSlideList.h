#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CElement.h"
#include "widgets/CGuiBox.h"

// A horizontal carousel: a ring of item boxes slides sideways; each item's
// size, alpha and brightness follow a cosine of its distance from the
// screen centre, so the centre item is the largest and is drawn on top. It
// moves by a fling, by dragging (with "TouchMove"), or towards a target
// item; items leaving one side come back on the other with a flip sound.
// The list owns its nodes and their boxes (which are not its children: it
// lays them out and draws them itself). Main thread only.
class CSlideList : public CElement {
public:
    static constexpr const char* kPageTag = "Page";
    struct SNode {
        int32_t id = 0;
        // Centre x, pixels.
        float pos = 0.0f;
        float baseY = 0.0f;
        float left = 0.0f;
        float top = 0.0f;
        float scale = 1.0f;
        std::unique_ptr<CGuiBox> box;
        bool drawn = false;
        bool present = true;
        SNode* prev = nullptr;
        SNode* next = nullptr;
    };

protected:
    int32_t m_showAmount = 1;
    float m_minScale = 0.5f;
    float m_maxScale = 1.0f;
    bool m_itemAlpha = true;
    bool m_itemLoop = true;
    bool m_touchMove = false;
    float m_slotWidth = 0.0f;
    float m_gridWidth = 0.0f;
    float m_gridHeight = 0.0f;
    bool m_itemFade = false;
    SNode* m_allItems = nullptr;
    SNode* m_head = nullptr;
    SNode* m_current = nullptr;
    int32_t m_itemCount = 0;
    int32_t m_touchId = -1;
    float m_elapsed = 0.0f;
    // Pixels per second; positive moves the items right.
    float m_velocity = 0.0f;
    int32_t m_targetIndex = -1;
    bool m_needsUpdate = false;
    bool m_soundOn = true;
    bool m_touching = false;
    knVec2 m_dragStep;
    knVec2 m_touchStart;
    knVec2 m_touchLast;
    int32_t m_unitAlign = kAlignMiddle;
    std::vector<std::unique_ptr<SNode>> m_nodes;

    void OnRender() override;
    void OnBeginRender() override {}
    void OnUpdate(float dt) override;
    // The pages follow the list when it moves.
    void OnTransformed() override { m_needsUpdate = true; }
    // Sizes, places and lays out one node's box.
    void PlaceNode(SNode& node);
    // The node `steps` places along the ring (negative: backwards).
    static SNode* Walk(SNode* node, int steps);
    // Offers a tap to the centre node and its neighbours; true when one took it.
    bool OfferTap(float x, float y);
    void PlayFlip(float dt);
    float ScreenPixelWidth() const;
    // One page for each "Page" child node: its picture, and the whole page
    // clickable (a click event with the page's id).
    void AddPages(const CXmlNode& node);

public:
    CSlideList();
    ~CSlideList() override;

    void LoadFromXml(const CXmlNode& node) override;
    int OnEvent(const SGuiEventRecord& event) override;

    // Adds a page at the end of the ring; its centre starts one slot right
    // of the previous page's.
    CGuiBox* AddItem(std::unique_ptr<CGuiBox> box, float baseY);
    // Brings the item of that id to the centre (-1: none).
    void SetTargetIndex(int32_t id);
    void SetVelocity(float velocity) {
        m_velocity = velocity;
        m_needsUpdate = true;
    }
    float GetVelocity() const { return m_velocity; }
    int32_t GetShowAmount() const { return m_showAmount; }
    int32_t GetItemCount() const { return m_itemCount; }
    int32_t GetTargetIndex() const { return m_targetIndex; }
    const SNode* GetCurrent() const { return m_current; }
    const SNode* GetHead() const { return m_head; }
    const SNode* GetNode(int32_t id) const;
    float GetSlotWidth() const { return m_slotWidth; }
};
