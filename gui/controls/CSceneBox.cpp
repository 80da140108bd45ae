/*
 * Draws the game world or a ready picture into off-screen targets and shows them through flipped
 * sprites. The scene box captures on request; the radial blur box captures in each late update
 * while visible, makes a small blurred copy and feeds both to its shader; the blurry box captures
 * once per loading and shrinks the picture in two steps. Targets and sprites are made on first
 * use, so each drawing method first checks that its sprite exists. Shader values travel through
 * one global callback, which has to be set before a draw and cleared after it.
 */
#include "controls/CSceneBox.h"

#include <cmath>
#include <map>
#include <string>

#include "CGuiManager.h"
#include "CKernel.h"
#include "controls/CaptureSupport.h"
#include "controls/ControlHost.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knGraphics.h"
#include "graphics/knRenderTexture.h"
#include "graphics/knShader.h"
#include "image/knImage.h"
#include "ports/ICameraEntity.h"

namespace {

constexpr int kTargetFormat = 1;

int32_t LoadProgram(const std::string& name) {
    // Program 0 stands for "no shader" throughout, and callers test for it before they set one.
    if (name.empty()) return 0;
    return knGraphics::GetInstance()->LoadShader(name, 3, 0);
}

// A sprite over the whole texture of the target, flipped vertically.
std::unique_ptr<knImage> SpriteOn(knRenderTexture& target, float scale) {
    knTexture* texture = target.GetTexture();
    if (texture == nullptr) return nullptr;
    auto sprite =
        std::make_unique<knImage>(texture, scale, 0.0f, 0.0f, static_cast<float>(texture->GetLogicalWidth()),
                                  static_cast<float>(texture->GetLogicalHeight()), 0.0f, 0.0f);
    sprite->SetFlip(false, true, false);
    return sprite;
}

void PushColor(knImage* sprite, uint32_t color, float alpha) {
    // Colour changes can arrive before the first capture has made a sprite; they are dropped here,
    // and ApplyColor is called again once the sprite exists.
    if (sprite == nullptr) return;
    sprite->SetColor(color, -1);
    sprite->SetAlpha(alpha, -1);
}

}  // namespace

// ---- CSceneBox ----

CSceneBox::CSceneBox() { m_typeName = "SceneBox"; }

CSceneBox::~CSceneBox() = default;

void CSceneBox::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_shader = LoadProgram(node.GetAttrString("shader", ""));
}

void CSceneBox::CaptureScene() {
    knGraphics* device = knGraphics::GetInstance();
    // The target keeps the size of the first capture and is drawn over by later ones. A failed
    // creation is tried again at the next call.
    if (!m_captureTexture) {
        m_captureTexture = device->CreateRenderTexture(device->GetViewWidth(), device->GetViewHeight(),
                                                       kTargetFormat, 1.0f, 1.0f);
        if (!m_captureTexture) return;
    }
    m_captureTexture->Begin();
    // The camera is applied between Begin and the world's drawing, so it is in force for this
    // target.
    if (ICameraEntity* camera = controlhost::Camera()) camera->ApplyCamera(-1);
    if (CKernel* kernel = controlhost::Kernel()) kernel->RenderWorld();
    m_captureTexture->End();
    // The sprite refers to the target's texture, so it is made once and shows later captures
    // without being rebuilt.
    if (!m_captureSprite) {
        m_captureSprite = SpriteOn(*m_captureTexture, CGuiManager::GetContentScale());
        if (!m_captureSprite) return;
        if (m_shader != 0) m_captureSprite->SetShader(m_shader);
        ApplyColor();
    }
}

void CSceneBox::OnRender() {
    if (!m_captureSprite || m_captureSprite->GetTexture() == nullptr || m_finalAlpha <= 0.0f) return;
    m_captureSprite->RenderByUI(m_localRect.left, m_localRect.top, m_localRect.right, m_localRect.bottom,
                                m_renderMatrix);
}

void CSceneBox::ApplyColor() { PushColor(m_captureSprite.get(), m_color, m_finalAlpha); }

// ---- CSceneBox_RadialBlur ----

CSceneBox_RadialBlur::~CSceneBox_RadialBlur() {
    // A box deleted while shown is no longer on screen.
    if (m_counted) {
        if (CKernel* kernel = controlhost::Kernel()) kernel->LowerRadialBlur();
    }
}

float CSceneBox_RadialBlur::RampDuration() {
    const ICameraEntity* camera = controlhost::Camera();
    if (camera == nullptr || !(camera->GetSmoothing() > 0.0f)) return 0.1f;
    return 0.01f / camera->GetSmoothing() + 0.2f;
}

void CSceneBox_RadialBlur::OnVisibleChanged(bool visible) {
    CKernel* kernel = controlhost::Kernel();
    if (visible) {
        m_elapsed = 0.0f;
        // m_counted pairs each raise with one lower. A second show without a hide restarts the
        // clock but does not count the box twice.
        if (kernel != nullptr && !m_counted) {
            kernel->RaiseRadialBlur();
            m_counted = true;
        }
    } else if (m_counted) {
        if (kernel != nullptr) kernel->LowerRadialBlur();
        m_counted = false;
    }
}

void CSceneBox_RadialBlur::OnLateUpdate(float dt) {
    CSceneBox::OnLateUpdate(dt);
    if (!m_visible) return;
    const CKernel* kernel = controlhost::Kernel();
    // The effect follows the game's time scale: at 0.5, a dt of 0.016 adds 0.008.
    m_elapsed += dt * (kernel != nullptr ? kernel->GetTimeScale() : 1.0f);
    const float d = RampDuration();
    if (m_elapsed < d) {
        // A quartic ease-out, fast at first: halfway through the ramp rest is 0.5, so the value is
        // already 1 - 0.0625 = 0.9375.
        const float rest = 1.0f - m_elapsed / d;
        m_param[0] = 1.0f - rest * rest * rest * rest;
    } else if (m_elapsed < d + 0.05f) {
        // In the 0.05 after the ramp the second parameter climbs from 0.38 to 1; halfway through
        // it is 0.69.
        m_param[1] = 1.0f - 0.62f * (d + 0.05f - m_elapsed) / 0.05f;
    } else {
        // Returning here spares the capture and the blur in the frame that ends the effect.
        SetVisible(false);
        return;
    }
    if (const ICameraEntity* camera = controlhost::Camera()) {
        float x = m_worldCenter.x;
        float y = m_worldCenter.y;
        camera->WorldToScreen(x, y);
        const knVec2 screen = capture::ScreenSize();
        // The centre becomes a fraction of the screen with y turned round, so y = 0 gives 1.
        // Without a usable screen size the last centre stays.
        if (screen.x > 0.0f && screen.y > 0.0f) m_center = {x / screen.x, 1.0f - y / screen.y};
    }
    // The capture must come before the blur pass, which draws the capture sprite.
    CaptureScene();
    BlurPass();
}

void CSceneBox_RadialBlur::InstallUniforms() const {
    const knVec2 center = m_center;
    const float p0 = m_param[0];
    const float p1 = m_param[1];
    const float p2 = m_param[2];
    // The callback gets copies of the values, so later changes to the members show only after
    // another call of this method. Uniforms the current program does not have are skipped.
    knSetGlobalUniformCallback([center, p0, p1, p2](const std::map<std::string, int>& uniforms) {
        knShader* program = knGraphics::GetInstance()->GetCurrentProgram();
        if (program == nullptr) return;
        if (auto it = uniforms.find("u_center"); it != uniforms.end())
            program->SetUniform2f(it->second, center.x, center.y);
        if (auto it = uniforms.find("u_param"); it != uniforms.end())
            program->SetUniform3f(it->second, p0, p1, p2);
        if (auto it = uniforms.find("u_param_2"); it != uniforms.end())
            program->SetUniform2f(it->second, p0, p1);
    });
}

void CSceneBox_RadialBlur::BlurPass() {
    if (!m_captureSprite) return;
    knGraphics* device = knGraphics::GetInstance();
    if (!m_blurTexture) {
        const float scale = CGuiManager::GetContentScale();
        // An eighth of the view in each direction: 1280 by 720 becomes 160 by 90. The blur program
        // is loaded together with the target, hence once.
        m_blurTexture = device->CreateRenderTexture(device->GetViewWidth() / 8, device->GetViewHeight() / 8,
                                                    kTargetFormat, 1.0f / scale, 1.0f / scale);
        if (!m_blurTexture) return;
        m_blurShader = LoadProgram(kBlurProgram);
    }
    m_blurTexture->Begin();
    device->SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    if (m_shader != 0) {
        // The capture sprite is borrowed for this pass with the blur program and gets its own
        // shader back below, because OnRender draws the same sprite. A box without a shader just
        // makes a smaller copy.
        m_captureSprite->SetShader(m_blurShader);
        InstallUniforms();
    }
    const knVec2 screen = capture::ScreenSize();
    m_captureSprite->Render(0.0f, 0.0f, screen.x, screen.y);
    m_blurTexture->End();
    if (m_shader != 0) {
        knSetGlobalUniformCallback(nullptr);
        m_captureSprite->SetShader(m_shader);
    }
}

void CSceneBox_RadialBlur::OnRender() {
    if (!m_captureSprite || m_captureSprite->GetTexture() == nullptr || m_finalAlpha <= 0.0f) return;
    knGraphics* device = knGraphics::GetInstance();
    InstallUniforms();
    knTexture* blurred = m_blurTexture ? m_blurTexture->GetTexture() : nullptr;
    m_captureSprite->RenderByUI(m_localRect.left, m_localRect.top, m_localRect.right, m_localRect.bottom,
                                m_renderMatrix, [device, blurred] { device->BindTexture(1, blurred); });
    // The flush has to come before the callback is cleared, so that the box is drawn while its
    // uniforms are still supplied.
    device->Flush();
    knSetGlobalUniformCallback(nullptr);
}

// ---- CScreenshot ----

CScreenshot::CScreenshot() { m_typeName = "Screenshot"; }

CScreenshot::~CScreenshot() = default;

void CScreenshot::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_shader = LoadProgram(node.GetAttrString("shader", ""));
}

void CScreenshot::SetPicture(std::unique_ptr<knRenderTexture> texture) {
    // The sprite refers to the old target's texture, so it goes before the target is replaced. A
    // null picture leaves the box with nothing to draw.
    m_sprite.reset();
    m_texture = std::move(texture);
    if (!m_texture) return;
    m_sprite = SpriteOn(*m_texture, CGuiManager::GetContentScale());
    if (m_sprite && m_shader != 0) m_sprite->SetShader(m_shader);
    ApplyColor();
}

void CScreenshot::OnRender() {
    if (!m_sprite || m_sprite->GetTexture() == nullptr || m_finalAlpha <= 0.0f) return;
    m_sprite->RenderByUI(m_localRect.left, m_localRect.top, m_localRect.right, m_localRect.bottom,
                         m_renderMatrix);
}

void CScreenshot::ApplyColor() { PushColor(m_sprite.get(), m_color, m_finalAlpha); }

// ---- CBlurryBox ----

CBlurryBox::CBlurryBox() { m_typeName = "BlurryBox"; }

CBlurryBox::~CBlurryBox() = default;

void CBlurryBox::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    // Loading again arms a new capture at the next update.
    m_captured = false;
    m_blurUi = node.GetAttrBool("blurui", false);
}

void CBlurryBox::OnUpdate(float dt) {
    CElement::OnUpdate(dt);
    if (m_captured) return;
    Capture();
    // Set whatever the outcome of Capture, so there is one attempt per loading.
    m_captured = true;
}

void CBlurryBox::Capture() {
    ++m_captureCount;
    knGraphics* device = knGraphics::GetInstance();
    // This target is local and goes when the method returns, after the temporary sprite that
    // refers to it. A view of 1280 by 720 passes through 640 by 360 here and ends at 320 by 180 in
    // the kept target.
    std::unique_ptr<knRenderTexture> half = device->CreateRenderTexture(
        device->GetViewWidth() / 2, device->GetViewHeight() / 2, kTargetFormat, 1.0f, 1.0f);
    if (!half) return;
    const int32_t program = device->GetDefaultProgramId(knGraphics::kSpriteNormal);
    // The program must be in use before its uniform is set, since the uniform goes to the current
    // program. The value is the size of one pixel of the half-size target.
    device->UseShader(program);
    if (knShader* current = device->GetCurrentProgram()) {
        current->ApplyUnitUniform(1.0f / static_cast<float>(half->GetWidth()),
                                  1.0f / static_cast<float>(half->GetHeight()));
    }
    std::unique_ptr<knImage> temporary = SpriteOn(*half, 1.0f);
    if (!temporary) return;
    temporary->SetShader(program);
    CKernel* kernel = controlhost::Kernel();
    half->Begin();
    if (kernel != nullptr) {
        kernel->RenderWorld();
        if (m_blurUi) {
            device->SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
            // The order matters: what the GUI system draws lands on top of the scene manager's
            // output.
            for (const char* name : {"SceneManager", "GUISystem"}) {
                if (IEntity* system = kernel->GetSystem(name)) system->Render(kernel);
            }
        }
    }
    half->End();
    // Target and sprite outlive the capture; a later one draws into the same target and the sprite
    // shows the new content.
    if (!m_blurTexture) {
        m_blurTexture = device->CreateRenderTexture(device->GetViewWidth() / 4, device->GetViewHeight() / 4,
                                                    kTargetFormat, 1.0f, 1.0f);
        if (!m_blurTexture) return;
    }
    if (!m_blurSprite) {
        m_blurSprite = SpriteOn(*m_blurTexture, 1.0f);
        ApplyColor();
    }
    m_blurTexture->Begin();
    device->SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    const knVec2 screen = capture::ScreenSize();
    temporary->Render(0.0f, 0.0f, screen.x, screen.y);
    m_blurTexture->End();
}

void CBlurryBox::OnRender() {
    if (!m_blurSprite || m_blurSprite->GetTexture() == nullptr || m_finalAlpha <= 0.0f) return;
    PushColor(m_blurSprite.get(), m_color, m_finalAlpha);
    const knVec2 screen = capture::ScreenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    // The texture covers the whole screen, so each corner takes its texture position from its
    // place on the screen. On a 1000 by 500 screen the corner (250,125) gets u 0.25 and v 0.75.
    // The box therefore acts as a window onto the blurred picture and shows another part when it
    // moves, with no new capture.
    knVertex* quad = m_blurSprite->GetVertices();
    for (int i = 0; i < 4; ++i) {
        quad[i].x = m_corners[i].x;
        quad[i].y = m_corners[i].y;
        quad[i].u = m_corners[i].x / screen.x;
        quad[i].v = 1.0f - m_corners[i].y / screen.y;
    }
    m_blurSprite->RenderQuadByUI();
}

void CBlurryBox::ApplyColor() { PushColor(m_blurSprite.get(), m_color, m_finalAlpha); }
