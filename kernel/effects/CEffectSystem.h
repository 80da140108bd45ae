#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IEntity.h"
#include "effects/EffectBase.h"

class knTexture;

// The system "EffectSystem": full-screen post effects in three stages, each
// with its own content: stage 2 the map's ground layers, stage 1 the world
// (the systems' trees and the weather), stage 0 the whole frame. Each
// usable effect of a stage draws the stage's content, or the result of the
// effect before it in the chain, into its render target; the last one of
// the chain holds the stage's result, which is drawn in place of the
// content. Main thread only.
class CEffectSystem : public IEntity {
public:
    enum EStage { kStageFrame = 0, kStageWorld = 1, kStageGround = 2, kStageCount = 3 };

    struct SListEntry {
        EffectBase* effect = nullptr;
        int order = 0;
    };

private:
    SEffectQuads m_quads;
    // The stage's result: the last effect of its chain this frame, or null.
    EffectBase* m_last[kStageCount] = {};
    std::map<std::string, std::unique_ptr<EffectBase>> m_effects;
    // Sorted by order, ascending.
    std::vector<SListEntry> m_list;

    // Enabled, and either without the high-detail need or above detail 1.
    bool IsUsable(const EffectBase& effect) const;
    // The chain of one stage; `content` draws the stage's own content.
    template <class Content>
    void RenderPass(int stage, Content content);
    void DrawGroundContent();
    void DrawWorldContent();
    void DrawFrameContent();
    bool Insert(const std::string& name, std::unique_ptr<EffectBase> effect);

public:
    CEffectSystem() = default;
    ~CEffectSystem() override;

    // Makes "effect_sepia", "effect_sharpen_hsl" and "normal_draw" (all off)
    // and the quads for the logical size.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // A new effect under the name; false (nothing changes) when the name exists.
    bool AddEffect(const std::string& name, const float& scale, const bool& enabled, const int& stage,
                   const bool& needsHighDetail, const bool& projected, const int& order);
    bool AddEffectWithTwoTex(const std::string& name, knTexture* second, const float& scale,
                             const bool& enabled, const int& stage, const bool& needsHighDetail,
                             const bool& projected, const int& order);
    // A full-size world effect (stage 1, order 0) of the name; false when it exists.
    bool AddEffect(const std::string& name, bool enabled);
    EffectBase* FindEffect(const std::string& name) const;
    bool HasEffect(const std::string& name) const { return FindEffect(name) != nullptr; }
    // Switches an existing effect; unknown names change nothing.
    void SetEffectEnabled(const std::string& name, bool enabled);
    bool IsEffectEnabled(const std::string& name) const;

    // Places the effect in the list by its order (after equal orders); the
    // same effect at the same order changes nothing, at another it moves.
    void RegisterEffect(EffectBase* effect, const int& order);
    const std::vector<SListEntry>& GetEffectList() const { return m_list; }

    // The frame's steps, in this order, at the end of the kernel's update.
    // The first also runs UpdateMapQuad while a battle with a model runs.
    void UpdateMapQuad();
    void UpdateChainScales();
    void RenderGroundPass();
    void RenderWorldPass();
    void RenderFramePass();

    // The last effect of the stage this frame (null: draw the content plainly).
    EffectBase* GetStageResult(int stage) const;
    // Draws the stage's result; false when the stage has none.
    bool DrawStageResult(int stage);
    const SEffectQuads& GetQuads() const { return m_quads; }

    // Raised by the battle map while it shows its zoomed-out strategic view:
    // the ground and world passes and the weather do nothing.
    static void SetEffectsSuppressed(bool suppressed);
    static bool AreEffectsSuppressed();
    // On while the ground pass draws the ground layers (they then draw
    // themselves rather than the stage-2 result).
    static bool IsGroundPassActive();
};
