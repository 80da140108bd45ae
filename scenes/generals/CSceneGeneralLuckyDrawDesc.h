#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CSceneBase.h"

// "SceneGeneralLuckyDrawDesc": the pop-up that explains a lucky-draw pool.
// Opened with [mode, pool]: mode 0 the rules, 1 the pool's headline
// generals, 2 the running pool activities (codes 800..899), 3 the running
// arena activities (codes 1000..99999, by start). With no arguments it shows
// nothing. Back and a tap outside close it. Main thread only.
class CSceneGeneralLuckyDrawDesc : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGeneralLuckyDrawDesc";
    static constexpr const char* kFormNormal = "form_general_lucky_draw_desc_normal";
    static constexpr const char* kFormUp = "form_general_lucky_draw_desc_up";
    static constexpr const char* kFormActive = "form_general_lucky_draw_desc_active";

    struct SWindow {
        int code = 0;
        int64_t startTime = 0;
        int64_t endTime = 0;
    };

private:
    int m_mode = 0;
    int m_pool = -1;

    void FillGenerals();
    void FillActivities();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    int GetMode() const { return m_mode; }
    int GetPool() const { return m_pool; }
    // The eleven placeholder values of an activity line: its name (or code),
    // then the start's and the end's year, month, day, hour and minute in local time.
    static std::vector<std::string> WindowValues(const std::string& name, int64_t start, int64_t end);
};
