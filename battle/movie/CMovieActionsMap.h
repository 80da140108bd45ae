/*
 * Declares the movie actions that act on areas, legions, the camera, screen elements and empire
 * map markers, built on a few shared bases. A base holds the id or name that says what to act on
 * and the pointer to work through; a subclass adds its own values and steps. Values come from XML,
 * a MovieActionArgs record or setters, and a host can be bound to the area and legion actions.
 * Prepare belongs before OnBegin, because pointers such as m_area, m_legion and m_camera start
 * null. An action's constructors show which sources it supports.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "defs/CMovieAction.h"
#include "model/SBattlePoint.h"
#include "movie/MoviePorts.h"

// The header handles these two through pointers alone, so forward declarations are enough; a file
// that reads their members includes the model headers itself.
class CBattleAreaInfo;
class CBattleLegionInfo;

namespace Game::ProtoBuf {
// Used below through pointers and references, which keeps the generated protobuf header out of the
// files that include this one.
class MovieActionArgs;
}
using MovieActionArgs = Game::ProtoBuf::MovieActionArgs;

// The movie actions that change what the battle map, its camera, a list or
// the empire map shows. Positions are map coordinates; speeds map units per
// second.

// Base of the actions on one area of the current battle.
class CMovieActionArea : public CMovieAction {
protected:
    int m_areaId = 0;
    // A plain pointer that starts null while m_areaId may already be set. The class declares no
    // destructor and does not free the area.
    CBattleAreaInfo* m_area = nullptr;

    // Not virtual: it covers the part common to area actions, so an override of WriteOwnArgs can
    // call it and then add its own values.
    void WriteAreaArgs(MovieActionArgs* args) const;

public:
    explicit CMovieActionArea(const char* node) : CMovieAction(node) {}
    CMovieActionArea(const char* node, const CXmlNode& element);
    // This default suits an action whose one value is its area. A subclass with more to record has
    // to override it, or those values are missing from the record.
    void WriteOwnArgs(MovieActionArgs* args) const override { WriteAreaArgs(args); }
    // A legion, troop or building host becomes the area it belongs to.
    void MapHost(IMovieHost*& host) override;
    bool BindHost(IMovieHost* host) override;
    bool Prepare() override;

    void SetAreaId(int id) { m_areaId = id; }
    int GetAreaId() const { return m_areaId; }
};

// Base of the actions on one legion of the current battle and its display.
class CMovieActionLegion : public CMovieAction {
protected:
    int m_legionId = 0;
    CBattleLegionInfo* m_legion = nullptr;
    // Null without a map view; the action then changes only the model.
    IMovieLegionView* m_view = nullptr;

    void WriteLegionArgs(MovieActionArgs* args) const;

public:
    explicit CMovieActionLegion(const char* node) : CMovieAction(node) {}
    CMovieActionLegion(const char* node, const CXmlNode& element);
    void WriteOwnArgs(MovieActionArgs* args) const override { WriteLegionArgs(args); }
    // An area host becomes its legion (null when none), a troop host its
    // legion, a building host the legion of its area.
    void MapHost(IMovieHost*& host) override;
    bool BindHost(IMovieHost* host) override;
    bool Prepare() override;

    void SetLegionId(int id) { m_legionId = id; }
    int GetLegionId() const { return m_legionId; }
};

// Base of the camera actions: Prepare fails without the camera.
class CMovieActionCamera : public CMovieAction {
protected:
    // Starts null. camera-moveto and camera-lock override Prepare, so their versions have to
    // obtain the camera, through the base version or directly, before OnBegin uses it.
    IMovieCamera* m_camera = nullptr;

public:
    using CMovieAction::CMovieAction;
    bool Prepare() override;
};

// Base of the actions on one element of a screen.
class CMovieActionElement : public CMovieAction {
protected:
    std::string m_element;
    std::string m_scene;
    int m_tag = 0;

public:
    using CMovieAction::CMovieAction;
    // Has the same parameters as one of the inherited constructors and so hides it. Building from
    // XML therefore goes through this class, while the form with just the node name is still the
    // inherited one.
    CMovieActionElement(const char* node, const CXmlNode& element);
};

// Base of the empire map's marker animations.
class CMovieActionEmpire : public CMovieAction {
protected:
    // May use kDuration before its declaration further down, because member initialisers are
    // compiled with the whole class in view. Without SetDuration an action runs with 0.5.
    float m_duration = kDuration;
    float m_progress = 0.0f;
    float m_fraction = 0.0f;
    // The city and path actions add no integer of their own, so a city's state and a path's level
    // share this field.
    int m_value = 0;
    float m_time = 0.0f;

    void Advance(float dt);

public:
    static constexpr float kDuration = 0.5f;

    using CMovieAction::CMovieAction;
    // Succeeds without a check: these actions need neither a battle nor a camera. It also succeeds
    // after a subclass's default constructor, which leaves the marker null.
    bool Prepare() override { return true; }
    void SetDuration(float duration) { m_duration = duration; }
    void SetValue(int value) { m_value = value; }
    float GetFraction() const { return m_fraction; }
};

// Works over several updates, with its own OnBegin, OnUpdate and OnEnd. It is built empty or from
// XML and has no constructor from a record.
class CMovieActionAreaHighlight : public CMovieActionArea {
    int m_repeat = 1;
    // Level, direction and count are running state, unlike m_repeat above, which is a setting and
    // stays 1 when nothing else sets it.
    float m_level = 0.0f;
    float m_direction = 1.0f;
    int m_count = 0;

public:
    static constexpr const char* kNode = "area-highlight";
    // Six hex digits leave the top byte zero, unlike the default prompt colour below, which sets
    // all 32 bits.
    static constexpr uint32_t kColor = 0x42FFD5;

    CMovieActionAreaHighlight() : CMovieActionArea(kNode) {}
    explicit CMovieActionAreaHighlight(const CXmlNode& element);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override { WriteAreaArgs(args); }
    void OnBegin() override;
    void OnUpdate(float dt) override;
    void OnEnd() override;
    void SetRepeat(int repeat) { m_repeat = repeat; }
};

// The values shared by area-prompt and legion-prompt.
struct SMoviePrompt {
    uint32_t color = 0xFFFFFFFFu;
    float distance = 0.0f;
    std::string icon;
    std::string text;
    int number = 0;

    // The two Read overloads fill the same fields from the two sources an action can come from;
    // Write leads back to a record and Append to text. A new field has to be handled in all four,
    // or it is lost on one of these routes.
    void Read(const CXmlNode& element);
    void Read(const MovieActionArgs& args);
    void Write(MovieActionArgs* args) const;
    void Append(std::string& out) const;
    // The shown text: the number with its sign when set; empty skips.
    std::string ShownText() const;
};

// Overrides both BindHost and Prepare of the area base. With no OnUpdate or OnEnd of its own, what
// is special to showing the prompt happens by OnBegin.
class CMovieActionAreaPrompt : public CMovieActionArea {
    SMoviePrompt m_prompt;
    // Kept apart from m_prompt, so the values that go into a record can stay as given. Changing
    // them through GetPrompt does not change this string by itself.
    std::string m_shown;

public:
    static constexpr const char* kNode = "area-prompt";

    CMovieActionAreaPrompt() : CMovieActionArea(kNode) {}
    explicit CMovieActionAreaPrompt(const CXmlNode& element);
    explicit CMovieActionAreaPrompt(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    bool BindHost(IMovieHost* host) override;
    bool Prepare() override;
    void OnBegin() override;
    // Hands out the member itself, so edits take effect in this action. The reference is valid as
    // long as the action lives.
    SMoviePrompt& GetPrompt() { return m_prompt; }
};

// Record form only: the area's faction and its building's strength.
class CMovieActionAreaUpdate : public CMovieActionArea {
    int m_faction = 0;
    int m_strength = 0;

public:
    static constexpr const char* kNode = "area-update";

    CMovieActionAreaUpdate() : CMovieActionArea(kNode) {}
    explicit CMovieActionAreaUpdate(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    void OnBegin() override;
    void SetFaction(int faction) { m_faction = faction; }
    void SetStrength(int strength) { m_strength = strength; }
};

// The destination can be named by area, legion, empire city or point, and the ids start at zero.
// OnUpdate is overridden, so the move can last several updates.
class CMovieActionCameraMoveto : public CMovieActionCamera {
    int m_area = 0;
    int m_legion = 0;
    int m_empireCity = 0;
    bool m_focus = false;
    // The point as given. m_target is a separate field, so a destination worked out for playing
    // need not overwrite the value that is recorded; GetPoint returns this one, not the target.
    SBattlePointF m_point;
    float m_scale = 0.0f;
    SBattlePointF m_target;

public:
    static constexpr const char* kNode = "camera-moveto";

    CMovieActionCameraMoveto() : CMovieActionCamera(kNode) {}
    explicit CMovieActionCameraMoveto(SBattlePointF point);
    explicit CMovieActionCameraMoveto(const CXmlNode& element);
    explicit CMovieActionCameraMoveto(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    bool Prepare() override;
    void OnBegin() override;
    void OnUpdate(float dt) override;
    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    SBattlePointF GetPoint() const { return m_point; }
};

// Has no default constructor: range, speed and count are given together, and Clone has to pass
// them as well. It does not override OnUpdate, so its own work starts and stays in OnBegin.
class CMovieActionCameraVib : public CMovieActionCamera {
    float m_range = 0.0f;
    float m_speed = 0.0f;
    int m_count = 0;

public:
    static constexpr const char* kNode = "camera-vib";

    CMovieActionCameraVib(float range, float speed, int count);
    explicit CMovieActionCameraVib(const CXmlNode& element);
    explicit CMovieActionCameraVib(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    void OnBegin() override;
};

// Gets its four integers from XML; it has neither setters nor a constructor from a record.
// Overriding Prepare lets it refuse to start.
class CMovieActionCameraLock : public CMovieActionCamera {
    int m_x0 = 0;
    int m_y0 = 0;
    int m_x1 = 0;
    int m_y1 = 0;

public:
    static constexpr const char* kNode = "camera-lock";

    CMovieActionCameraLock() : CMovieActionCamera(kNode) {}
    explicit CMovieActionCameraLock(const CXmlNode& element);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    bool Prepare() override;
    void OnBegin() override;
};

class CMovieActionElementScroll : public CMovieActionElement {
    std::string m_container;
    float m_dx = 0.0f;
    float m_dy = 0.0f;
    float m_speed = 0.0f;
    // Kept beside the inherited m_scene, so a scene found while playing does not replace the one
    // that was asked for.
    std::string m_foundScene;

public:
    static constexpr const char* kNode = "element-scroll";

    CMovieActionElementScroll() : CMovieActionElement(kNode) {}
    explicit CMovieActionElementScroll(const CXmlNode& element);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    bool Prepare() override;
    void OnBegin() override;
    void OnUpdate(float dt) override;
};

// A city marker of the empire map, as the empire actions drive it.
class IMovieEmpireCityMarker {
public:
    virtual void SetAnimating(bool on) = 0;
    virtual void SetProgress(float fraction) = 0;
    // The word final is an ordinary parameter name here; C++ gives it a special meaning just after
    // a class name or a member function's declarator.
    virtual void SetState(int state, bool final) = 0;

protected:
    // Protected and not virtual, so code that holds a pointer to this interface cannot delete the
    // marker through it; its lifetime stays with its owner.
    ~IMovieEmpireCityMarker() = default;
};

// A path of the empire map.
class IMovieEmpirePathMarker {
public:
    virtual void SetAnimating(bool on) = 0;
    virtual void SetProgress(float fraction) = 0;
    // The animation runs outwards from the changed city.
    virtual void SetDirection(bool fromStart) = 0;
    virtual void SetLevel(int level, bool final) = 0;

protected:
    ~IMovieEmpirePathMarker() = default;
};

class CMovieActionEmpireCity : public CMovieActionEmpire {
    // Borrowed: the marker has to stay valid until the action has ended, because OnBegin, OnUpdate
    // and OnEnd have no other field to reach it by.
    IMovieEmpireCityMarker* m_marker = nullptr;

public:
    // The class name serves as the node name, since the class has no kNode and no constructor from
    // XML or a record; such an action is built in code.
    CMovieActionEmpireCity() : CMovieActionEmpire("CMovieActionEmpireCity") {}
    CMovieActionEmpireCity(IMovieEmpireCityMarker* marker, int state);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void OnBegin() override;
    void OnUpdate(float dt) override;
    void OnEnd() override;
};

class CMovieActionEmpirePath : public CMovieActionEmpire {
    IMovieEmpirePathMarker* m_marker = nullptr;
    // A path has two ends, so the action has to know at which one the changed city lies. The
    // default is the start.
    bool m_fromStart = true;

public:
    CMovieActionEmpirePath() : CMovieActionEmpire("CMovieActionEmpirePath") {}
    CMovieActionEmpirePath(IMovieEmpirePathMarker* marker, int level, bool fromStart);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void OnBegin() override;
    void OnUpdate(float dt) override;
    void OnEnd() override;
};

class CMovieActionLegionShow : public CMovieActionLegion {
    bool m_topmost = false;

public:
    static constexpr const char* kNode = "legion-show";

    CMovieActionLegionShow() : CMovieActionLegion(kNode) {}
    explicit CMovieActionLegionShow(const CXmlNode& element);
    explicit CMovieActionLegionShow(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    void OnBegin() override;
    void SetTopmost(bool topmost) { m_topmost = topmost; }
};

class CMovieActionLegionHide : public CMovieActionLegion {
public:
    static constexpr const char* kNode = "legion-hide";

    CMovieActionLegionHide() : CMovieActionLegion(kNode) {}
    // Hiding needs no value beyond the legion, so the base's reading of the element is enough.
    explicit CMovieActionLegionHide(const CXmlNode& element) : CMovieActionLegion(kNode, element) {}
    explicit CMovieActionLegionHide(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    void OnBegin() override;
};

// Lasts over updates and can refuse to start through its own Prepare. It is built from XML or with
// SetSpeed, not from a record, and its speed starts at 0.
class CMovieActionLegionFade : public CMovieActionLegion {
    float m_speed = 0.0f;

public:
    static constexpr const char* kNode = "legion-fade";

    CMovieActionLegionFade() : CMovieActionLegion(kNode) {}
    explicit CMovieActionLegionFade(const CXmlNode& element);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    bool Prepare() override;
    void OnBegin() override;
    void OnUpdate(float dt) override;
    void SetSpeed(float speed) { m_speed = speed; }
};

class CMovieActionLegionTurn : public CMovieActionLegion {
    int m_dir = 0;

public:
    static constexpr const char* kNode = "legion-turn";

    CMovieActionLegionTurn() : CMovieActionLegion(kNode) {}
    explicit CMovieActionLegionTurn(const CXmlNode& element);
    explicit CMovieActionLegionTurn(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    void OnBegin() override;
    void SetDir(int dir) { m_dir = dir; }
};

// The values shared by legion-moveto and legion-moveby.
struct SMovieMove {
    float speed = 0.0f;
    SBattlePointF point;
    // These two flags and autoTurn start on, while cameraFollow starts off; code that builds a
    // move without XML or a record gets exactly this mix.
    bool animatedBegin = true;
    bool animatedEnd = true;
    bool autoTurn = true;
    bool cameraFollow = false;

    void Read(const CXmlNode& element);
    void Read(const MovieActionArgs& args);
    void Write(MovieActionArgs* args) const;
    void AppendFlags(std::string& out) const;
};

// Also the base of legion-moveby: its fields are protected and its constructors take the node
// name, so the derived action keeps its own name while reusing OnUpdate and OnEnd.
class CMovieActionLegionMoveto : public CMovieActionLegion {
protected:
    SMovieMove m_move;
    int m_area = 0;
    SBattlePointF m_target;

public:
    static constexpr const char* kNode = "legion-moveto";

    // The default argument means this class's kNode even when a subclass calls the constructor, so
    // legion-moveby has to pass its own.
    explicit CMovieActionLegionMoveto(const char* node = kNode) : CMovieActionLegion(node) {}
    explicit CMovieActionLegionMoveto(const CXmlNode& element, const char* node = kNode);
    explicit CMovieActionLegionMoveto(const MovieActionArgs& args, const char* node = kNode);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    bool BindHost(IMovieHost* host) override;
    bool Prepare() override;
    void OnBegin() override;
    void OnUpdate(float dt) override;
    void OnEnd() override;

    SMovieMove& GetMove() { return m_move; }
    void SetArea(int area) { m_area = area; }
    SBattlePointF GetTarget() const { return m_target; }
};

class CMovieActionLegionMoveby : public CMovieActionLegionMoveto {
public:
    // Hides the inherited constant but is not virtual: code in CMovieActionLegionMoveto that names
    // kNode still gets "legion-moveto". Text, record and clone therefore need their own overrides
    // here.
    static constexpr const char* kNode = "legion-moveby";

    CMovieActionLegionMoveby() : CMovieActionLegionMoveto(kNode) {}
    explicit CMovieActionLegionMoveby(const CXmlNode& element) : CMovieActionLegionMoveto(element, kNode) {}
    explicit CMovieActionLegionMoveby(const MovieActionArgs& args) : CMovieActionLegionMoveto(args, kNode) {}
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    // Goes past the override in legion-moveto straight to the legion base, so whatever that
    // override adds does not apply here.
    bool BindHost(IMovieHost* host) override { return CMovieActionLegion::BindHost(host); }
    bool Prepare() override;
    void OnBegin() override;
};

class CMovieActionLegionAnimate : public CMovieActionLegion {
    int m_animation = 0;

public:
    static constexpr const char* kNode = "legion-animate";

    CMovieActionLegionAnimate() : CMovieActionLegion(kNode) {}
    explicit CMovieActionLegionAnimate(const CXmlNode& element);
    explicit CMovieActionLegionAnimate(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    void OnBegin() override;
    void SetAnimation(int state) { m_animation = state; }
};

class CMovieActionLegionPrompt : public CMovieActionLegion {
    SMoviePrompt m_prompt;
    std::string m_shown;

public:
    static constexpr const char* kNode = "legion-prompt";

    CMovieActionLegionPrompt() : CMovieActionLegion(kNode) {}
    explicit CMovieActionLegionPrompt(const CXmlNode& element);
    explicit CMovieActionLegionPrompt(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    bool BindHost(IMovieHost* host) override;
    bool Prepare() override;
    void OnBegin() override;
    SMoviePrompt& GetPrompt() { return m_prompt; }
};

class CMovieActionLegionMark : public CMovieActionLegion {
    int m_mark = 0;

public:
    static constexpr const char* kNode = "legion-mark";

    CMovieActionLegionMark() : CMovieActionLegion(kNode) {}
    explicit CMovieActionLegionMark(const CXmlNode& element);
    explicit CMovieActionLegionMark(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    void OnBegin() override;
    void SetMark(int mark) { m_mark = mark; }
};

// Record form only: the legion's area, strength and morale.
class CMovieActionLegionUpdate : public CMovieActionLegion {
    // An id, unlike the m_area of CMovieActionArea, which is a pointer under the same name.
    int m_area = 0;
    int m_strength = 0;
    int m_morale = 0;

public:
    static constexpr const char* kNode = "legion-update";

    CMovieActionLegionUpdate() : CMovieActionLegion(kNode) {}
    explicit CMovieActionLegionUpdate(const MovieActionArgs& args);
    std::string GetAttributes() const override;
    std::unique_ptr<CMovieAction> Clone() const override;
    void WriteOwnArgs(MovieActionArgs* args) const override;
    void OnBegin() override;
    // Takes the three values together, so an action cannot end up with a new strength beside an
    // old area or morale.
    void SetValues(int area, int strength, int morale) {
        m_area = area;
        m_strength = strength;
        m_morale = morale;
    }
};
