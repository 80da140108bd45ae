#pragma once

#include <deque>
#include <string>

#include "CSceneBase.h"

class CGUIActionManager;
class CLabel;
class CUIDynamicLabel;

// A scripted conversation over the battle: letterbox bars, one speech panel
// per line (left or right) with the speaker, typewriter text. A tap
// completes the typing or moves on; in automatic mode lines move on by
// themselves. Main thread only.
class CSceneBattleTalk : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleTalk";
    static constexpr float kBarHeight = 184.0f;
    static constexpr float kBarTime = 0.3f;
    static constexpr float kBarPause = 0.5f;
    static constexpr float kTypingSpeed = 20.0f;
    static constexpr float kLineHold = 1.0f;
    static constexpr float kCompletedHold = 0.1f;
    static constexpr int kTutorialStage = 6000001;

    struct SLine {
        std::string textKey;
        int generalId = 0;
        bool right = false;
    };

private:
    std::deque<SLine> m_lines;
    bool m_noBars = false;
    bool m_pausedByMe = false;
    CGUIActionManager* m_actions = nullptr;
    CElement* m_panel = nullptr;
    CLabel* m_content = nullptr;
    CUIDynamicLabel* m_typing = nullptr;
    float m_typingTime = 0.0f;
    // Below 0: off.
    float m_advanceTimer = -1.0f;
    bool m_started = false;
    bool m_slidingOut = false;
    int m_lastGeneral = 0;
    bool m_lastRight = false;
    bool m_hasSpeaker = false;

    CElement* FillPanel(const SLine& line);
    void ResetBars();
    void SlideIn();
    void SlideOut();
    void StartLine();
    bool IsTyping() const;
    void CloseSelf();

public:
    CSceneBattleTalk() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;
    // A tap between the bars is the talk's own: it types or advances, never closes.
    bool OnTapOutside(CKernel* /*kernel*/) override { return true; }

    // The next line, or the end of the conversation.
    void Advance();
    size_t GetLinesLeft() const { return m_lines.size(); }
    float GetAdvanceTimer() const { return m_advanceTimer; }
    bool HasStarted() const { return m_started; }
    CLabel* GetContentLabel() const { return m_content; }

    static void GuiEvent_OnBtnSkipGuideClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnExitGuideClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
};
