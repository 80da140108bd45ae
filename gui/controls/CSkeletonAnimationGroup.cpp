/*
 * Shows a grid of members with few skeletons: members share animated instances, each drawn once
 * per frame into its own canvas and then stamped at every member that points to it. Loading a
 * skeleton puts a template instance into the pool; choosing an animation set takes instances from
 * the pool and starts them at staggered times. OnUpdate advances the instances and switches
 * members between them, OnLateUpdate fills the canvases, OnRender places them. Animations and the
 * pool own the instances, while members hold plain pointers that must be reset or reassigned when
 * the instances go.
 */
#include "controls/CSkeletonAnimationGroup.h"

#include "CGuiManager.h"
#include "graphics/knGraphics.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/Animation.h"
#include "spine/runtime/SkeletonData.h"
#include "util/CRandom.h"

namespace {

// The weight is a share within its row, turned into a running percentage when the set is built.
struct SSetEntry {
    const char* name;
    float weight;
};

// The animation sets by row; row 0 has none.
const std::vector<SSetEntry> kAnimationSets[] = {
    {},
    {{"Wait", 0.9f}, {"Wait1", 0.05f}, {"Wait2", 0.05f}},
    {{"Focus", 1.0f}},
    {{"Move", 1.0f}},
    {{"Attack", 0.9f}, {"Attack1", 0.1f}},
};
constexpr int kSetCount = static_cast<int>(sizeof(kAnimationSets) / sizeof(kAnimationSets[0]));

constexpr int kGrayShader = 2;
constexpr int kNormalShader = 1;

// Packs red into the lowest byte and alpha into the highest, the same layout m_color is compared
// in.
uint32_t PackTint(const spine::SkeletonDrawable::Tint& tint) {
    return static_cast<uint32_t>(tint.r) | static_cast<uint32_t>(tint.g) << 8 |
           static_cast<uint32_t>(tint.b) << 16 | static_cast<uint32_t>(tint.a) << 24;
}

}  // namespace

CSkeletonAnimationGroup::SInstance::SInstance() = default;
CSkeletonAnimationGroup::SInstance::~SInstance() = default;

CSkeletonAnimationGroup::~CSkeletonAnimationGroup() {
    *m_alive = false;
    DestroyAll();
}

int CSkeletonAnimationGroup::InstanceCount(float duration) {
    // Rounds the duration up to whole phase steps. Counted in steps, 2.5 becomes just under 3.5
    // and gives 3, while exactly 2 becomes just under 3 and stays at 2 thanks to the tolerance.
    // The answer is at least 1.
    const int n = static_cast<int>(((duration + kPhaseStep) - kPhaseTolerance) / kPhaseStep);
    return n > 1 ? n : 1;
}

void CSkeletonAnimationGroup::DestroyAll() {
    m_pool.clear();
    m_animations.clear();
    // Members point straight at the instances freed above, so their pointers are cleared too. The
    // members themselves stay.
    for (SMember& member : m_members) member.instance = nullptr;
}

void CSkeletonAnimationGroup::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_pma = node.GetAttrBool("pma", false);
    m_timeScale = node.GetAttrFloat("timescale", 1.0f);
    m_grayscale = node.GetAttrBool("grayscale", false);
    const float scale = node.GetAttrFloat("ani_scale", 1.0f);
    // A common scale other than 1 wins over the two axis scales; they are read only when it is 1
    // or absent.
    if (scale == 1.0f) {
        m_aniScaleX = node.GetAttrFloat("ani_scalex", 1.0f);
        m_aniScaleY = node.GetAttrFloat("ani_scaley", 1.0f);
    } else {
        m_aniScaleX = m_aniScaleY = scale;
    }
    m_offsetX = node.GetAttrFloat("offsetx", 0.0f);
    m_offsetY = node.GetAttrFloat("offsety", 0.0f);
    const std::string atlas = node.GetAttrString("atlas", "");
    const std::string skeleton = node.GetAttrString("skeleton", "");
    m_skinName = node.GetAttrString("skin", "");
    const size_t dot = skeleton.rfind('.');
    // The extension picks the loader: "json" goes to the text loader, any other to the binary one.
    // A name without a dot loads nothing.
    if (dot != std::string::npos) {
        if (skeleton.substr(dot + 1) == "json") {
            SetSkeletonJson(skeleton, atlas, nullptr, "", 1.0f);
        } else {
            SetSkeleton(skeleton, atlas, nullptr, "", 1.0f);
        }
    }
    // If the skeleton is not loaded yet, this only records the row, and OnSkeletonLoaded builds
    // the set.
    SetAnimationSet(1);
    m_members.clear();
    m_members.reserve(kRows * kColumns);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // Row 1, column 2 lies two pitches right and one pitch down from the first member.
            m_members.push_back({nullptr, kPitch * static_cast<float>(c) + kFirstOffset,
                                 kPitch * static_cast<float>(r) + kFirstOffset, 0.0f});
        }
    }
}

bool CSkeletonAnimationGroup::InitWithSkeletonFile(const std::string& skeletonFile, bool binary,
                                                   const std::string& atlasFile, float scale,
                                                   const Done& done, const std::string& name) {
    // The file names, format and scale are kept because SetupInstance makes further drawables from
    // them long after this call.
    m_skeletonFile = skeletonFile;
    m_atlasFile = atlasFile;
    m_binarySkeleton = binary;
    m_loadScale = scale;
    DestroyAll();
    m_ownResourcesReady = false;
    m_pool.push_back(std::make_unique<SInstance>());
    // The instance lives on the heap, so this pointer does not change when its owner moves from
    // the pool into an animation.
    SInstance* templ = m_pool.back().get();
    m_skeletonLoaded = false;
    spine::SkeletonCache* cache = spine::SkeletonCache::instance();
    spine::SkeletonDrawable* drawable = nullptr;
    if (cache != nullptr) {
        std::weak_ptr<bool> alive = m_alive;
        drawable = cache->CreateDrawable(
            skeletonFile, atlasFile, binary,
            [this, alive, templ, done](spine::SkeletonDrawable* loaded) {
                // The weak pointer expires with the group, so an answer that arrives later does
                // not touch it.
                if (alive.expired()) return;
                // The template may be the answer being made: keep it when it is.
                if (templ->drawable.get() != loaded) templ->drawable.reset(loaded);
                OnSkeletonLoaded(loaded);
                if (done) done(loaded);
                SetOwnResourcesReady(true);
            },
            name, true, scale);
    }
    if (drawable != nullptr) {
        // The callback may have stored this drawable already, and a reset with the pointer already
        // held would delete it.
        if (templ->drawable.get() != drawable) templ->drawable.reset(drawable);
        CheckResourceReady();
        return true;
    }
    // Ready means that no load is pending, not that it worked: it is set here after a failure, and
    // in the callback for a null answer too.
    SetOwnResourcesReady(true);
    return false;
}

void CSkeletonAnimationGroup::OnSkeletonLoaded(spine::SkeletonDrawable* drawable) {
    if (drawable == nullptr) return;
    if (!m_skinName.empty()) drawable->setSkin(m_skinName);
    m_skeletonLoaded = true;
    const float scale = CGuiManager::GetContentScale();
    drawable->timeScale = m_timeScale;
    drawable->setScaleX(m_aniScaleX * scale);
    drawable->setScaleY(m_aniScaleY * scale);
    drawable->tint.a = static_cast<uint8_t>(static_cast<int>(m_finalAlpha * 255.0f));
    if (m_grayscale) drawable->selectShader(kGrayShader);
    if (PackTint(drawable->tint) != m_color) CElement::SetColor(m_color);
    if (m_animationSet != 0) {
        const int32_t row = m_animationSet;
        // SetAnimationSet returns at once for the row it already has, so the row is cleared first
        // to make it build the instances it could not build before loading.
        m_animationSet = 0;
        SetAnimationSet(row);
    }
}

// The front of the pool is used first, so the template goes to the first animation. A pooled
// instance keeps its drawable, canvas and image; an empty pool yields a blank one that
// SetupInstance fills.
std::unique_ptr<CSkeletonAnimationGroup::SInstance> CSkeletonAnimationGroup::TakeInstance() {
    if (m_pool.empty()) return std::make_unique<SInstance>();
    std::unique_ptr<SInstance> instance = std::move(m_pool.front());
    m_pool.pop_front();
    return instance;
}

void CSkeletonAnimationGroup::SetupInstance(SInstance& instance, const std::string& name, float time) {
    if (!instance.drawable) {
        if (spine::SkeletonCache* cache = spine::SkeletonCache::instance()) {
            instance.drawable.reset(cache->CreateDrawable(m_skeletonFile, m_atlasFile, m_binarySkeleton,
                                                          nullptr, "", false, m_loadScale));
        }
        // A failed creation leaves the instance in place without a drawable, which is why the
        // loops over instances test for one.
        if (!instance.drawable) return;
    }
    spine::SkeletonDrawable& drawable = *instance.drawable;
    drawable.setAnimationWithTimeScale(name, true, 1.0f);
    // -1 marks an animation the skeleton does not have; the caller then keeps the default
    // duration.
    instance.animationDuration = -1.0f;
    if (const spine::SpinSkeletonData* data = drawable.getSkeletonData()) {
        if (data->skeletonData) {
            if (const spine::Animation* animation = data->skeletonData->FindAnimation(name))
                instance.animationDuration = animation->GetDuration();
        }
    }
    instance.time = time;
    // One update by the start time moves the fresh animation to its phase, so instance k begins k
    // steps in.
    drawable.update(time);
    drawable.setSkin(m_skinName);
    const float scale = CGuiManager::GetContentScale();
    drawable.timeScale = m_timeScale;
    drawable.setScaleX(m_aniScaleX * scale);
    drawable.setScaleY(m_aniScaleY * scale);
    drawable.tint.a = static_cast<uint8_t>(static_cast<int>(m_finalAlpha * 255.0f));
    // A pooled instance may still carry the shader of an earlier setting; gray records which one
    // it has, so the shader is switched only on a difference.
    if (m_grayscale != instance.gray) {
        drawable.selectShader(m_grayscale ? kGrayShader : kNormalShader);
        instance.gray = m_grayscale;
    }
    if (PackTint(drawable.tint) != m_color) {
        // The reverse of PackTint: 0x80FF0000 gives alpha 128, blue 255, and no green or red.
        drawable.tint = {static_cast<uint8_t>(m_color & 0xFF), static_cast<uint8_t>(m_color >> 8 & 0xFF),
                         static_cast<uint8_t>(m_color >> 16 & 0xFF), static_cast<uint8_t>(m_color >> 24)};
    }
}

void CSkeletonAnimationGroup::SetAnimationSet(int32_t row) {
    if (row == m_animationSet) return;
    m_animationSet = row;
    if (!m_skeletonLoaded) return;
    // The old instances return to the pool with their canvases for the new set to reuse. Members
    // still point at them until they are reassigned below.
    for (auto& animation : m_animations)
        for (auto& instance : animation->instances) m_pool.push_back(std::move(instance));
    m_animations.clear();
    // Row 0 and rows outside the table leave no animations, so the members lose their instances
    // and nothing is drawn.
    if (row >= 0 && row < kSetCount) {
        for (const SSetEntry& entry : kAnimationSets[row]) {
            auto animation = std::make_unique<SAnimation>();
            animation->name = entry.name;
            animation->weight = entry.weight;
            animation->instances.push_back(TakeInstance());
            SInstance& first = *animation->instances.front();
            SetupInstance(first, entry.name, 0.0f);
            if (first.animationDuration >= 0.0f) animation->duration = first.animationDuration;
            const int n =
                static_cast<int>(((animation->duration + kPhaseStep) - kPhaseTolerance) / kPhaseStep);
            // The first instance exists already, so the loop adds those for phases 1 to n - 1.
            for (int k = 1; k < n; ++k) {
                animation->instances.push_back(TakeInstance());
                SetupInstance(*animation->instances.back(), entry.name, static_cast<float>(k) * kPhaseStep);
            }
            m_animations.push_back(std::move(animation));
        }
    }
    if (m_animations.empty()) {
        for (SMember& member : m_members) member.instance = nullptr;
        return;
    }
    if (m_animations.size() == 1) {
        SAnimation& only = *m_animations.front();
        // With one animation every member shares the first instance, so all of them move in step.
        for (SMember& member : m_members) {
            member.instance = only.instances.front().get();
            member.timer = only.duration - member.instance->time;
        }
        return;
    }
    float total = 0.0f;
    for (const auto& animation : m_animations) total += animation->weight;
    float running = 0.0f;
    for (auto& animation : m_animations) {
        running += animation->weight;
        // From here on the weight is an upper bound, not a share: 0.9, 0.05 and 0.05 become about
        // 90, 95 and 100.
        animation->weight = total > 0.0f ? running * 100.0f / total : 0.0f;
    }
    for (SMember& member : m_members) {
        const float r = static_cast<float>(RandBelow(100));
        for (auto& animation : m_animations) {
            // The first bound above the draw wins: with 90, 95 and 100, a draw of 93 skips the
            // first and takes the second animation.
            if (animation->weight > r) {
                member.instance = animation->instances.front().get();
                member.timer = animation->duration - member.instance->time;
                break;
            }
        }
    }
}

CSkeletonAnimationGroup::SInstance* CSkeletonAnimationGroup::AcquireInstance(SAnimation& animation) {
    for (auto& instance : animation.instances) {
        // An instance less than one phase step into its animation is shared, so members that start
        // close together cost one skeleton. Otherwise another instance is started at 0 and stays
        // with the animation until the set changes.
        if (instance->time < kPhaseStep) return instance.get();
    }
    animation.instances.push_back(TakeInstance());
    SInstance* instance = animation.instances.back().get();
    SetupInstance(*instance, animation.name, 0.0f);
    return instance;
}

const CSkeletonAnimationGroup::SAnimation* CSkeletonAnimationGroup::AnimationOf(const SMember& member) const {
    for (const auto& animation : m_animations)
        for (const auto& instance : animation->instances)
            if (instance.get() == member.instance) return animation.get();
    return nullptr;
}

void CSkeletonAnimationGroup::OnUpdate(float dt) {
    CElement::OnUpdate(dt);
    if (!IsRunning()) return;
    ForEachInstance([dt](SInstance& instance) {
        instance.time += dt;
        if (instance.drawable) {
            instance.drawable->update(dt);
            // The drawable has a time scale of its own, so its clock replaces the plain sum.
            instance.time = instance.drawable->getAnimationTime();
        }
    });
    // Only row 1 with at least two animations moves members about; in other sets they keep the
    // instance they were given.
    if (m_animations.size() < 2 || m_animationSet != 1) return;
    const int count = static_cast<int>(m_animations.size());
    for (SMember& member : m_members) {
        // The timer's sign is the state. Above 0 it is the playing time left, and when it runs out
        // the member returns to the first animation with a negative rest. A rest of 4 is stored as
        // -4 and counts up; on passing 0 a variant starts.
        if (member.timer > 0.0f) {
            member.timer -= dt;
            if (member.timer <= 0.0f) {
                member.instance = AcquireInstance(*m_animations[0]);
                member.timer = -static_cast<float>(RandRange(kShortestRest, kLongestRest));
            }
        } else {
            member.timer += dt;
            if (member.timer > 0.0f) {
                // Index 0 is the resting animation and is left out: with three animations the draw
                // gives 1 or 2.
                const int variant = count == 2 ? 1 : 1 + RandBelow(count - 1);
                SAnimation& animation = *m_animations[static_cast<size_t>(variant)];
                member.instance = AcquireInstance(animation);
                // A shared instance may have started already, so only the remainder of its
                // animation is counted.
                member.timer = animation.duration - member.instance->time;
            }
        }
    }
}

void CSkeletonAnimationGroup::OnLateUpdate(float dt) {
    CElement::OnLateUpdate(dt);
    if (!IsRunning()) return;
    const float scale = CGuiManager::GetContentScale();
    const float pixelW = m_pixelSize.x + m_canvasExtraWidth;
    const float pixelH = m_pixelSize.y + m_canvasExtraHeight;
    const float w = pixelW / scale;
    const float h = pixelH / scale;
    // Sides are compared in layout units, after the content scale is divided out; a smaller group
    // gets no canvas.
    if (w < kMinSide || h < kMinSide) return;
    if (!m_cameraMade) {
        m_canvasCamera.SetOrtho(0.0f, pixelW, pixelH, 0.0f, -1.0f, 1.0f);
        m_cameraMade = true;
    }
    knGraphics* device = knGraphics::GetInstance();
    knMtx32 centre;
    // Moves the skeleton's origin to the middle of the canvas, so the offsets count from there.
    centre.tx = pixelW * 0.5f;
    centre.ty = pixelH * 0.5f;
    for (auto& animation : m_animations) {
        for (auto& instance : animation->instances) {
            if (!instance->drawable) continue;
            // The canvas belongs to the instance, so the cost grows with instances and not with
            // members. If one cannot be made the pass ends, and the next frame tries again.
            if (!instance->renderTexture) {
                instance->renderTexture = device->CreateRenderTexture(
                    static_cast<int>(w), static_cast<int>(h), 1, 1.0f / scale, 1.0f / scale);
                if (!instance->renderTexture || instance->renderTexture->GetTexture() == nullptr) {
                    instance->renderTexture.reset();
                    return;
                }
                knTexture* texture = instance->renderTexture->GetTexture();
                texture->SetFilter(1);
                instance->image = std::make_unique<knImage>(
                    texture, scale, 0.0f, 0.0f, static_cast<float>(texture->GetLogicalWidth()),
                    static_cast<float>(texture->GetLogicalHeight()), 0.0f, 0.0f);
                // The new image has no opacity from the group yet, so the current alpha is pushed
                // to it here.
                ApplyColor();
                instance->image->SetBlendMode(2);
                instance->image->SetFlip(false, true, false);
            }
            instance->renderTexture->Begin();
            device->SetCamera(&m_canvasCamera);
            instance->drawable->render(m_offsetX * scale, m_offsetY * scale, centre);
            instance->renderTexture->End();
        }
    }
}

void CSkeletonAnimationGroup::OnRender() {
    if (!IsRunning()) return;
    // The extra canvas size is split between both sides: 40 more width moves the left edge 20 left
    // and the right edge 20 right. The cast drops the fraction towards zero, so 10.7 becomes 10.
    const float left = static_cast<float>(static_cast<int>(m_localRect.left - m_canvasExtraWidth * 0.5f));
    const float top = static_cast<float>(static_cast<int>(m_localRect.top - m_canvasExtraHeight * 0.5f));
    const float right = static_cast<float>(static_cast<int>(m_localRect.right + m_canvasExtraWidth * 0.5f));
    const float bottom =
        static_cast<float>(static_cast<int>(m_localRect.bottom + m_canvasExtraHeight * 0.5f));
    for (const SMember& member : m_members) {
        if (member.instance == nullptr || !member.instance->image) continue;
        // Each member shifts the same group-sized rectangle by its own grid offset, so canvases of
        // neighbours may overlap.
        member.instance->image->RenderByUI_YFlip(member.x + left, member.y + top, member.x + right,
                                                 member.y + bottom, m_renderMatrix);
    }
}

void CSkeletonAnimationGroup::ApplyColor() {
    // Drawable and image get the same rounded value: an alpha of 0.5 becomes 127, which is about
    // 0.498 for the image.
    const uint8_t alpha = static_cast<uint8_t>(static_cast<int>(m_finalAlpha * 255.0f));
    ForEachInstance([alpha](SInstance& instance) {
        if (instance.drawable) instance.drawable->tint.a = alpha;
        if (instance.image) instance.image->SetAlpha(static_cast<float>(alpha) / 255.0f, -1);
    });
}

void CSkeletonAnimationGroup::SetGrayscale(bool gray) {
    // The flag is kept for instances set up later; gray is noted per instance so that
    // SetupInstance does not switch the shader again.
    m_grayscale = gray;
    ForEachInstance([gray](SInstance& instance) {
        if (!instance.drawable) return;
        instance.drawable->selectShader(gray ? kGrayShader : kNormalShader);
        instance.gray = gray;
    });
}

void CSkeletonAnimationGroup::SetAniScale(float x, float y) {
    m_aniScaleX = x;
    m_aniScaleY = y;
    // The stored factors are free of the content scale, which is multiplied in here as it is in
    // SetupInstance.
    const float scale = CGuiManager::GetContentScale();
    ForEachInstance([x, y, scale](SInstance& instance) {
        if (!instance.drawable) return;
        instance.drawable->setScaleX(x * scale);
        instance.drawable->setScaleY(y * scale);
    });
}

// Passes the stored factor of the other axis along, so that axis keeps its scale.
void CSkeletonAnimationGroup::SetAniScaleX(float x) { SetAniScale(x, m_aniScaleY); }

void CSkeletonAnimationGroup::SetAniScaleY(float y) { SetAniScale(m_aniScaleX, y); }
