/*
 * Keeps the replay's speed and pause and starts its recorded clips. The buttons reach static
 * handlers, which find the bar again through the scene they are given and change its state. Speed
 * and pause are only stored and shown here; GetSpeed and IsPaused hand them to whoever drives the
 * replay.
 */
#include "battle/hud/CBattleHudReplayBar.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CBattleProcessRecord.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/hud/CSceneBattleGame.h"
#include "controller/CBattleGameController.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "movie/MovieActionFactory.h"
#include "ports/IMovieHooks.h"
#include "widgets/CLabel.h"

namespace {

// Null for any scene but the battle's, in which case the handlers do nothing.
CBattleHudReplayBar* BarOf(CSceneBase* scene) {
    auto* hud = dynamic_cast<CSceneBattleGame*>(scene);
    return hud != nullptr ? &hud->GetReplayBar() : nullptr;
}

}  // namespace

void CBattleHudReplayBar::Bind() {
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_replay_inc", &GuiEvent_OnBtnIncClick);
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_replay_dec", &GuiEvent_OnBtnDecClick);
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_replay_pause", &GuiEvent_OnBtnPauseClick);
}

void CBattleHudReplayBar::Play() {
    CBattleGameController* controller = m_hud.GetController();
    CMovieInfo* process = controller != nullptr ? controller->GetReplayMovie() : nullptr;
    // Without a replay movie or a record that loads, nothing plays and nothing is reported.
    if (process == nullptr) return;
    CBattleProcessRecord record = CBattleProcessRecord::WithMovieActions(m_hud.GetBattle());
    if (!record.Load()) return;
    std::vector<const CMovieClip*> clips;
    // The movie takes over each clip; the plain pointers it returns serve only to start them
    // together.
    for (std::unique_ptr<CMovieClip>& clip : record.TakeClips())
        clips.push_back(process->AddClip(std::move(clip)));
    CKernel* kernel = m_hud.GetKernel();
    PlayRecordedClips(clips, kernel != nullptr ? dynamic_cast<IMovieHooks*>(kernel->GetMovie()) : nullptr);
}

void CBattleHudReplayBar::SetSpeed(float speed) {
    // From 1, five doublings reach 32 and five halvings reach 0.03125; further clicks change
    // nothing. Powers of two are exact in a float, so stepping back meets the same values, shown
    // as x0.5 or x2.
    m_speed = std::clamp(speed, kMinSpeed, kMaxSpeed);
    char text[32];
    std::snprintf(text, sizeof(text), "x%g", static_cast<double>(m_speed));
    if (auto* label = dynamic_cast<CLabel*>(m_hud.Find("lbl_replay_speed"))) label->SetString(text);
}

void CBattleHudReplayBar::TogglePause() {
    m_paused = !m_paused;
    // Just one of the two images shows at a time: the continue image while paused, the pause image
    // while running.
    CSceneBattleGame::SetShown(m_hud.Find("img_replay_continue"), m_paused);
    CSceneBattleGame::SetShown(m_hud.Find("img_replay_pause"), !m_paused);
}

void CBattleHudReplayBar::GuiEvent_OnBtnIncClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                 CSceneBase* scene) {
    if (CBattleHudReplayBar* bar = BarOf(scene)) bar->SetSpeed(bar->m_speed * 2.0f);
}

void CBattleHudReplayBar::GuiEvent_OnBtnDecClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                 CSceneBase* scene) {
    if (CBattleHudReplayBar* bar = BarOf(scene)) bar->SetSpeed(bar->m_speed * 0.5f);
}

void CBattleHudReplayBar::GuiEvent_OnBtnPauseClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                   CSceneBase* scene) {
    if (CBattleHudReplayBar* bar = BarOf(scene)) bar->TogglePause();
}
