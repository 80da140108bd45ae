/*
 * Draws a page of items placed by code and finds the clickable one under a point. Items stay in
 * the order AddItem received them; OnRender walks the list forward and HitItem backward, so what
 * is drawn last is hit first. Both derive the box's pixel origin from the same offsets and content
 * scale and must stay in step. ApplyColor pushes alpha into the engine objects, while item colours
 * are read at draw time.
 */
#include "widgets/CGuiBox.h"

#include <algorithm>
#include <cmath>

#include "CGuiManager.h"
#include "graphics/knGraphics.h"
#include "image/CImageResource.h"
#include "image/knSysFontLabel.h"
#include "text/knText.h"

namespace {

// A sprite of the image resource, or one the resource does not know (ours).
void ReleaseSprite(knImage*& image) {
    if (image != nullptr) {
        CImageResource::GetInstance()->ReleaseImage(image);
        delete image;
    }
    image = nullptr;
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares knText and
// knSysFontLabel, and unique_ptr needs the full types to delete them.
SGuiBoxItem::SGuiBoxItem() = default;

SGuiBoxItem::~SGuiBoxItem() {
    ReleaseSprite(image);
    // SRun has no destructor that gives up its sprite, so the item does it. Code that drops a
    // single run must release its image first.
    for (SRun& run : runs) {
        ReleaseSprite(run.image);
    }
}

CGuiBox::CGuiBox() { m_typeName = "GuiBox"; }

CGuiBox::~CGuiBox() {
    ClearItems();
    ReleaseSprite(m_backImage);
}

// The item must not be null, since ApplyColor reads it at once to hand it the box's current alpha.
// The returned pointer stays valid until ClearItems: when the list grows it moves the unique_ptrs,
// not the items.
SGuiBoxItem* CGuiBox::AddItem(std::unique_ptr<SGuiBoxItem> item) {
    m_items.push_back(std::move(item));
    ApplyColor();
    return m_items.back().get();
}

void CGuiBox::SetBackImage(knImage* image) {
    // The old image goes before the new one is stored, so pass a different sprite, or null to have
    // none.
    ReleaseSprite(m_backImage);
    m_backImage = image;
    ApplyColor();
}

bool CGuiBox::HitItem(float x, float y) {
    const float s = CGuiManager::GetContentScale();
    const knVec2 origin{(m_offset.x + m_layoutOffset.x) * s, (m_offset.y + m_layoutOffset.y) * s};
    for (size_t i = m_items.size(); i-- > 0;) {
        SGuiBoxItem& item = *m_items[i];
        const int32_t both = SGuiBoxItem::kFlagClickA | SGuiBoxItem::kFlagClickB;
        // An area needs both click flags to be hit. One with only kFlagClickA is still drawn by
        // OnRender, but the search goes on to the items below it.
        if (item.kind != SGuiBoxItem::kClickArea || (item.flags & both) != both) continue;
        const float left = origin.x + item.x;
        const float top = origin.y + item.y;
        const float right = left + item.width * m_itemScale;
        const float bottom = top + item.height * m_itemScale;
        // The right and bottom edges lie outside: an area from 10 to 60 is hit at 10 but not at
        // 60, so two areas that merely touch share no point.
        if (x < left || x > right || y < top || y > bottom || x == right || y == bottom) continue;
        if (item.callback)
            item.callback(item.userData, m_pageIndex, static_cast<int32_t>(i),
                          {left, top, right - left, bottom - top});
        return true;
    }
    return false;
}

void CGuiBox::ClearItems() {
    m_items.clear();
    DeleteAllChildren(true);
    CheckResourceReady();
}

void CGuiBox::SetColor(uint32_t rgba) {
    // Nothing is pushed to the engine objects, as OnRender reads the item colour on each draw.
    // Items added later keep their own colour.
    for (const std::unique_ptr<SGuiBoxItem>& item : m_items) item->color = rgba;
}

uint32_t CGuiBox::Brightened(uint32_t color) const {
    // At brightness 0.5 the colour 0xFF804020 becomes 0xFF402010: the three low bytes are halved
    // and cut to integers, the top byte is kept. The clamp stops a channel from spilling into the
    // next one.
    const float b = std::clamp(m_brightness, 0.0f, 1.0f);
    auto channel = [&](int shift) {
        return static_cast<uint32_t>(static_cast<float>((color >> shift) & 0xFF) * b) << shift;
    };
    return channel(0) | channel(8) | channel(16) | (color & 0xFF000000u);
}

void CGuiBox::OnRender() {
    const float s = CGuiManager::GetContentScale();
    const knVec2 pos{(m_offset.x + m_layoutOffset.x) * s, (m_offset.y + m_layoutOffset.y) * s};
    // The casts cut toward zero, so a box at (0.9, -0.9) pixels is skipped just like one at
    // exactly (0, 0).
    if (static_cast<int>(pos.x) == 0 && static_cast<int>(pos.y) == 0) return;
    if (m_backImage != nullptr)
        m_backImage->RenderByUI(pos.x, pos.y, m_backImage->GetSrcW(), m_backImage->GetSrcH());
    const float boxW = m_pixelSize.x;
    const float boxH = m_pixelSize.y;
    for (const std::unique_ptr<SGuiBoxItem>& owned : m_items) {
        SGuiBoxItem& item = *owned;
        const float k = m_itemScale;
        if (item.kind == SGuiBoxItem::kClickArea) {
            if ((item.flags & SGuiBoxItem::kFlagClickA) == 0 || item.image == nullptr ||
                item.image->GetTexture() == nullptr)
                continue;
            if (item.width != 0.0f || item.height != 0.0f) {
                item.image->RenderExtendByUI(pos.x + item.x, pos.y + item.y, item.width, item.height,
                                             item.extMode);
            } else {
                // A negative coordinate asks for centring on that axis: a picture 100 wide in a
                // box 400 wide gets x = 150.
                const float x = item.x < 0.0f ? (boxW - item.image->GetSrcW()) * 0.5f : item.x;
                const float y = item.y < 0.0f ? (boxH - item.image->GetSrcH()) * 0.5f : item.y;
                item.image->RenderRotatedByUI(pos.x + x, pos.y + y, 0.0f, item.scale * k, item.scale * k);
            }
        } else if (item.kind == SGuiBoxItem::kImage) {
            if (item.image == nullptr || item.image->GetTexture() == nullptr) continue;
            item.image->SetColor(Brightened(item.color), -1);
            item.image->SetAlpha(m_finalAlpha, -1);
            item.image->SetGray((item.flags & SGuiBoxItem::kFlagGray) != 0);
            if (item.width != 0.0f || item.height != 0.0f) {
                item.image->RenderExtendByUI(pos.x + item.x * k, pos.y + item.y * k, item.width * k,
                                             item.height * k, item.extMode);
            } else {
                const float x = item.x < 0.0f ? (boxW - item.image->GetSrcW()) * 0.5f : item.x;
                const float y = item.y < 0.0f ? (boxH - item.image->GetSrcH()) * 0.5f : item.y;
                item.image->RenderRotatedByUI(pos.x + x * k, pos.y + y * k, 0.0f, item.scale * k,
                                              item.scale * k);
            }
        } else if (item.kind == SGuiBoxItem::kText) {
            const uint32_t color = Brightened(item.color);
            if (item.text) {
                item.text->SetColor(color);
                item.text->SetAlpha(m_finalAlpha);
                item.text->DrawTextScaledByUI(item.textFlags, pos.x + item.x * k, pos.y + item.y * k, k);
            } else if (item.sysText) {
                item.sysText->SetColor(color);
                item.sysText->SetAlpha(m_finalAlpha);
                item.sysText->Render(pos.x + item.x, pos.y + item.y);
            } else {
                for (SGuiBoxItem::SRun& run : item.runs) {
                    if (run.text) {
                        run.text->SetColor(color);
                        run.text->SetAlpha(m_finalAlpha);
                        run.text->DrawTextScaledByUI(
                            run.flags, std::floor(pos.x + (item.runsOffset.x + run.offset.x) * k),
                            std::floor(pos.y + (item.runsOffset.y + run.offset.y) * k), k);
                    } else if (run.image != nullptr) {
                        run.image->RenderByUI(pos.x + run.offset.x, pos.y + run.offset.y,
                                              run.image->GetSrcW(), run.image->GetSrcH());
                    }
                }
            }
        }
    }
}

void CGuiBox::ApplyColor() {
    // OnRender sets the alpha of plain images and texts itself; the back image, click area images
    // and run images depend on this push.
    if (m_backImage != nullptr) m_backImage->SetAlpha(m_finalAlpha, -1);
    for (const std::unique_ptr<SGuiBoxItem>& item : m_items) {
        if (item->image != nullptr) item->image->SetAlpha(m_finalAlpha, -1);
        if (item->text) item->text->SetAlpha(m_finalAlpha);
        if (item->sysText) item->sysText->SetAlpha(m_finalAlpha);
        for (SGuiBoxItem::SRun& run : item->runs) {
            if (run.text) run.text->SetAlpha(m_finalAlpha);
            if (run.image != nullptr) run.image->SetAlpha(m_finalAlpha, -1);
        }
    }
}
