/*
 * Turns touches on an image button into pressed, released-inside and click events, and draws the
 * button with its caption. Loading builds the two state images through InitImages or InitTextures
 * and then fills the caption, which exists only once a font has been given. OnEvent drives
 * m_pressed and m_stateIndex; OnRender reads them to choose the image and the darkening, which it
 * also hands down to the children. OnUpdate runs down the lock that a click starts.
 */
#include "widgets/CButton.h"

#include <algorithm>

#include "CGuiManager.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/CImageResource.h"
#include "image/knImage.h"
#include "systems/CSoundManager.h"
#include "text/knStringTable.h"
#include "text/knText.h"

namespace GUI {

namespace {

constexpr float kPressedFactor = 0.8f;
constexpr int kPressedShade = 210;

// Red lies in the lowest byte and alpha in the highest. Inputs are masked to a byte, not clamped,
// so 256 becomes 0.
uint32_t PackColor(int r, int g, int b, int a) {
    return static_cast<uint32_t>(r & 0xFF) | static_cast<uint32_t>(g & 0xFF) << 8 |
           static_cast<uint32_t>(b & 0xFF) << 16 | static_cast<uint32_t>(a & 0xFF) << 24;
}

// Rescales the element's colour from its old brightness to the new one, and
// on down the children of those that pass it on.
void PassBrightness(CElement* element, float factor, int alpha) {
    const float old = element->GetBrightness();
    const uint32_t c = element->GetColor();
    // Dividing by the old brightness undoes the earlier scaling, so a press can be reversed: 200
    // at brightness 1 becomes 160 at 0.8, and going back to 1 gives 160 / 0.8 = 200. The cap keeps
    // a brightened channel within its byte.
    auto channel = [&](int shift) {
        const int value = static_cast<int>((c >> shift) & 0xFF);
        return std::min(255, static_cast<int>(factor / old * static_cast<float>(value)));
    };
    element->SetColor(PackColor(channel(0), channel(8), channel(16), alpha));
    element->SetBrightness(factor);
    if (!element->IsSetBrightToChild()) return;
    for (const std::unique_ptr<CElement>& child : element->GetChildren()) {
        if (child->GetBrightness() != factor) PassBrightness(child.get(), factor, alpha);
    }
}

}  // namespace

CButton::CButton() {
    m_typeName = "Button";
    m_grayWhenDisabled = true;
}

CButton::~CButton() {
    ReleaseImage(0);
    ReleaseImage(1);
}

void CButton::ReleaseImage(int index) {
    // A texture in the slot marks an image built by InitTextures rather than by the image
    // resource. The image is deleted before the texture reference is dropped, because it was built
    // on the raw texture pointer.
    if (m_textures[index] != nullptr) {
        delete m_images[index];
        m_images[index] = nullptr;
        m_textures[index] = nullptr;
    } else if (m_images[index] != nullptr) {
        CImageResource::GetInstance()->ReleaseImage(m_images[index]);
        // Images the resource did not make are ours.
        delete m_images[index];
        m_images[index] = nullptr;
    }
}

// Without a table, or for an unknown key, the key itself is the text.
std::string CButton::Translate(const std::string& key) {
    knStringTable* table = CGuiManager::GetTextTable();
    if (table != nullptr && table->HasString(key.c_str())) return table->GetString(key.c_str());
    return key;
}

// The new caption starts without text, so callers set it again and then refresh the height. The
// colour is applied here because it lives in the knText being replaced.
void CButton::NewCaption(const std::string& font) {
    m_caption = std::make_unique<knText>();
    m_caption->SetFont(font);
    ApplyColor();
}

// OnRender centres the caption with this cached height, so it has to be refreshed after a change
// of text.
void CButton::RefreshCaptionHeight() {
    m_captionHeight = m_caption ? static_cast<int32_t>(m_caption->GetHeight()) : 0;
}

void CButton::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_grayWhenDisabled = node.GetAttrBool("graywhendisabled", true);
    m_sound = node.GetAttrString("sound", kDefaultSound);
    const std::string normal = node.GetAttrString("normalimage", "");
    const std::string pressed = node.GetAttrString("pressedimage", "");
    const std::string font = node.GetAttrString("font", kDefaultFont);
    const std::string normalTexture = node.GetAttrString("normaltexture", "");
    if (normal.empty() && pressed.empty() && !normalTexture.empty()) {
        InitTextures(normalTexture, node.GetAttrString("pressedtexture", ""), font);
    } else {
        InitImages(normal, pressed, font);
    }
    // A caption created by the init call above is still empty, so a key stored earlier must be put
    // into it now.
    if (!m_text.empty()) SetText(m_text);
    const std::string literal = node.GetAttrString("string", "");
    // The literal comes second and replaces the translated key on screen; m_text keeps the key.
    if (!literal.empty()) SetCaption(literal);
    const CXmlNode::Vec2 offset = node.GetAttrVec2("textoffset", 0.0f, 0.0f);
    m_textOffset = {offset[0], offset[1]};
    m_darkPressed = node.GetAttrBool("darkpressed", true);
    m_pressedItem = node.GetAttrString("pressed_item", "");
    m_disabledTextColor = node.GetAttrRGBA("fontcolorwhendisabled", 0);
    const std::string shape = node.GetAttrString("shape", "");
    if (!shape.empty()) SetShape(shape);
    // These two calls repeat work of the init step, which ran before the pressed item's name and
    // the disabled text colour were read.
    UpdatePressedItem();
    ApplyColor();
}

void CButton::InitImages(const std::string& normalName, const std::string& pressedName,
                         const std::string& font) {
    m_font = font;
    ReleaseImage(0);
    ReleaseImage(1);
    CImageResource* images = CImageResource::GetInstance();
    const EExtMode mode = static_cast<EExtMode>(m_drawMode);
    m_images[0] = images->CreateImage(normalName, mode);
    m_images[1] = images->CreateImage(pressedName.empty() ? normalName : pressedName, mode);
    m_fontSet = false;
    if (!font.empty()) NewCaption(font);
    // New images start unpressed, and a press in progress is dropped without an event. m_pressed
    // is cleared before UpdatePressedItem, which copies it to the item's visibility.
    m_stateIndex = 0;
    m_pressed = false;
    UpdatePressedItem();
    m_pressTouchId = 0;
    SetLayoutDirty();
}

void CButton::InitTextures(const std::string& normalFile, const std::string& pressedFile,
                           const std::string& font) {
    m_font = font;
    ReleaseImage(0);
    ReleaseImage(1);
    const std::string files[2] = {normalFile, pressedFile.empty() ? normalFile : pressedFile};
    for (int i = 0; i < 2; ++i) {
        if (files[i].empty()) continue;
        knRefPtr<knTexture> texture = knGraphics::GetInstance()->LoadTexture(files[i], true);
        // A failed load leaves the slot empty, and OnRender then draws no image for that state.
        if (texture == nullptr) continue;
        // The reference keeps the texture alive for the image built on it below, and tells
        // ReleaseImage how the slot was filled.
        m_textures[i] = texture;
        m_images[i] =
            new knImage(texture.Get(), 1.0f, 0.0f, 0.0f, static_cast<float>(texture->GetLogicalWidth()),
                        static_cast<float>(texture->GetLogicalHeight()), 0.0f, 0.0f);
        m_images[i]->SetExtMode(static_cast<EExtMode>(m_drawMode), 0.0f, 0.0f, 0.0f, 0.0f);
    }
    m_fontSet = false;
    if (!font.empty()) NewCaption(font);
    m_stateIndex = 0;
    m_pressed = false;
    UpdatePressedItem();
    m_pressTouchId = 0;
    SetLayoutDirty();
}

void CButton::SetImages(const std::string& name) {
    SetNormalImage(name);
    SetPressedImage(name);
}

void CButton::SetNormalImage(const std::string& name) {
    // Releasing also clears the slot's texture, so the new image is not later taken for one built
    // by InitTextures.
    ReleaseImage(0);
    m_images[0] = CImageResource::GetInstance()->CreateImage(name, static_cast<EExtMode>(m_drawMode));
    SetLayoutDirty();
}

void CButton::SetPressedImage(const std::string& name) {
    ReleaseImage(1);
    m_images[1] = CImageResource::GetInstance()->CreateImage(name, static_cast<EExtMode>(m_drawMode));
    SetLayoutDirty();
}

void CButton::Setup(const std::string& id, const SGuiEdges& margin, const std::string& normalName,
                    const std::string& pressedName, bool darkPressed) {
    m_id = id;
    SetMargin(margin);
    SetNormalImage(normalName);
    SetPressedImage(pressedName.empty() ? normalName : pressedName);
    m_darkPressed = darkPressed;
}

void CButton::SetFont(const std::string& font) {
    // The same font is skipped only if a caption exists; with none, the call still has to build
    // one.
    if (font == m_font && m_caption) return;
    m_font = font;
    NewCaption(font);
    m_fontSet = true;
    if (!m_text.empty()) {
        m_caption->SetText(Translate(m_text).c_str());
        RefreshCaptionHeight();
    }
    SetLayoutDirty();
}

void CButton::SetText(const std::string& key) {
    m_text = key;
    if (m_caption) {
        m_caption->SetText(Translate(key).c_str());
        RefreshCaptionHeight();
    }
    SetLayoutDirty();
}

void CButton::SetCaption(const std::string& text) {
    if (m_caption) {
        m_caption->SetText(text.c_str());
        RefreshCaptionHeight();
    }
    SetLayoutDirty();
}

void CButton::SetShape(const std::string& name) {
    knShapeRes* shapes = CGuiManager::GetShapes();
    // The mask is borrowed from the shape set. An unknown name clears the previous mask, and
    // HitTest goes back to the rectangle.
    m_shape = shapes != nullptr ? shapes->GetShape(name) : nullptr;
    SetLayoutDirty();
}

bool CButton::HitTest(float x, float y) const {
    const SGuiRect& r = m_screenBounds;
    // The far edges are outside: with x = 10 and w = 20, 10 hits and 30 does not.
    if (m_shape == nullptr) return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
    const float s = CGuiManager::GetContentScale();
    float px = x - m_pixelPosition.x;
    float py = y - m_pixelPosition.y;
    // The mask has the size of the unstretched picture, so the offset is first scaled back. With
    // content scale 2, a source 200 wide and an arranged width of 200, the natural width is 100; a
    // touch 80 pixels in becomes 80 * 100 / 200 = 40, then 40 / 2 = 20 in the mask. Arranged sizes
    // are divisors here, hence the test for zero.
    if (m_drawMode == kExtStretch && m_arrangedSize.x > 0.0f && m_arrangedSize.y > 0.0f) {
        float naturalW = 0.0f;
        float naturalH = 0.0f;
        if (m_images[0] != nullptr) {
            naturalW = m_images[0]->GetSrcW() / s;
            naturalH = m_images[0]->GetSrcH() / s;
        } else if (m_textures[0] != nullptr) {
            naturalW = static_cast<float>(m_textures[0]->GetLogicalWidth());
            naturalH = static_cast<float>(m_textures[0]->GetLogicalHeight());
        }
        px *= naturalW / m_arrangedSize.x;
        py *= naturalH / m_arrangedSize.y;
    }
    return knShapeRes::HitTest(m_shape, static_cast<int>(px / s), static_cast<int>(py / s));
}

void CButton::UpdatePressedItem() {
    if (m_pressedItem.empty()) return;
    if (CElement* item = FindElement(m_pressedItem)) item->SetVisible(m_pressed);
}

// Raises no event. As m_pressed is cleared, sliding back in does not resume the press; a new touch
// has to begin.
void CButton::CancelPress() {
    m_pressed = false;
    if (m_switchImageOnPress) m_stateIndex = 0;
    UpdatePressedItem();
}

int CButton::OnEvent(const SGuiEventRecord& event) {
    if (!m_visible) return 0;
    // During the lock even non-touch records stop here instead of reaching the parent.
    if (m_clickLockLeft > 0.0f) return 1;
    if (!event.IsTouch()) return m_parent != nullptr ? m_parent->OnEvent(event) : 0;
    if (!m_enabled) return 0;
    const bool inside = HitTest(event.x, event.y);
    // Moves and releases affect the press only for the touch that holds it; a later touch that
    // begins inside takes the press over.
    const bool ours = m_pressed && m_pressTouchId == event.id;
    switch (event.phase) {
        case SGuiEventRecord::kTouchBegan:
            if (!inside) return 0;
            m_pressed = true;
            m_pressTouchId = event.id;
            if (m_switchImageOnPress) m_stateIndex = 1;
            RaiseEvent(SGuiEventRecord::kEventPressed);
            UpdatePressedItem();
            return 1;
        case SGuiEventRecord::kTouchMoved:
            if (!ours) return 0;
            if (inside) return 1;
            CancelPress();
            return 0;
        case SGuiEventRecord::kTouchEnded:
            // This comes before the ownership test, so a touch that began elsewhere and ends here
            // gives released inside but no click.
            if (inside) RaiseEvent(SGuiEventRecord::kEventReleasedInside);
            if (!ours) return 0;
            if (!inside) {
                CancelPress();
                return 0;
            }
            // The press is cleared first, so OnClick already sees an unpressed button. The lock is
            // set before the click event, so with a positive lock time a record that a handler
            // sends back to this button is swallowed.
            m_pressed = false;
            if (m_switchImageOnPress) m_stateIndex = 0;
            OnClick();
            m_clickLockLeft = m_clickLockTime;
            if (!m_sound.empty()) {
                if (CSoundManager* sounds = CSoundManager::GetInstance())
                    sounds->PlayEffect("audio/" + m_sound, false);
            }
            RaiseEvent(SGuiEventRecord::kEventClick);
            UpdatePressedItem();
            return 1;
        default:
            return 0;
    }
}

void CButton::OnUpdate(float dt) {
    // A lock of 0.1 with steps of 0.016 ends on the seventh update. The value may end below zero,
    // which the tests for > 0 treat as unlocked.
    if (m_clickLockLeft > 0.0f) m_clickLockLeft -= dt;
}

void CButton::ApplyColor() {
    if (!m_caption) return;
    uint32_t color = m_color;
    if (!m_enabled) {
        // Zero stands for no colour given; the normal colour is then halved per channel, 200 to
        // 100, with its alpha kept.
        if (m_disabledTextColor != 0) {
            color = m_disabledTextColor;
        } else {
            color = PackColor(static_cast<int>(m_color & 0xFF) / 2, static_cast<int>(m_color >> 8 & 0xFF) / 2,
                              static_cast<int>(m_color >> 16 & 0xFF) / 2, GuiColorAlpha(m_color));
        }
    }
    m_caption->SetColor(color);
    m_caption->SetAlpha(m_finalAlpha);
}

void CButton::OnEnableChanged() {
    CElement::OnEnableChanged();
    ApplyColor();
}

void CButton::OnRender() {
    float factor = 1.0f;
    int shade = 255;
    // When a press does not switch images, m_stateIndex stays as it is and only m_pressed tells
    // that the button is held.
    const bool down = m_switchImageOnPress ? m_stateIndex == 1 : m_pressed;
    if (m_enabled && m_darkPressed && down) {
        factor = kPressedFactor;
        shade = kPressedShade;
    }
    const int alpha = static_cast<int>(m_finalAlpha * 255.0f);
    if (knImage* image = m_images[m_stateIndex]) {
        image->SetGray(m_enabled ? m_grayFlag : m_grayWhenDisabled);
        const int s = static_cast<int>(static_cast<float>(shade) * m_brightness);
        image->SetColor(PackColor(s, s, s, alpha), -1);
        image->RenderByUI(m_localRect.left, m_localRect.top, m_localRect.right, m_localRect.bottom,
                          m_renderMatrix, static_cast<EExtMode>(m_drawMode));
    }
    // The comparison limits recolouring to the frames where the press state changes or a child is
    // at another brightness. The caption is not a child and keeps its own colour.
    for (const std::unique_ptr<CElement>& child : m_children) {
        if (child->GetBrightness() != factor) PassBrightness(child.get(), factor, alpha);
    }
    if (m_caption) {
        m_caption->DrawTextWithMtxByUI(m_textOffset.x,
                                       m_textOffset.y - static_cast<float>(m_captionHeight) * 0.5f,
                                       m_renderMatrix, knText::kAlignCentre);
    }
}

void CButton::MeasureChildren(const knVec2& constraint, knVec2& result) {
    CElement::MeasureChildren(constraint, result);
}

void CButton::ArrangeChildren(knVec2& size) {
    CElement::ArrangeChildren(size);
    if (!m_resizeWByChildren || !m_caption) return;
    const float width = m_caption->GetLineWidth(0, false) / CGuiManager::GetContentScale() + m_extendW;
    if (size.x < width) size.x = width;
}

}  // namespace GUI
