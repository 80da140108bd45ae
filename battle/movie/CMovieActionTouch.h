#pragma once

#include <array>
#include <memory>
#include <string>

#include "anim/IGuideTouchContext.h"
#include "defs/CMovieAction.h"
#include "movie/MoviePorts.h"

class CBattleAreaInfo;
class CBattleFactionInfo;

// "touch": the tutorial step that waits for one tap on a target (a faction,
// an area, a legion's area, an empire city or a widget). It is the guide
// system's touch context while it runs; a tap registers the follow-up movie
// as a one-shot hook and, with one, ends the movie holding the action.
class CMovieActionTouch : public CMovieAction, public IGuideTouchContext {
    std::string m_warning;
    int m_symbol = 0;
    int m_movie = 0;
    int m_faction = 0;
    int m_area = 0;
    int m_legion = 0;
    int m_hookArea = 0;
    int m_hookCommand = 0;
    int m_empireCity = 0;
    std::string m_scene;
    std::string m_element;
    int m_tag = 0;
    bool m_onlyVisible = true;
    // left, top, right, bottom
    std::array<float, 4> m_margin{};

    // Found by Prepare.
    CBattleFactionInfo* m_targetFaction = nullptr;
    CBattleAreaInfo* m_targetArea = nullptr;
    int m_targetCity = 0;
    bool m_targetElement = false;
    std::string m_elementScene;
    // Taken when the first element target was measured.
    float m_marginScale = 0.0f;
    // The action became the touch context in a non-concurrent movie.
    bool m_ownsContext = false;

    bool ProjectRect(const SMovieRect& map, float rect[4]) const;

public:
    static constexpr const char* kNode = "touch";

    CMovieActionTouch() : CMovieAction(kNode) {}
    explicit CMovieActionTouch(const CXmlNode& element);
    // Clears the guide system's context (and touch handler) it may hold.
    ~CMovieActionTouch() override;

    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    // Unknown battle targets skip the step (with a log line).
    bool Prepare() override;
    void OnBegin() override;
    void OnUpdate(float dt) override;
    void OnEnd() override;
    bool WaitsForPlayer() const override { return true; }

    // The guide system's side.
    bool HitTest(CKernel* kernel, int touchId, float x, float y) override;
    void OnPressed() override { RegisterHook(); }
    bool GetGuideRect(float rect[4], float anchor[2]) override { return GetTargetRect(rect, anchor); }
    std::string Describe() override;

    // Screen pixels, y down; false without a target.
    bool GetTargetRect(float rect[4], float anchor[2]);
    // Stores the follow-up movie under the first hook key that applies.
    void RegisterHook();

    void SetMovie(int movie) { m_movie = movie; }
    void SetArea(int area) { m_area = area; }
    void SetHookCommand(int type) { m_hookCommand = type; }
    void SetElement(const std::string& scene, const std::string& element) {
        m_scene = scene;
        m_element = element;
    }
    const std::array<float, 4>& GetMargin() const { return m_margin; }
    int GetSymbol() const { return m_symbol; }
};
