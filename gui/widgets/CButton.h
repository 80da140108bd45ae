#pragma once

#include <memory>
#include <string>

#include "base/knRef.h"
#include "graphics/knShapeRes.h"
#include "graphics/knTexture.h"
#include "widgets/CButtonBase.h"

class knImage;
class knText;
class knTexture;

namespace GUI {

// The push button: a normal and a pressed image, an optional caption, and a
// press-and-release protocol that raises pressed (0), released inside (1)
// and click (2) to the parent. After a click it swallows every record for a
// short lock-out. It owns its images, their textures and its caption. Main
// thread only.
class CButton : public CButtonBase {
public:
    static constexpr const char* kDefaultFont = "font_text_2";
    static constexpr const char* kDefaultSound = "sfx_click.wav";
    static constexpr float kDefaultClickLock = 0.1f;

protected:
    std::unique_ptr<knText> m_caption;
    knVec2 m_textOffset;
    int32_t m_captionHeight = 0;
    bool m_fontSet = false;
    bool m_switchImageOnPress = true;
    uint32_t m_disabledTextColor = 0;
    knImage* m_images[2] = {nullptr, nullptr};
    knRefPtr<knTexture> m_textures[2];
    const knShapeRes::Shape* m_shape = nullptr;
    int32_t m_stateIndex = 0;
    bool m_pressed = false;
    int32_t m_pressTouchId = 0;
    bool m_darkPressed = true;
    std::string m_pressedItem;
    bool m_grayFlag = false;
    float m_clickLockTime = kDefaultClickLock;
    float m_clickLockLeft = 0.0f;

    void OnEnableChanged() override;
    void OnRender() override;
    void OnUpdate(float dt) override;
    void ApplyColor() override;
    // Called on every click before the click event.
    virtual void OnClick() {}

    // Drops the press of the pressing touch.
    void CancelPress();
    void ReleaseImage(int index);
    void RefreshCaptionHeight();
    void NewCaption(const std::string& font);
    // The caption text of a key: its translation when the text table holds it.
    static std::string Translate(const std::string& key);

public:
    CButton();
    ~CButton() override;

    void LoadFromXml(const CXmlNode& node) override;
    int OnEvent(const SGuiEventRecord& event) override;
    void SetFont(const std::string& font) override;
    void SetText(const std::string& key) override;
    void MeasureChildren(const knVec2& constraint, knVec2& result) override;
    void ArrangeChildren(knVec2& size) override;

    void InitImages(const std::string& normalName, const std::string& pressedName, const std::string& font);
    void InitTextures(const std::string& normalFile, const std::string& pressedFile, const std::string& font);
    void SetImages(const std::string& name);
    void SetNormalImage(const std::string& name);
    void SetPressedImage(const std::string& name);
    void Setup(const std::string& id, const SGuiEdges& margin, const std::string& normalName,
               const std::string& pressedName, bool darkPressed);
    // Shows the text as given.
    void SetCaption(const std::string& text);
    // The named mask of the GUI's shape set; none when the set or the name is missing.
    void SetShape(const std::string& name);
    // (x, y) in pixels.
    bool HitTest(float x, float y) const;
    void UpdatePressedItem();

    void SetGrayFlag(bool gray) { m_grayFlag = gray; }
    bool GetGrayFlag() const { return m_grayFlag; }
    void SetDarkPressed(bool dark) { m_darkPressed = dark; }
    void SetClickLockTime(float seconds) { m_clickLockTime = seconds; }
    bool IsPressed() const { return m_pressed; }
    int32_t GetStateIndex() const { return m_stateIndex; }
    const knText* GetCaption() const { return m_caption.get(); }
    const knImage* GetImage(int index) const { return index == 0 || index == 1 ? m_images[index] : nullptr; }
    bool HasShape() const { return m_shape != nullptr; }
};

}  // namespace GUI
