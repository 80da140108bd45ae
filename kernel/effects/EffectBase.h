#pragma once

#include <memory>
#include <string>

#include "effects/vEffectCB.h"

class knRenderTexture;

// The five quads the effects and the weather draw with, in one block.
// Vertices are (x, y, z, u, v), the projected ones add (s, t, q).
struct SEffectQuads {
    static constexpr int kVertices = 6;
    float unit[kVertices * 5] = {};
    float screen[kVertices * 5] = {};
    // The screen quad with v turned over: a render target's image upright.
    float flipped[kVertices * 5] = {};
    float projected[kVertices * 8] = {};
    // The screen quad with u, v over the ground under the map camera / 1024.
    float ground[kVertices * 5] = {};

    // Fills the unit, screen, flipped and projected quads for the logical size.
    void Fill(float width, float height);
};

// One full-screen effect: its stage's content is drawn into its own render
// target, which is then drawn through the program of the effect's name.
class EffectBase : public vEffectCB {
protected:
    // Its own factor (1 or less), and the product with the effects before
    // it in its stage's chain, set every frame.
    float m_scale = 1.0f;
    float m_chainScale = 1.0f;
    bool m_enabled = false;
    // Runs only above detail level 1.
    bool m_needsHighDetail = false;
    int m_order = 0;
    int m_stage = 0;
    std::string m_name;
    int m_program = 0;
    // The scale at which the current target was made.
    float m_targetScale = 1.0f;
    std::unique_ptr<knRenderTexture> m_target;
    bool m_active = false;
    // Drawn with the projected quad (32-byte vertices).
    bool m_projected = false;
    // The program and the target are made when the effect is first switched
    // on (or drawn), not before.
    bool m_built = false;

    // The target at the given scale of the view.
    void MakeTarget(float scale);
    void Build();

public:
    EffectBase(const std::string& name, float scale, bool enabled, int stage, bool needsHighDetail,
               bool projected, int order);
    ~EffectBase() override;

    // Remakes the target when the chain scale moved by more than 0.01, then
    // draws into it with the screen's blend table.
    virtual void Begin();
    virtual void End();
    // Draws the target through the effect's program.
    virtual void Render(const SEffectQuads& quads);
    virtual void BindExtraTextures();

    const std::string& GetName() const { return m_name; }
    float GetScale() const { return m_scale; }
    float GetChainScale() const { return m_chainScale; }
    void SetChainScale(float scale) { m_chainScale = scale; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool NeedsHighDetail() const { return m_needsHighDetail; }
    int GetOrder() const { return m_order; }
    void SetOrder(int order) { m_order = order; }
    int GetStage() const { return m_stage; }
    int GetProgram() const { return m_program; }
    bool IsProjected() const { return m_projected; }
    bool IsActive() const { return m_active; }
    // Null until the effect is first switched on.
    knRenderTexture* GetTarget() const { return m_target.get(); }
    float GetTargetScale() const { return m_targetScale; }
};
