/*
 * Shows one guidance step at a time and fades its shade out afterwards. SetGuide stores the step's
 * context and gives the kernel a touch filter built on the same pointer, so the two are replaced
 * or dropped together when a step changes or ends. OnUpdate moves the bounce phase that frame and
 * arrow share; Render then asks the context for its rectangle each frame and draws shade, frame,
 * arrow and hint in that order. The shade's last place and size stay stored, because they are
 * still drawn once the context is gone.
 */
#include "anim/CGuideSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "CGuiManager.h"
#include "CKernel.h"
#include "anim/CGuideTouchHandler.h"
#include "anim/IGuideTouchContext.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/knImage.h"
#include "text/knStringTable.h"
#include "text/knText.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBounceSpeed = 3.0f;
constexpr float kShadeFade = 4.0f;
constexpr float kArrowTravel = 20.0f;
constexpr float kMinShadeScale = 5.0f;

// A sprite of the whole texture with its hot spot at (hx, hy) of its size.
std::unique_ptr<knImage> WholeSprite(knTexture* texture, float hx, float hy) {
    if (texture == nullptr) return nullptr;
    const auto w = static_cast<float>(texture->GetLogicalWidth());
    const auto h = static_cast<float>(texture->GetLogicalHeight());
    return std::make_unique<knImage>(texture, CGuiManager::GetContentScale(), 0.0f, 0.0f, w, h, w * hx, h * hy);
}

}  // namespace

CGuideSystem::CGuideSystem() = default;
// Defined here because the header only forward-declares knImage and knText, whose full types
// unique_ptr needs to delete them.
CGuideSystem::~CGuideSystem() = default;

bool CGuideSystem::Init(CKernel* kernel) {
    m_kernel = kernel;
    ClearGuide();
    return true;
}

void CGuideSystem::LoadArt() {
    if (m_artLoaded) return;
    knGraphics* device = knGraphics::GetInstance();
    if (device == nullptr) return;
    // Set only once a device exists, so a call made too early is tried again, while a picture that
    // fails to load is not asked for every frame.
    m_artLoaded = true;
    m_shadeTexture = device->LoadTexture("image_shade.png", true);
    m_shadeImage = WholeSprite(m_shadeTexture.Get(), 0.5f, 0.5f);
    if (m_shadeImage) m_shadeImage->SetColor(kShadeColor, -1);
    m_frameTexture = device->LoadTexture("image_rect.png", true);
    m_frameImage = WholeSprite(m_frameTexture.Get(), 0.5f, 0.5f);
    if (m_frameImage) {
        // Nine cells, a quarter of the picture each side, made before any
        // alpha is set on them.
        const float w = m_frameImage->GetSrcW() / 4.0f;
        const float h = m_frameImage->GetSrcH() / 4.0f;
        m_frameImage->SetExtMode(kExtNineSlice, w, w, h, h);
    }
    m_arrowTexture = device->LoadTexture("image_arrow.png", true);
    m_arrowImage = WholeSprite(m_arrowTexture.Get(), 0.5f, 1.0f);
}

bool CGuideSystem::Exit(CKernel* /*kernel*/) {
    m_hintText.reset();
    // The images were built on raw pointers taken from the texture references, so they go before
    // those references are dropped.
    m_shadeImage.reset();
    m_frameImage.reset();
    m_arrowImage.reset();
    m_shadeTexture = nullptr;
    m_frameTexture = nullptr;
    m_arrowTexture = nullptr;
    m_artLoaded = false;
    m_context = nullptr;
    m_kernel = nullptr;
    return true;
}

void CGuideSystem::RemoveFilter() {
    if (m_kernel != nullptr) m_kernel->SetTouchFilter(nullptr);
}

void CGuideSystem::ClearGuide() {
    m_tutorialMode = false;
    // The filter would otherwise go on calling a target that may be gone.
    if (m_context != nullptr) RemoveFilter();
    m_context = nullptr;
    m_hintText = std::make_unique<knText>();
    m_hintText->SetFont(kHintFont);
    m_hintText->SetColor(kHintColor);
}

void CGuideSystem::SetGuide(IGuideTouchContext* context) {
    if (m_context != nullptr) {
        RemoveFilter();
        m_context = nullptr;
    }
    if (context == nullptr) return;
    m_context = context;
    if (m_kernel != nullptr) m_kernel->SetTouchFilter(std::make_unique<CGuideTouchHandler>(context));
}

void CGuideSystem::EndGuide(IGuideTouchContext* context) {
    // A late call from an earlier step must not close the one that replaced it.
    if (context != nullptr && context != m_context) return;
    RemoveFilter();
    m_context = nullptr;
}

void CGuideSystem::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_context != nullptr) {
        // The very first update falls below 0, is clamped there and turns the direction upward.
        // Later, 0.95 with a dt of 0.05 gives 1.1, which is held at 1 before the way back.
        m_bouncePhase += static_cast<float>(m_bounceDirection) * dt * kBounceSpeed;
        if (m_bouncePhase > 1.0f) {
            m_bouncePhase = 1.0f;
            m_bounceDirection = -1;
        } else if (m_bouncePhase < 0.0f) {
            m_bouncePhase = 0.0f;
            m_bounceDirection = 1;
        }
    }
    // While a shaded step is drawn, Render puts this back to 1, so the fade shows only after it.
    // It may end slightly below zero, which counts as gone.
    if (m_shadeAlpha > 0.0f) m_shadeAlpha -= kShadeFade * dt;
}

void CGuideSystem::DrawShade(float alpha) {
    if (!m_shadeImage) return;
    m_shadeImage->SetAlpha(alpha, -1);
    m_shadeImage->RenderRotated(m_shadeX, m_shadeY, 0.0f, m_shadeScaleX, m_shadeScaleY);
}

void CGuideSystem::Render(CKernel* /*kernel*/) {
    if (m_context != nullptr || m_shadeAlpha > 0.0f) LoadArt();
    if (m_context == nullptr) {
        if (m_shadeAlpha > 0.0f) DrawShade(m_shadeAlpha);
        return;
    }
    float rect[4] = {};
    float anchor[2] = {};
    if (!m_context->GetGuideRect(rect, anchor)) return;
    const int32_t flags = m_context->guideFlags;
    if ((flags & IGuideTouchContext::kNoShade) == 0) {
        const float scale = CGuiManager::GetContentScale();
        m_shadeX = rect[0] + rect[2] / 2.0f;
        m_shadeY = rect[1] + rect[3] / 2.0f;
        // At content scale 1 a target 200 wide gives 25; at 40 wide or less the minimum of 5
        // applies.
        m_shadeScaleX = std::max(rect[2] * 0.125f / scale, kMinShadeScale);
        m_shadeScaleY = std::max(rect[3] * 0.125f / scale, kMinShadeScale);
        DrawShade(anchor[0] == 0.0f && anchor[1] == 0.0f ? 0.5f : 0.75f);
        m_shadeAlpha = 1.0f;
    }
    if ((flags & IGuideTouchContext::kDrawFrame) != 0 && m_frameImage) {
        m_frameImage->SetAlpha(m_bouncePhase, -1);
        m_frameImage->RenderExtend(rect[0], rect[1], rect[2], rect[3], kExtNineSlice);
    }
    if (m_arrowImage) {
        if ((flags & IGuideTouchContext::kArrowAbove) != 0) {
            m_arrowImage->Render(anchor[0], anchor[1] - kArrowTravel * m_bouncePhase, m_arrowImage->GetSrcW(),
                                 m_arrowImage->GetSrcH());
        } else if ((flags & IGuideTouchContext::kArrowBelow) != 0) {
            // Half a turn about the hot spot, the picture's bottom centre, makes the arrow hang
            // below the anchor, and the phase moves it further down.
            m_arrowImage->RenderRotated(anchor[0], anchor[1] + kArrowTravel * m_bouncePhase, kPi, 1.0f, 1.0f);
        }
    }
    if (!m_context->hintKey.empty() && m_hintText) {
        const knStringTable* table = CGuiManager::GetTextTable();
        // A key without a text is shown as it stands, and so is any key while there is no table.
        const char* text = table != nullptr ? table->GetString(m_context->hintKey.c_str()) : nullptr;
        m_hintText->SetText(text != nullptr ? text : m_context->hintKey.c_str());
        const knGraphics* device = knGraphics::GetInstance();
        const auto width = static_cast<float>(device->GetLogicalWidth());
        const auto height = static_cast<float>(device->GetLogicalHeight());
        m_hintText->DrawText(0x22, width / 2.0f, height * 0.75f);
    }
}
