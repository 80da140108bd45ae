#pragma once

#include <array>
#include <string>

#include "CSceneBase.h"

class CElement;
class CEntityActivity;

// "SceneActivity" (form "form_activity"): the activities the game server
// enabled, in up to five tabs by code (1, 2, 3, the daily sign-in codes
// 100..499 and the arena codes 1000..99999), each with its time window; the
// sign-in tab takes today's step. Main thread only.
class CSceneActivity : public CSceneBase {
public:
    static constexpr const char* kName = "SceneActivity";
    static constexpr const char* kForm = "form_activity";
    static constexpr int kTabs = 5;
    static constexpr int kSignInTab = 4;
    static constexpr int kArenaTab = 5;
    static constexpr int kNotStarted = 1;
    static constexpr int kRunning = 2;
    static constexpr int kEnded = 3;
    static constexpr uint32_t kCheckedTint = 0xffd2d2d2u;

    struct STab {
        CElement* back = nullptr;
        CElement* button = nullptr;
        CElement* group = nullptr;
        bool checked = false;
        // The tint shows this check state.
        bool tinted = false;
        bool shown = false;
    };

private:
    CEntityActivity* m_entity = nullptr;
    std::array<STab, kTabs> m_tabs{};
    int m_signInCode = 0;
    bool m_refreshPending = false;

    void ShowTab(STab& record, bool shown);
    void Rebuild();
    void FillSignIn(int code);
    void RefreshLabels();
    void Check(int tab);
    void TakeStep();
    int64_t Now() const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    // The tab (1..5) of an activity code; 0 for a code no tab shows.
    static int TabOf(int code);
    static int StateAt(int64_t now, int64_t begin, int64_t end);
    // The text of the key with {0}.. filled by the begin and end dates in local time.
    static std::string WindowText(CKernel* kernel, const std::string& key, int64_t begin, int64_t end);
    int GetCheckedTab() const;
    const STab& GetTab(int tab) const { return m_tabs[static_cast<size_t>(tab - 1)]; }
};
