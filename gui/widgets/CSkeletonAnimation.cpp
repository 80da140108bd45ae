/*
 * Plays a skeleton animation whose drawable comes from the shared SkeletonCache, possibly after
 * the load call has returned. The setters therefore store their value in the element and pass it
 * on if a drawable exists; OnSkeletonReady applies the stored values once one arrives. From then
 * on OnUpdate advances the drawable and OnRender draws it. Scales and offsets are stored in layout
 * units and multiplied by the content scale on their way to the drawable.
 */
#include "widgets/CSkeletonAnimation.h"

#include <cstring>

#include "CGuiManager.h"
#include "graphics/knGraphics.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"

namespace {

// The shader modes of SkeletonDrawable::selectShader.
constexpr int kShaderGray = 2;
constexpr int kShaderNormal = 1;

// Unpacks from the lowest byte up: 0x80FF4020 becomes {0x20, 0x40, 0xFF, 0x80}.
spine::SkeletonDrawable::Tint TintOf(uint32_t rgba) {
    return {static_cast<uint8_t>(rgba & 0xFF), static_cast<uint8_t>(rgba >> 8 & 0xFF),
            static_cast<uint8_t>(rgba >> 16 & 0xFF), static_cast<uint8_t>(rgba >> 24 & 0xFF)};
}

}  // namespace

CSkeletonAnimation::CSkeletonAnimation() { m_typeName = "SkeletonAnimation"; }

CSkeletonAnimation::~CSkeletonAnimation() = default;

// Swaps a leading kLowMemoryFolder for kLowMemoryPrefix and keeps the rest of the path. A name
// that does not start with that folder, or is shorter than it, comes back unchanged.
std::string CSkeletonAnimation::LowMemoryName(const std::string& name) {
    const size_t folder = std::strlen(kLowMemoryFolder);
    if (name.compare(0, folder, kLowMemoryFolder) != 0) return name;
    return kLowMemoryPrefix + name.substr(folder);
}

void CSkeletonAnimation::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_loop = node.GetAttrBool("loop", true);
    m_pma = node.GetAttrBool("pma", false);
    m_timeScale = node.GetAttrFloat("timescale", 1.0f);
    m_grayscale = node.GetAttrBool("grayscale", false);
    m_updateWhenInvisible = node.GetAttrBool("updateWhenInvisible", false);
    m_allowLowMemory = node.GetAttrBool("allowlowmemory", false);
    const float scale = node.GetAttrFloat("ani_scale", 1.0f);
    // A common scale other than 1 wins, and the two per-axis attributes are then not read.
    if (scale == 1.0f) {
        m_aniScaleX = node.GetAttrFloat("ani_scalex", 1.0f);
        m_aniScaleY = node.GetAttrFloat("ani_scaley", 1.0f);
    } else {
        m_aniScaleX = scale;
        m_aniScaleY = scale;
    }
    m_offsetX = node.GetAttrFloat("offsetx", 0.0f);
    m_offsetY = node.GetAttrFloat("offsety", 0.0f);
    m_atlasFile = node.GetAttrString("atlas", "");
    m_skeletonFile = node.GetAttrString("skeleton", "");
    m_animationName = node.GetAttrString("animation", "");
    m_skinName = node.GetAttrString("skin", "");
    // Without a dot in the name nothing is loaded. The text after the last dot is compared with
    // case, so "a.json" is read as JSON and "a.JSON" as binary. The load comes last because it may
    // finish at once and use the fields read above.
    const size_t dot = m_skeletonFile.rfind('.');
    if (dot == std::string::npos) return;
    const bool binary = m_skeletonFile.compare(dot + 1, std::string::npos, "json") != 0;
    InitWithSkeletonFile(m_skeletonFile, binary, m_atlasFile, 1.0f, nullptr, "");
}

bool CSkeletonAnimation::InitWithSkeletonFile(const std::string& skeletonFile, bool binary,
                                              const std::string& atlasFile, float scale, const Done& done,
                                              const std::string& extra) {
    m_drawable.reset();
    m_ownResourcesReady = false;
    // The reduced files are used if the device is low on memory and this element allows it; the
    // stored names are then the replaced ones.
    const bool reduced = knGraphics::IsLowMemory() && m_allowLowMemory;
    m_skeletonFile = reduced ? LowMemoryName(skeletonFile) : skeletonFile;
    m_atlasFile = reduced ? LowMemoryName(atlasFile) : atlasFile;
    m_binary = binary;
    spine::SkeletonCache* cache = spine::SkeletonCache::instance();
    spine::SkeletonDrawable* made = nullptr;
    if (cache != nullptr) {
        auto completion = [this, done](spine::SkeletonDrawable* drawable) {
            OnSkeletonReady(drawable, done);
        };
        made = cache->CreateDrawable(m_skeletonFile, m_atlasFile, binary, completion, extra, m_resourceMT,
                                     scale);
    }
    if (made == nullptr) {
        // A load that could not start still counts as ready, so the readiness check is not held up
        // by it.
        m_ownResourcesReady = true;
        CheckResourceReady();
        return false;
    }
    // A synchronous load has already installed it.
    if (made != m_drawable.get()) m_drawable.reset(made);
    CheckResourceReady();
    return true;
}

void CSkeletonAnimation::OnSkeletonReady(spine::SkeletonDrawable* drawable, const Done& done) {
    if (drawable == nullptr) return;
    if (drawable != m_drawable.get()) m_drawable.reset(drawable);
    const float s = CGuiManager::GetContentScale();
    if (!m_skinName.empty()) drawable->setSkin(m_skinName);
    if (!m_animationName.empty()) drawable->setAnimation(m_animationName, m_loop);
    drawable->timeScale = m_timeScale;
    drawable->premultipliedAlpha = m_pma;
    // An animation scale of 0.5 at a content scale of 2 gives the drawable a scale of 1.
    drawable->setScaleX(m_aniScaleX * s);
    drawable->setScaleY(m_aniScaleY * s);
    // Shared skeleton data may come with either program; choose again only on a difference.
    if (knGraphics* device = knGraphics::GetInstance()) {
        const bool gray = drawable->getPlainProgram() == device->GetDefaultProgramId(knGraphics::kSpriteGray);
        if (gray != m_grayscale) drawable->selectShader(m_grayscale ? kShaderGray : kShaderNormal);
    }
    ApplyColor();
    // The callback gets a fully set up drawable, so what it changes is not overwritten here; the
    // element is reported ready after it returns.
    if (done) done(drawable);
    m_ownResourcesReady = true;
    CheckResourceReady();
}

bool CSkeletonAnimation::SetSkeleton(const std::string& skeletonFile, const std::string& atlasFile,
                                     const Done& done, float scale, const std::string& caller) {
    return InitWithSkeletonFile(skeletonFile, true, atlasFile, scale, done, caller);
}

bool CSkeletonAnimation::SetSkeletonJson(const std::string& skeletonFile, const std::string& atlasFile,
                                         const Done& done, float scale, const std::string& caller) {
    return InitWithSkeletonFile(skeletonFile, false, atlasFile, scale, done, caller);
}

// Unlike SetSkin, this passes on a repeated name too, so the drawable gets the call even if that
// animation is already set.
void CSkeletonAnimation::SetAnimation(const std::string& name, bool loop) {
    m_animationName = name;
    m_loop = loop;
    if (m_drawable) m_drawable->setAnimation(name, loop);
}

void CSkeletonAnimation::SetSkin(const std::string& name) {
    if (name == m_skinName) return;
    m_skinName = name;
    if (m_drawable) m_drawable->setSkin(name);
}

// Pause zeroes the drawable's time scale but leaves m_timeScale alone, and that is the speed
// restored here. A running animation is not touched, and after SetSpeed(0) Play has no speed to
// restore.
void CSkeletonAnimation::Play() {
    if (m_drawable && !(m_drawable->timeScale > 0.0f)) m_drawable->timeScale = m_timeScale;
}

void CSkeletonAnimation::Pause() {
    if (m_drawable && m_drawable->timeScale > 0.0f) m_drawable->timeScale = 0.0f;
}

// Writes the drawable's time scale directly, so a positive speed also resumes a paused animation.
void CSkeletonAnimation::SetSpeed(float speed) {
    m_timeScale = speed;
    if (m_drawable) m_drawable->timeScale = speed;
}

void CSkeletonAnimation::SetLoop(bool loop) {
    m_loop = loop;
    if (m_drawable) m_drawable->setLoop(loop);
}

void CSkeletonAnimation::SetPremultipliedAlpha(bool on) {
    m_pma = on;
    if (m_drawable) m_drawable->premultipliedAlpha = on;
}

void CSkeletonAnimation::Stop() {
    if (m_drawable) m_drawable->stop();
}

void CSkeletonAnimation::Rewind() {
    if (m_drawable) m_drawable->resetToFirstFrame();
}

void CSkeletonAnimation::SetAniScale(float x, float y) {
    m_aniScaleX = x;
    m_aniScaleY = y;
    if (!m_drawable) return;
    const float s = CGuiManager::GetContentScale();
    m_drawable->setScaleX(x * s);
    m_drawable->setScaleY(y * s);
}

void CSkeletonAnimation::SetAniScaleX(float x) {
    m_aniScaleX = x;
    if (m_drawable) m_drawable->setScaleX(x * CGuiManager::GetContentScale());
}

void CSkeletonAnimation::SetAniScaleY(float y) {
    m_aniScaleY = y;
    if (m_drawable) m_drawable->setScaleY(y * CGuiManager::GetContentScale());
}

void CSkeletonAnimation::OnUpdate(float dt) {
    // Culling or suppressed rendering stops the clock even with m_updateWhenInvisible set; that
    // flag lifts just the visibility test below.
    if (!m_drawable || m_culled || m_renderSuppressed) return;
    if (m_updateWhenInvisible || (m_visible && m_parentVisible)) m_drawable->update(dt);
}

void CSkeletonAnimation::OnRender() {
    if (m_culled || !m_drawable) return;
    const float s = CGuiManager::GetContentScale();
    m_drawable->render(m_offsetX * s, m_offsetY * s, m_renderMatrix);
}

// The element's own colour and the final alpha go to the drawable separately. Without a drawable
// this does nothing, which is why OnSkeletonReady calls it again.
void CSkeletonAnimation::ApplyColor() {
    if (!m_drawable) return;
    spine::SkeletonDrawable::Tint tint = TintOf(m_color);
    m_drawable->tint = tint;
    m_drawable->setAlpha(m_finalAlpha);
}
