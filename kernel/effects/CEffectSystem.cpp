/*
 * Runs named post effects as chains of render targets, one chain for each stage. The effect map
 * owns the effects, while the sorted list and the per-stage results hold plain pointers into it,
 * so Exit clears those pointers before the effects themselves. In a frame UpdateChainScales comes
 * first, since Begin sizes the targets from those scales; the ground, world and frame passes then
 * each record the effect that holds their result, for DrawStageResult to draw.
 */
#include "effects/CEffectSystem.h"

#include <algorithm>
#include <cmath>

#include "CKernel.h"
#include "effects/EffectWithTwoTex.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knGraphics.h"
#include "ports/IBattleView.h"
#include "ports/ICameraEntity.h"
#include "weather/CWeatherSystem.h"

namespace {

// Process-wide, so one call reaches every system object. It stops the chain scales and the ground
// and world passes, while the map quad and the frame pass carry on.
bool g_suppressed = false;
bool g_groundPass = false;

struct SEffectRow {
    const char* name;
    float scale;
    int stage;
    int order;
    bool needsHighDetail;
};

// The effects every game has; all start switched off.
constexpr SEffectRow kInitialEffects[] = {
    {"effect_sepia", 1.0f, CEffectSystem::kStageWorld, 999999, true},
    {"effect_sharpen_hsl", 1.0f, CEffectSystem::kStageFrame, 1000000, true},
    {"normal_draw", 0.75f, CEffectSystem::kStageGround, 1000000, true},
};

constexpr const char* kScreenUniform = "u_Effect_Screen_X";
constexpr const char* kFirstGroundLayer = "MapGroundLayer";
constexpr const char* kEndGroundLayer = "MapTerrainEffectLayer";
constexpr float kGroundUnits = 1024.0f;
constexpr float kProjectionScale = 0.2f;

}  // namespace

CEffectSystem::~CEffectSystem() = default;

bool CEffectSystem::Init(CKernel* /*kernel*/) {
    // None of these is enabled, so no program or render target is made here; that waits until an
    // effect is switched on.
    for (const SEffectRow& row : kInitialEffects) {
        const bool off = false;
        AddEffect(row.name, row.scale, off, row.stage, row.needsHighDetail, off, row.order);
    }
    knGlobalUniforms::GetInstance().Get(kScreenUniform).type = knGlobalUniform::kVec2;
    const knGraphics* device = knGraphics::GetInstance();
    // UpdateMapQuad rewrites only texture coordinates, so the vertex positions come from this
    // fill.
    m_quads.Fill(static_cast<float>(device->GetLogicalWidth()),
                 static_cast<float>(device->GetLogicalHeight()));
    return true;
}

bool CEffectSystem::Exit(CKernel* /*kernel*/) {
    std::fill(std::begin(m_last), std::end(m_last), nullptr);
    m_list.clear();
    m_effects.clear();
    return true;
}

// The name must still be free: with a taken one emplace would keep the old effect and drop the new
// one, leaving `made` dangling. Both callers check the map first.
bool CEffectSystem::Insert(const std::string& name, std::unique_ptr<EffectBase> effect) {
    EffectBase* made = effect.get();
    m_effects.emplace(name, std::move(effect));
    RegisterEffect(made, made->GetOrder());
    return true;
}

bool CEffectSystem::AddEffect(const std::string& name, const float& scale, const bool& enabled,
                              const int& stage, const bool& needsHighDetail, const bool& projected,
                              const int& order) {
    if (m_effects.count(name) > 0) return false;
    return Insert(
        name, std::make_unique<EffectBase>(name, scale, enabled, stage, needsHighDetail, projected, order));
}

bool CEffectSystem::AddEffectWithTwoTex(const std::string& name, knTexture* second, const float& scale,
                                        const bool& enabled, const int& stage, const bool& needsHighDetail,
                                        const bool& projected, const int& order) {
    if (m_effects.count(name) > 0) return false;
    return Insert(name, std::make_unique<EffectWithTwoTex>(name, second, scale, enabled, stage,
                                                           needsHighDetail, projected, order));
}

// Order 0 sorts before effect_sepia at 999999. Passes walk the list backwards, so the new effect
// draws sepia's output when both are usable.
bool CEffectSystem::AddEffect(const std::string& name, bool enabled) {
    const float scale = 1.0f;
    const int stage = kStageWorld;
    const bool off = false;
    const int order = 0;
    return AddEffect(name, scale, enabled, stage, off, off, order);
}

EffectBase* CEffectSystem::FindEffect(const std::string& name) const {
    const auto found = m_effects.find(name);
    return found != m_effects.end() ? found->second.get() : nullptr;
}

void CEffectSystem::SetEffectEnabled(const std::string& name, bool enabled) {
    if (EffectBase* effect = FindEffect(name)) effect->SetEnabled(enabled);
}

bool CEffectSystem::IsEffectEnabled(const std::string& name) const {
    const EffectBase* effect = FindEffect(name);
    return effect != nullptr && effect->IsEnabled();
}

void CEffectSystem::RegisterEffect(EffectBase* effect, const int& order) {
    if (effect == nullptr) return;
    const auto same = std::find_if(m_list.begin(), m_list.end(),
                                   [effect](const SListEntry& entry) { return entry.effect == effect; });
    if (same != m_list.end()) {
        if (same->order == order) return;
        m_list.erase(same);
    }
    effect->SetOrder(order);
    // The first larger order marks the spot: a new 0 added to orders 0, 0, 999999 lands at index
    // 2. In the backward walk of a pass it then runs before the two older ones.
    const auto after = std::find_if(m_list.begin(), m_list.end(),
                                    [order](const SListEntry& entry) { return entry.order > order; });
    m_list.insert(after, {effect, order});
}

bool CEffectSystem::IsUsable(const EffectBase& effect) const {
    if (!effect.IsEnabled()) return false;
    return !effect.NeedsHighDetail() || (m_kernel != nullptr && m_kernel->GetDetailLevel() > 1);
}

// Corners 0 and 3 belong to the left and right end of the quad's y = 0 edge, corners 1 and 2 to
// those of the opposite edge. Without a camera the previous coordinates and uniform stay.
void CEffectSystem::UpdateMapQuad() {
    auto* camera = dynamic_cast<ICameraEntity*>(m_kernel != nullptr ? m_kernel->GetCamera() : nullptr);
    if (camera == nullptr) return;
    camera->ApplyCamera(0);
    float a, b, c, d, e, f, g, h;
    camera->GetCorner(0, a, b);
    camera->GetCorner(1, e, f);
    camera->GetCorner(2, g, h);
    camera->GetCorner(3, c, d);

    const float minX = std::min({a, c, e, g}) / kGroundUnits;
    const float maxX = std::max({a, c, e, g}) / kGroundUnits;
    const float minY = std::min({b, d, f, h}) / kGroundUnits;
    const float maxY = std::max({b, d, f, h}) / kGroundUnits;
    const float uv[SEffectQuads::kVertices][2] = {{maxX, minY}, {minX, minY}, {maxX, maxY},
                                                  {minX, minY}, {minX, maxY}, {maxX, maxY}};
    for (int i = 0; i < SEffectQuads::kVertices; ++i) {
        m_quads.ground[i * 5 + 3] = uv[i][0];
        m_quads.ground[i * 5 + 4] = uv[i][1];
    }

    // A camera whose corners 0 and 3 share x would divide by zero: such a
    // view is taken as parallel (r = 1).
    const float r = c != a ? (g - e) / (c - a) : 1.0f;
    // With a = 0, c = 2000, e = 500 and g = 1500, r is 1000 / 2000 = 0.5. The lines through the
    // two sides meet at x = 500 / (1 - 0.5) = 1000, which the scaled form gives as 100 / 0.5 =
    // 200. Near r = 1 the sides are almost parallel, so the plain offset is kept and a division by
    // nearly zero avoided.
    float second = (e - a) * kProjectionScale;
    if (!(r > 0.999f && r < 1.001f)) second /= 1.0f - r;
    knGlobalUniforms::GetInstance().Set(kScreenUniform, knGlobalUniform::kVec2, a * kProjectionScale, second);

    const float width = (c - a) * kProjectionScale;
    const float stq[SEffectQuads::kVertices][3] = {
        {width, d * kProjectionScale, 1.0f}, {0.0f, b * kProjectionScale, 1.0f},
        {width, h * kProjectionScale, r},    {0.0f, b * kProjectionScale, 1.0f},
        {0.0f, f * kProjectionScale, r},     {width, h * kProjectionScale, r},
    };
    for (int i = 0; i < SEffectQuads::kVertices; ++i) {
        for (int k = 0; k < 3; ++k) m_quads.projected[i * 8 + 5 + k] = stq[i][k];
    }
}

void CEffectSystem::UpdateChainScales() {
    // The kernel's frame has no step of its own for the map quad: it is
    // brought up to date here, first, as the frame order wants it.
    const IBattleView* battle = IBattleView::GetCurrent();
    if (battle != nullptr && battle->HasBattleModel()) UpdateMapQuad();
    if (g_suppressed) return;
    // The product runs through all three stages without a reset: usable scales of 0.5 in the frame
    // stage, 1 in the world and 0.75 in the ground become 0.5, 0.5 and 0.375. An effect that is
    // not usable leaves the product alone and keeps its old chain scale.
    float x = 1.0f;
    const auto chain = [this, &x](SListEntry& entry, int stage) {
        if (entry.effect->GetStage() != stage || !IsUsable(*entry.effect)) return;
        x *= entry.effect->GetScale();
        entry.effect->SetChainScale(x);
    };
    for (SListEntry& entry : m_list) chain(entry, kStageFrame);
    for (auto it = m_list.rbegin(); it != m_list.rend(); ++it) chain(*it, kStageWorld);
    for (auto it = m_list.rbegin(); it != m_list.rend(); ++it) chain(*it, kStageGround);
}

// Walks from the highest order down. The first usable effect captures the stage's content, and
// each later one captures its predecessor's target drawn through the predecessor's program. The
// last effect's own program has therefore not run when the pass ends; DrawStageResult applies it.
template <class Content>
void CEffectSystem::RenderPass(int stage, Content content) {
    EffectBase* previous = nullptr;
    for (auto it = m_list.rbegin(); it != m_list.rend(); ++it) {
        EffectBase* effect = it->effect;
        if (effect->GetStage() != stage || !IsUsable(*effect)) continue;
        effect->Begin();
        if (previous != nullptr) {
            knGraphics::GetInstance()->SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
            previous->Render(m_quads);
        } else {
            content();
        }
        effect->End();
        previous = effect;
        // Overwritten on every turn, so it ends at the last effect of the chain; with no usable
        // effect it stays at the null set before the pass.
        m_last[stage] = effect;
    }
}

void CEffectSystem::RenderGroundPass() {
    // Cleared before the early return, so a frame without a map or with effects suppressed does
    // not show an earlier frame's result.
    m_last[kStageGround] = nullptr;
    const IBattleView* battle = IBattleView::GetCurrent();
    std::vector<IBattleView::SLayer> layers;
    if (battle == nullptr || !battle->GetMapLayers(layers) || g_suppressed) return;
    RenderPass(kStageGround, [this] { DrawGroundContent(); });
}

void CEffectSystem::RenderWorldPass() {
    m_last[kStageWorld] = nullptr;
    if (g_suppressed) return;
    RenderPass(kStageWorld, [this] { DrawWorldContent(); });
}

void CEffectSystem::RenderFramePass() {
    m_last[kStageFrame] = nullptr;
    RenderPass(kStageFrame, [this] { DrawFrameContent(); });
}

void CEffectSystem::DrawGroundContent() {
    const IBattleView* battle = IBattleView::GetCurrent();
    std::vector<IBattleView::SLayer> layers;
    if (battle == nullptr || !battle->GetMapLayers(layers)) return;
    const auto first = std::find_if(layers.begin(), layers.end(), [](const IBattleView::SLayer& layer) {
        return layer.name == kFirstGroundLayer;
    });
    g_groundPass = true;
    // For the layers X, MapGroundLayer, Y, MapTerrainEffectLayer this renders MapGroundLayer and
    // Y. Without the first layer nothing is drawn, and without the end layer the loop runs to the
    // end of the list.
    for (auto it = first; it != layers.end() && it->name != kEndGroundLayer; ++it) {
        if (it->layer != nullptr) it->layer->RenderTree(m_kernel);
    }
    g_groundPass = false;
}

void CEffectSystem::DrawWorldContent() {
    if (m_kernel == nullptr) return;
    m_kernel->RenderEntities();
    if (CWeatherSystem* weather = m_kernel->GetWeatherSystem()) weather->Draw(m_kernel);
}

void CEffectSystem::DrawFrameContent() {
    if (m_kernel != nullptr) m_kernel->RenderFrameContent();
}

// The pointer holds until the stage's next pass clears it or Exit destroys the effect. A stage out
// of range reads as one without a result.
EffectBase* CEffectSystem::GetStageResult(int stage) const {
    return stage >= 0 && stage < kStageCount ? m_last[stage] : nullptr;
}

bool CEffectSystem::DrawStageResult(int stage) {
    EffectBase* result = GetStageResult(stage);
    if (result == nullptr) return false;
    result->Render(m_quads);
    return true;
}

void CEffectSystem::SetEffectsSuppressed(bool suppressed) { g_suppressed = suppressed; }

bool CEffectSystem::AreEffectsSuppressed() { return g_suppressed; }

bool CEffectSystem::IsGroundPassActive() { return g_groundPass; }
