#pragma once

#include <memory>
#include <string>
#include <vector>

#include "defs/CMovieAction.h"
#include "model/SBattlePoint.h"
#include "movie/MoviePorts.h"

class CBattleAreaInfo;

namespace Game::ProtoBuf {
class MovieActionArgs;
}
using MovieActionArgs = Game::ProtoBuf::MovieActionArgs;

// The movie actions that do not move things on the map: refreshes, talk,
// sound, effects, alerts, screen calls and the tutorial switches. Each
// reaches the game through the movie ports (MoviePorts.h).

// "refresh": a full or light refresh of the battle or of one area.
class CMovieActionRefresh : public CMovieAction {
    int m_level = 0;
    bool m_lazy = false;
    int m_area = 0;
    int m_legion = 0;
    CBattleAreaInfo* m_target = nullptr;

public:
    static constexpr const char* kNode = "refresh";

    CMovieActionRefresh();
    explicit CMovieActionRefresh(const CXmlNode& element);
    explicit CMovieActionRefresh(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    bool BindHost(IMovieHost* host) override;
    bool Prepare() override;
    void OnBegin() override;

    void SetLevel(int level) { m_level = level; }
    void SetLazy(bool lazy) { m_lazy = lazy; }
    void SetArea(int area) { m_area = area; }
    int GetArea() const { return m_area; }
    void SetLegion(int legion) { m_legion = legion; }
    int GetLegion() const { return m_legion; }
};

// "talk": one line in "SceneBattleTalk"; ends when that screen is closed.
class CMovieActionTalk : public CMovieAction {
    std::string m_text;
    int m_content = 0;
    int m_general = 0;
    bool m_right = false;
    bool m_simple = false;

public:
    static constexpr const char* kNode = "talk";
    static constexpr const char* kScene = "SceneBattleTalk";

    // The code constructor: a simple line.
    CMovieActionTalk(const std::string& text, int general, bool right);
    explicit CMovieActionTalk(const CXmlNode& element);
    explicit CMovieActionTalk(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    void OnBegin() override;
    void OnUpdate(float dt) override;
    bool WaitsForPlayer() const override { return true; }

    // The text, else the key "battle_talk_<content>".
    static std::string LineOf(const std::string& text, int content);
    // " text=.. content=.. general=.. right=.." as far as set.
    static void AppendLine(std::string& out, const std::string& text, int content, int general, bool right);
    bool IsSimple() const { return m_simple; }
};

// "conversation": every child element is one line of one talk screen.
class CMovieActionConversation : public CMovieAction {
public:
    struct SLine {
        std::string text;
        int content = 0;
        int general = 0;
        bool right = false;
    };

private:
    std::vector<SLine> m_lines;
    bool m_simple = false;

public:
    static constexpr const char* kNode = "conversation";

    CMovieActionConversation() : CMovieAction(kNode) {}
    explicit CMovieActionConversation(const CXmlNode& element);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void OnBegin() override;
    void OnUpdate(float dt) override;
    bool WaitsForPlayer() const override { return true; }
    const std::vector<SLine>& GetLines() const { return m_lines; }
};

// Shows an old and a new value by turns; filled by the area colour changers.
class IGradualChanger {
public:
    virtual void ApplyOld() = 0;
    virtual void ApplyNew() = 0;
    virtual std::string GetKey() = 0;

protected:
    ~IGradualChanger() = default;
};

// Built by code: blinks between old and new value, ends on the new one.
class CMovieActionGradualChange : public CMovieAction {
    // Owned; deleted with the action through the deleter the builder gives.
    std::unique_ptr<IGradualChanger, void (*)(IGradualChanger*)> m_changer{nullptr, nullptr};
    std::string m_oldSound;
    std::string m_newSound;
    float m_progress = 0.0f;
    float m_direction = 1.0f;

    void PlaySound(const std::string& name) const;

public:
    static constexpr float kBlink = 0.15f;
    static constexpr float kLength = 0.75f;

    CMovieActionGradualChange() : CMovieAction("gradual-change") {}
    std::string GetAttributes() const override;
    // The copy has no changer: a changer cannot be shared or copied.
    std::unique_ptr<CMovieAction> Clone() const override;
    void OnBegin() override;
    void OnUpdate(float dt) override;
    void OnEnd() override;

    // The deleter frees the changer with the action.
    void SetChanger(IGradualChanger* changer, void (*deleter)(IGradualChanger*)) {
        m_changer = std::unique_ptr<IGradualChanger, void (*)(IGradualChanger*)>(changer, deleter);
    }
    IGradualChanger* GetChanger() const { return m_changer.get(); }
    void SetOldSound(const std::string& sound) { m_oldSound = sound; }
    void SetNewSound(const std::string& sound) { m_newSound = sound; }
    const std::string& GetNewSound() const { return m_newSound; }
};

// "music": plays music from "audio/".
class CMovieActionMusic : public CMovieAction {
    std::string m_src;
    bool m_loop = false;

public:
    static constexpr const char* kNode = "music";

    CMovieActionMusic(const std::string& src, bool loop);
    explicit CMovieActionMusic(const CXmlNode& element);
    explicit CMovieActionMusic(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    void OnBegin() override;
};

// "sound": through the battle's sound rules when a battle runs.
class CMovieActionSound : public CMovieAction {
    std::string m_src;

public:
    static constexpr const char* kNode = "sound";

    explicit CMovieActionSound(const std::string& src);
    explicit CMovieActionSound(const CXmlNode& element);
    explicit CMovieActionSound(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    void OnBegin() override;
};

// "effect": a skeleton effect placed on the battle map.
class CMovieActionEffect : public CMovieAction {
    std::string m_name;
    int m_animation = 0;
    int m_matchDir = 0;
    float m_speed = 1.0f;
    int m_zorder = 0;
    int m_area = 0;
    int m_legion = 0;
    SBattlePointF m_point;
    bool m_await = false;
    // Found by Prepare and OnBegin.
    int m_effect = 0;
    int m_playAnimation = 0;

public:
    static constexpr const char* kNode = "effect";

    CMovieActionEffect(const std::string& name, int matchDir, int animation, int zorder, float speed);
    explicit CMovieActionEffect(const CXmlNode& element);
    explicit CMovieActionEffect(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    bool BindHost(IMovieHost* host) override;
    bool Prepare() override;
    void OnBegin() override;
    void OnUpdate(float dt) override;

    void SetArea(int area) { m_area = area; }
    int GetArea() const { return m_area; }
    void SetLegion(int legion) { m_legion = legion; }
    int GetLegion() const { return m_legion; }
    void SetPoint(SBattlePointF point) { m_point = point; }
    SBattlePointF GetPoint() const { return m_point; }
    void SetAwait(bool await) { m_await = await; }
    int GetPlayAnimation() const { return m_playAnimation; }
};

// "alert": a confirm box (mode 0), a platform alert (1) or a review prompt (2).
class CMovieActionAlert : public CMovieAction, public IMovieAlertReceiver {
    std::string m_text;
    int m_mode = 0;
    // The platform alert shown by this action has not been answered.
    bool m_alertShown = false;

public:
    static constexpr const char* kNode = "alert";

    CMovieActionAlert(const std::string& text, int mode);
    explicit CMovieActionAlert(const CXmlNode& element);
    // Detaches from an alert still shown, so its answer reaches nobody.
    ~CMovieActionAlert() override;
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void OnBegin() override;
    void OnUpdate(float dt) override;
    void OnAlertAnswered() override;
    bool WaitsForPlayer() const override { return m_mode == 0 || m_alertShown; }
};

// "invoke": calls the screen that shows the movie.
class CMovieActionInvoke : public CMovieAction {
    std::string m_func;
    std::string m_scene;
    IMovieInvokeHandler* m_handler = nullptr;

public:
    static constexpr const char* kNode = "invoke";

    explicit CMovieActionInvoke(const std::string& func);
    explicit CMovieActionInvoke(const CXmlNode& element);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    bool Prepare() override;
    void OnBegin() override;
};

// "wait": until a screen is on top and, when named, shows a visible element.
class CMovieActionWait : public CMovieAction {
    std::string m_scene;
    std::string m_element;

public:
    static constexpr const char* kNode = "wait";

    CMovieActionWait(const std::string& scene, const std::string& element);
    explicit CMovieActionWait(const CXmlNode& element);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void OnBegin() override;
    void OnUpdate(float dt) override;
    bool WaitsForPlayer() const override { return true; }
};

// "enter": opens a screen with arguments parsed from a comma list.
class CMovieActionEnter : public CMovieAction {
    std::string m_scene;
    std::string m_args;

public:
    static constexpr const char* kNode = "enter";
    static constexpr size_t kMaxArgsLength = 4095;

    CMovieActionEnter(const std::string& scene, const std::string& args);
    explicit CMovieActionEnter(const CXmlNode& element);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void OnBegin() override;
    void OnUpdate(float dt) override;

    // Bools, ints, floats and strings, in order; empty pieces dropped.
    static void ParseArgs(const std::string& text, CVarSet& out);
};

// "guide": switches the tutorial guidance, saving and the touch block.
class CMovieActionGuide : public CMovieAction {
    int m_func = 0;
    int m_transaction = 0;
    int m_touch = 0;

public:
    static constexpr const char* kNode = "guide";
    enum : int { kNone = 0, kBegin = 1, kEnd = 2 };
    enum : int { kCommit = 2 };
    enum : int { kEnable = 1, kDisable = 2 };

    CMovieActionGuide() : CMovieAction(kNode) {}
    explicit CMovieActionGuide(const CXmlNode& element);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void OnBegin() override;
};
