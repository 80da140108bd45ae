#pragma once

#include <cstdint>
#include <memory>

#include "CElement.h"
#include "graphics/knRenderTexture.h"
#include "graphics/knVertex.h"
#include "image/knImage.h"

namespace GUI {

// Snow rendered each frame by a program into a quarter-size target and
// drawn over the element. It owns its target and sprite.
class CSnowElement : public CElement {
public:
    static constexpr const char* kDefaultProgram = "snow_1";
    // The smallest target side; elements below four times it show nothing.
    static constexpr float kMinTargetSide = 16.0f;

protected:
    std::unique_ptr<knRenderTexture> m_target;
    std::unique_ptr<knImage> m_sprite;
    knVertex m_quad[4];
    int32_t m_program = 0;
    bool m_triedCreate = false;

    void OnRender() override;
    void OnLateUpdate(float dt) override;
    void ApplyColor() override;
    void CreateTarget();

public:
    CSnowElement() { m_typeName = "SnowElement"; }
    ~CSnowElement() override;

    void LoadFromXml(const CXmlNode& node) override;
    int32_t GetProgram() const { return m_program; }
    bool HasTriedCreate() const { return m_triedCreate; }
    knRenderTexture* GetTarget() const { return m_target.get(); }
};

// A quad over the element drawn with the layout's program, which is told
// the element's size as "u_effect_size".
class CEffectElement : public CElement {
protected:
    int32_t m_program = 0;
    knVertex m_quad[4];

    void OnRender() override;
    void OnTransformed() override;

public:
    CEffectElement();
    ~CEffectElement() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    int32_t GetProgram() const { return m_program; }
};

}  // namespace GUI
