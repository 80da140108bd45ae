/*
 * Floats numbers up the screen while they fade, and drives the shared particle manager. AddMotion
 * takes a node from the free list and puts it on the live one, OnUpdate steps each live node and
 * hands finished ones back, and Render draws the live ones through a single text object. The lists
 * exist from Init to Exit; outside that span only the particles are stepped and drawn.
 */
#include "systems/CMotionSystem.h"

#include "CKernel.h"
#include "ports/ICameraEntity.h"
#include "particle/knParticleManager.h"
#include "text/knText.h"

namespace {

// Together these fix a number's life: alpha falls from 1.0 to 0.2 at 0.5 per second, so it shows
// for 1.6 s and climbs 64 units at scale 1.
constexpr float kFadePerSecond = 0.5f;
constexpr float kRisePerSecond = 40.0f;
constexpr float kLastAlpha = 0.2f;
// knText's centred alignment.
constexpr int kAlignCentre = 2;

}  // namespace

// Constructor and destructor are defined here because the header only declares knText, and
// destroying the list needs the full type.
CMotionSystem::CMotionSystem() = default;

CMotionSystem::~CMotionSystem() = default;

bool CMotionSystem::Init(CKernel* /*kernel*/) {
    m_list = std::make_unique<SMotionList>();
    m_list->free.resize(kInitialFreeMotions);
    m_list->freeCount = kInitialFreeMotions;
    m_list->text = std::make_unique<knText>();
    m_list->text->SetFont(kFontName);
    return true;
}

bool CMotionSystem::Exit(CKernel* /*kernel*/) {
    m_list.reset();
    return true;
}

bool CMotionSystem::StepMotion(SMotion& motion, float dt) {
    // The step that uses up the delay neither moves nor fades the number, so its first drawn frame
    // is at full alpha and the starting position.
    if (motion.delay > 0.0f) {
        motion.delay -= dt;
        return true;
    }
    motion.alpha -= kFadePerSecond * dt;
    motion.y -= kRisePerSecond * motion.scale * dt;
    if (motion.alpha <= kLastAlpha) {
        motion.alpha = kLastAlpha;
        return false;
    }
    return true;
}

void CMotionSystem::OnUpdate(CKernel* /*kernel*/, float dt) {
    knParticleManager::GetInstance()->Update(dt);
    if (!m_list) return;
    for (auto it = m_list->live.begin(); it != m_list->live.end();) {
        // Taken before the splice: afterwards the node belongs to the free list, and its successor
        // would be looked up there.
        auto next = std::next(it);
        if (!StepMotion(*it, dt)) {
            m_list->free.splice(m_list->free.end(), m_list->live, it);
            ++m_list->freeCount;
        }
        it = next;
    }
}

void CMotionSystem::Render(CKernel* kernel) {
    knParticleManager::GetInstance()->RenderLayer(0);
    if (auto* camera = dynamic_cast<ICameraEntity*>(kernel->GetCamera())) camera->ApplyCamera(1);
    if (!m_list) return;
    knText& text = *m_list->text;
    for (const SMotion& motion : m_list->live) {
        if (motion.delay > 0.0f) continue;
        // The spacing first: the layout reads it.
        text.SetCharSpacing(motion.textParam);
        text.SetText(motion.text.c_str());
        text.SetColor(motion.colour);
        text.SetAlpha(motion.alpha);
        if (motion.scale == 1.0f) {
            text.DrawText(kAlignCentre, motion.x, motion.y);
        } else {
            text.DrawTextScaled(kAlignCentre, motion.x, motion.y, motion.scale);
        }
    }
}

void CMotionSystem::AddMotion(float x, float y, const std::string& text, uint32_t colour, float scale,
                              float delay, float textParam) {
    if (!m_list) return;
    // The pool grows by one when it runs dry and does not shrink before Exit. The count goes up
    // here and down again below, matching the list.
    if (m_list->free.empty()) {
        m_list->free.emplace_back();
        ++m_list->freeCount;
    }
    auto first = m_list->free.begin();
    *first = SMotion{x, y, textParam, scale, delay, 1.0f, colour, text};
    // Splicing relinks the node without copying it, and appending draws newer numbers over older
    // ones.
    m_list->live.splice(m_list->live.end(), m_list->free, first);
    --m_list->freeCount;
}
