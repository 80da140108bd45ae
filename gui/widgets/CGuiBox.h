#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CElement.h"
#include "image/knImage.h"

class knSysFontLabel;
class knText;
class knTexture;

// One thing a CGuiBox draws: a text, an image or a clickable area.
struct SGuiBoxItem {
    enum : int32_t { kText = 1, kImage = 2, kClickArea = 3 };
    enum : int32_t { kFlagClickA = 1, kFlagClickB = 2, kFlagGray = 4 };
    // (user data, page index, item index, the item's rectangle in pixels).
    using Callback = std::function<void(void*, int32_t, int32_t, const SGuiRect&)>;

    // A piece of a run text: a text or an image at its own offset.
    struct SRun {
        std::unique_ptr<knText> text;
        knImage* image = nullptr;
        knVec2 offset;
        int32_t flags = 0;
    };

    int32_t kind = kText;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float scale = 1.0f;
    int32_t flags = 0;
    uint32_t color = 0xFFFFFFFFu;
    Callback callback;
    void* userData = nullptr;
    EExtMode extMode = kExtStretch;
    int32_t textFlags = 0;
    std::unique_ptr<knText> text;
    std::unique_ptr<knSysFontLabel> sysText;
    knVec2 runsOffset;
    std::vector<SRun> runs;
    knImage* image = nullptr;

    SGuiBoxItem();
    ~SGuiBoxItem();
    SGuiBoxItem(const SGuiBoxItem&) = delete;
    SGuiBoxItem& operator=(const SGuiBoxItem&) = delete;
};

// A page of texts, images and clickable areas placed by code (the pages of
// the slide list). It owns its items and their engine objects.
class CGuiBox : public CElement {
protected:
    std::vector<std::unique_ptr<SGuiBoxItem>> m_items;
    int32_t m_pageIndex = 0;
    knImage* m_backImage = nullptr;
    float m_itemScale = 1.0f;

    void OnRender() override;
    void ApplyColor() override;
    // The item colour with r, g, b times the box's brightness.
    uint32_t Brightened(uint32_t color) const;

public:
    CGuiBox();
    ~CGuiBox() override;

    // Takes the item; it is drawn after those added before.
    SGuiBoxItem* AddItem(std::unique_ptr<SGuiBoxItem> item);
    // Calls the callback of the topmost clickable area under (x, y) pixels.
    bool HitItem(float x, float y);
    void ClearItems();
    // Into every item; the box's own colour stays.
    void SetColor(uint32_t rgba) override;
    // The back image, drawn at its natural size (taken).
    void SetBackImage(knImage* image);

    void SetPageIndex(int32_t index) { m_pageIndex = index; }
    int32_t GetPageIndex() const { return m_pageIndex; }
    void SetItemScale(float scale) { m_itemScale = scale; }
    float GetItemScale() const { return m_itemScale; }
    const std::vector<std::unique_ptr<SGuiBoxItem>>& GetItems() const { return m_items; }
};
