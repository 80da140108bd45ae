/*
 * Implements the movie actions that work on screens, sound, effects and refreshes. Depending on
 * the action, it is built from XML, a record or plain arguments, and it can turn itself back into
 * text or a fresh copy. When played, Prepare looks up what is needed, OnBegin acts through the
 * ports of MovieWorld(), and the action lasts until SetFinished. One-step actions call that in
 * OnBegin; others test in OnUpdate whether a screen, effect or blink is done. Where the port to
 * wait on is null, a waiting action ends, so the movie is not held up.
 */
#include "movie/CMovieActionsShow.h"

#include <cctype>

#include "Game.pb.h"
#include "base/knLog.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "movie/MovieHosts.h"
#include "movie/MovieNames.h"
#include "util/CVarSet.h"
#include "xml/CXmlNode.h"

namespace {

// The position of a word in these three tables is the value stored in the guide action:
// FindKeyword turns a word into it and GetAttributes indexes the table with it. The order
// therefore has to match the constants kNone, kBegin, kEnd, kCommit, kEnable and kDisable.
constexpr const char* kFuncWords[] = {"None", "Begin", "End"};
constexpr const char* kTransactionWords[] = {"None", "Begin", "Commit"};
constexpr const char* kTouchWords[] = {"None", "Enable", "Disable"};

// Without a screens port a scene counts as closed. A talk then ends at its first update instead of
// waiting for a screen that cannot appear.
bool IsOpen(const std::string& scene) {
    IMovieScreens* screens = MovieWorld().screens;
    return screens != nullptr && screens->IsSceneOpen(scene);
}

}  // namespace

// ---- refresh ----

CMovieActionRefresh::CMovieActionRefresh() : CMovieAction(kNode) {}

// An absent area or legion becomes 0, meaning none. A negative number, such as area -1, is a
// placeholder that BindHost replaces with the host's id.
CMovieActionRefresh::CMovieActionRefresh(const CXmlNode& element)
    : CMovieAction(kNode, element),
      m_level(element.GetAttrInt("level", 0)),
      m_lazy(element.GetAttrBool("lazy", false)),
      m_area(element.GetAttrInt("area", 0)),
      m_legion(element.GetAttrInt("legion", 0)) {}

// The base receives just the node name here, so the delay has to be taken from the record
// separately; the XML constructor passes the whole element to the base instead.
CMovieActionRefresh::CMovieActionRefresh(const MovieActionArgs& args)
    : CMovieAction(kNode),
      m_level(args.level()),
      m_lazy(args.lazy()),
      m_area(args.areaid()),
      m_legion(args.legionid()) {
    SetDelay(args.delay());
}

// Values at their defaults are left out, so a refresh of the whole battle with level 0 and no
// delay set adds no attribute of its own.
std::string CMovieActionRefresh::GetAttributes() const {
    std::string text = kNode;
    if (m_level != 0) AppendAttribute(text, "level", m_level);
    if (m_lazy) AppendAttribute(text, "lazy", std::string("true"));
    if (m_area != 0) AppendAttribute(text, "area", m_area);
    if (m_legion != 0) AppendAttribute(text, "legion", m_legion);
    AppendDelay(text);
    return text;
}

// m_target is not copied, because Prepare looks it up again from the ids.
std::unique_ptr<CMovieAction> CMovieActionRefresh::Clone() const {
    auto copy = std::make_unique<CMovieActionRefresh>();
    copy->m_level = m_level;
    copy->m_lazy = m_lazy;
    copy->m_area = m_area;
    copy->m_legion = m_legion;
    return copy;
}

void CMovieActionRefresh::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    args->set_level(m_level);
    args->set_lazy(m_lazy);
    args->set_areaid(m_area);
    args->set_legionid(m_legion);
}

// Fills one negative id per call, the area first. With area -1 and host 12 the area becomes 12 and
// the result is true; with area 5 and legion 0 nothing is open and the result is false.
bool CMovieActionRefresh::BindHost(IMovieHost* host) {
    if (m_area < 0) {
        m_area = host->GetHostId();
    } else if (m_legion < 0) {
        m_legion = host->GetHostId();
    } else {
        return false;
    }
    return true;
}

// Settles what a level 0 refresh applies to. An area id wins over a legion id, and a legion stands
// for the area it is in, so a legion without an area makes this fail. With both ids zero it
// succeeds with a null target, which OnBegin reads as the whole battle.
bool CMovieActionRefresh::Prepare() {
    CBattleInfo* battle = MovieWorld().GetBattle();
    if (battle == nullptr) return false;
    // Cleared first, so a second Prepare cannot leave the area of an earlier run in place.
    m_target = nullptr;
    if (m_area != 0) {
        m_target = battle->GetArea(m_area);
        return m_target != nullptr;
    }
    if (m_legion != 0) {
        CBattleLegionInfo* legion = battle->GetLegion(m_legion);
        m_target = legion != nullptr ? legion->GetArea() : nullptr;
        return m_target != nullptr;
    }
    return true;
}

// Level 1 concerns everything and ignores m_target; level 0 narrows to the target when there is
// one. Lazy hands a request to the port, with true for level 1 and false for level 0, instead of
// refreshing in this call. Another level refreshes nothing, yet the action still finishes.
void CMovieActionRefresh::OnBegin() {
    IMovieBattle* port = MovieWorld().battle;
    if (m_level == 1) {
        if (m_lazy) {
            port->RequestRefresh(true);
        } else {
            port->RefreshAll();
        }
    } else if (m_level == 0) {
        // The lazy request carries no area, so a target found by Prepare has no effect on this
        // branch.
        if (m_lazy) {
            port->RequestRefresh(false);
        } else if (m_target != nullptr) {
            m_target->Refresh();
        } else if (CBattleInfo* battle = port->GetBattle()) {
            battle->Refresh();
        }
    }
    SetFinished();
}

// ---- talk ----

CMovieActionTalk::CMovieActionTalk(const std::string& text, int general, bool right)
    : CMovieAction(kNode), m_text(text), m_general(general), m_right(right), m_simple(true) {}

// A talk from XML is simple when the attribute says so, whereas the constructor from plain
// arguments sets m_simple to true.
CMovieActionTalk::CMovieActionTalk(const CXmlNode& element)
    : CMovieAction(kNode, element),
      m_text(element.GetAttrString("text", "")),
      m_content(element.GetAttrInt("content", 0)),
      m_general(element.GetAttrInt("general", 0)),
      m_right(element.GetAttrBool("right", false)),
      m_simple(element.GetAttrBool("simple", false)) {}

CMovieActionTalk::CMovieActionTalk(const MovieActionArgs& args)
    : CMovieAction(kNode),
      m_text(args.text()),
      m_content(args.contentid()),
      m_general(args.generalid()),
      m_right(args.right()) {
    SetDelay(args.delay());
}

// Literal text wins over the content number. Empty text with content 12 gives "battle_talk_12",
// and with nothing set the result is "battle_talk_0", so the string is never empty.
std::string CMovieActionTalk::LineOf(const std::string& text, int content) {
    return !text.empty() ? text : "battle_talk_" + std::to_string(content);
}

// Adds to text the caller has begun, which lets the talk action and the lines of a conversation
// share one format.
void CMovieActionTalk::AppendLine(std::string& out, const std::string& text, int content, int general,
                                  bool right) {
    if (!text.empty()) AppendAttribute(out, "text", text);
    if (content != 0) AppendAttribute(out, "content", content);
    if (general != 0) AppendAttribute(out, "general", general);
    if (right) AppendAttribute(out, "right", std::string("true"));
}

std::string CMovieActionTalk::GetAttributes() const {
    std::string text = kNode;
    AppendLine(text, m_text, m_content, m_general, m_right);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionTalk::Clone() const {
    auto copy = std::make_unique<CMovieActionTalk>(m_text, m_general, m_right);
    copy->m_content = m_content;
    // Needed after construction, because the constructor used above has set m_simple to true.
    copy->m_simple = m_simple;
    return copy;
}

void CMovieActionTalk::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    args->set_text(m_text);
    args->set_contentid(m_content);
    args->set_generalid(m_general);
    args->set_right(m_right);
}

// The scene reads its arguments by position: text, general, side flag, simple flag. The
// conversation action sends the same first three per line to the same scene, so the two have to
// change together.
void CMovieActionTalk::OnBegin() {
    if (IMovieScreens* screens = MovieWorld().screens) {
        CVarSet arguments;
        CVarSet::AddString(arguments, LineOf(m_text, m_content).c_str());
        CVarSet::AddInt(arguments, m_general);
        CVarSet::AddBool(arguments, m_right);
        CVarSet::AddBool(arguments, m_simple);
        screens->OpenScene(kScene, arguments);
    }
}

// Finishes once the scene is closed. The same test ends the action when the scene could not be
// opened at all, as OnBegin does not look at the result of OpenScene.
void CMovieActionTalk::OnUpdate(float /*dt*/) {
    if (!IsOpen(kScene)) SetFinished();
}

// ---- conversation ----

CMovieActionConversation::CMovieActionConversation(const CXmlNode& element)
    : CMovieAction(kNode, element), m_simple(element.GetAttrBool("simple", false)) {
    for (CXmlNode child = element.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        // Skips nodes such as comments and white space between elements. The element's name is not
        // checked, so any child element counts as a line.
        if (!child.IsElement()) continue;
        SLine line;
        line.text = child.GetAttrString("text", "");
        line.content = child.GetAttrInt("content", 0);
        line.general = child.GetAttrInt("general", 0);
        line.right = child.GetAttrBool("right", false);
        m_lines.push_back(std::move(line));
    }
}

std::string CMovieActionConversation::GetAttributes() const {
    std::string text = kNode;
    // The delay belongs to the action as a whole and is added before the lines, so it stays in the
    // first row of the text.
    AppendDelay(text);
    for (const SLine& line : m_lines) {
        text += "\n      talk";
        CMovieActionTalk::AppendLine(text, line.text, line.content, line.general, line.right);
    }
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionConversation::Clone() const {
    auto copy = std::make_unique<CMovieActionConversation>();
    copy->m_lines = m_lines;
    copy->m_simple = m_simple;
    return copy;
}

void CMovieActionConversation::OnBegin() {
    if (IMovieScreens* screens = MovieWorld().screens) {
        CVarSet arguments;
        // Three arguments go in per line and the simple flag once at the end, so two lines give 3
        // * 2 + 1 = 7 arguments. A conversation without lines still opens the scene, with the flag
        // alone.
        for (const SLine& line : m_lines) {
            CVarSet::AddString(arguments, CMovieActionTalk::LineOf(line.text, line.content).c_str());
            CVarSet::AddInt(arguments, line.general);
            CVarSet::AddBool(arguments, line.right);
        }
        CVarSet::AddBool(arguments, m_simple);
        screens->OpenScene(CMovieActionTalk::kScene, arguments);
    }
}

void CMovieActionConversation::OnUpdate(float /*dt*/) {
    if (!IsOpen(CMovieActionTalk::kScene)) SetFinished();
}

// ---- gradual change ----

std::string CMovieActionGradualChange::GetAttributes() const { return "gradual-change"; }

// Copies the sounds but not m_changer. A clone that gets no changer still runs its full length and
// plays the sounds, since the uses of m_changer test for null.
std::unique_ptr<CMovieAction> CMovieActionGradualChange::Clone() const {
    auto copy = std::make_unique<CMovieActionGradualChange>();
    copy->m_oldSound = m_oldSound;
    copy->m_newSound = m_newSound;
    return copy;
}

void CMovieActionGradualChange::PlaySound(const std::string& name) const {
    if (name.empty()) return;
    if (IMovieSystems* systems = MovieWorld().systems) systems->PlaySound(name);
}

// Starts from the old look with progress rising, so the first switch in OnUpdate is to the new
// one.
void CMovieActionGradualChange::OnBegin() {
    if (m_changer != nullptr) m_changer->ApplyOld();
    m_progress = 0.0f;
    m_direction = 1.0f;
}

// Moves m_progress up and down between 0 and kBlink and switches the look at each end. If kBlink
// were 0.25 and dt 0.1, progress would go 0.1, 0.2, then 0.3, cut to 0.25 with the new look, then
// 0.15, 0.05 and below zero, cut to 0 with the old look. Cutting to the limit drops the overshoot,
// so a long frame causes one switch, not several.
void CMovieActionGradualChange::OnUpdate(float dt) {
    m_progress += dt * m_direction;
    if (m_progress > kBlink) {
        m_progress = kBlink;
        m_direction = -1.0f;
        if (m_changer != nullptr) m_changer->ApplyNew();
        PlaySound(m_newSound);
    } else if (m_progress < 0.0f) {
        m_progress = 0.0f;
        m_direction = 1.0f;
        if (m_changer != nullptr) m_changer->ApplyOld();
        PlaySound(m_oldSound);
    }
    // Measured by elapsed time, because m_progress swings back and never stays above kBlink.
    if (GetElapsed() > kLength) SetFinished();
}

// The blinking may stop on either look, so the new one is applied once more to make it the final
// state.
void CMovieActionGradualChange::OnEnd() {
    if (m_changer != nullptr) m_changer->ApplyNew();
}

// ---- music and sound ----

CMovieActionMusic::CMovieActionMusic(const std::string& src, bool loop)
    : CMovieAction(kNode), m_src(src), m_loop(loop) {}

CMovieActionMusic::CMovieActionMusic(const CXmlNode& element)
    : CMovieAction(kNode, element),
      m_src(element.GetAttrString("src", "")),
      m_loop(element.GetAttrBool("loop", false)) {}

CMovieActionMusic::CMovieActionMusic(const MovieActionArgs& args)
    : CMovieAction(kNode), m_src(args.src()), m_loop(args.loop()) {
    SetDelay(args.delay());
}

// Writes both values even at their defaults, so the text shows "false" for music that does not
// loop.
std::string CMovieActionMusic::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "src", m_src);
    AppendAttribute(text, "loop", std::string(m_loop ? "true" : "false"));
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionMusic::Clone() const {
    return std::make_unique<CMovieActionMusic>(m_src, m_loop);
}

void CMovieActionMusic::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    args->set_src(m_src);
    args->set_loop(m_loop);
}

// Finishes as soon as the music has been requested; the movie does not wait for it to end, which
// matters most for a looping track.
void CMovieActionMusic::OnBegin() {
    if (IMovieSystems* systems = MovieWorld().systems) systems->PlayMusic(m_src, m_loop);
    SetFinished();
}

CMovieActionSound::CMovieActionSound(const std::string& src) : CMovieAction(kNode), m_src(src) {}

CMovieActionSound::CMovieActionSound(const CXmlNode& element)
    : CMovieAction(kNode, element), m_src(element.GetAttrString("src", "")) {}

CMovieActionSound::CMovieActionSound(const MovieActionArgs& args) : CMovieAction(kNode), m_src(args.src()) {
    SetDelay(args.delay());
}

std::string CMovieActionSound::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "src", m_src);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionSound::Clone() const {
    return std::make_unique<CMovieActionSound>(m_src);
}

void CMovieActionSound::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    args->set_src(m_src);
}

// One port plays the sound, never both: the battle's when it exists, otherwise the general one.
// With neither, the action finishes in silence.
void CMovieActionSound::OnBegin() {
    const SMovieWorld& world = MovieWorld();
    if (world.battle != nullptr) {
        world.battle->PlayBattleSound(m_src);
    } else if (world.systems != nullptr) {
        world.systems->PlaySound(m_src);
    }
    SetFinished();
}

// ---- effect ----

CMovieActionEffect::CMovieActionEffect(const std::string& name, int matchDir, int animation, int zorder,
                                       float speed)
    : CMovieAction(kNode),
      m_name(name),
      m_animation(animation),
      m_matchDir(matchDir),
      m_speed(speed),
      m_zorder(zorder) {}

// XML names the animation by word, which FindAnimationState turns into a number; a record already
// holds the number. Speed defaults to 1 here, since 0 would be no useful default for a factor.
CMovieActionEffect::CMovieActionEffect(const CXmlNode& element)
    : CMovieAction(kNode, element),
      m_name(element.GetAttrString("name", "")),
      m_animation(FindAnimationState(element.GetAttrString("animation", ""))),
      m_matchDir(element.GetAttrInt("match-dir", 0)),
      m_speed(element.GetAttrFloat("speed", 1.0f)),
      m_zorder(element.GetAttrInt("zorder", 0)),
      m_area(element.GetAttrInt("area", 0)),
      m_legion(element.GetAttrInt("legion", 0)),
      m_point{element.GetAttrFloat("x", 0.0f), element.GetAttrFloat("y", 0.0f)},
      m_await(element.GetAttrBool("await", false)) {}

CMovieActionEffect::CMovieActionEffect(const MovieActionArgs& args)
    : CMovieAction(kNode),
      m_name(args.name()),
      m_animation(args.animtype()),
      m_matchDir(args.matchdir()),
      m_speed(args.speed()),
      m_zorder(args.zorder()),
      m_area(args.areaid()),
      m_legion(args.legionid()),
      m_point{args.x(), args.y()},
      m_await(args.await()) {
    SetDelay(args.delay());
}

std::string CMovieActionEffect::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "name", m_name);
    AppendAttribute(text, "animation", std::string(GetAnimationName(m_animation)));
    if (m_matchDir != 0) AppendAttribute(text, "match-dir", m_matchDir);
    if (m_zorder != 0) AppendAttribute(text, "zorder", m_zorder);
    // Writes one kind of position, in the order Prepare uses: area, then legion, then point. A
    // point at 0, 0 is left out, as reading the text without x and y gives the same values.
    if (m_area != 0) {
        AppendAttribute(text, "area", m_area);
    } else if (m_legion != 0) {
        AppendAttribute(text, "legion", m_legion);
    } else if (m_point.X != 0.0f || m_point.Y != 0.0f) {
        AppendAttribute(text, "x", m_point.X);
        AppendAttribute(text, "y", m_point.Y);
    }
    if (m_await) AppendAttribute(text, "await", std::string("true"));
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionEffect::Clone() const {
    auto copy = std::make_unique<CMovieActionEffect>(m_name, m_matchDir, m_animation, m_zorder, m_speed);
    copy->m_area = m_area;
    copy->m_legion = m_legion;
    copy->m_point = m_point;
    copy->m_await = m_await;
    return copy;
}

void CMovieActionEffect::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    args->set_name(m_name);
    args->set_animtype(m_animation);
    args->set_matchdir(m_matchDir);
    args->set_speed(m_speed);
    args->set_zorder(m_zorder);
    args->set_areaid(m_area);
    args->set_legionid(m_legion);
    args->set_x(m_point.X);
    args->set_y(m_point.Y);
    args->set_await(m_await);
}

// Fills one negative id per call, the area first. For an area placeholder a legion host gives the
// id of the area it is in, or 0 when it has none, and then Prepare goes on to the legion id or the
// point. Another host gives its own id.
bool CMovieActionEffect::BindHost(IMovieHost* host) {
    if (m_area < 0) {
        CBattleLegionInfo* legion = AsLegion(host);
        const CBattleAreaInfo* area = legion != nullptr ? legion->GetArea() : nullptr;
        m_area = legion != nullptr ? (area != nullptr ? area->GetId() : 0) : host->GetHostId();
    } else if (m_legion < 0) {
        m_legion = host->GetHostId();
    } else {
        return false;
    }
    return true;
}

// Works out where to play and fails if there is no battle or the named area or legion does not
// exist. A missing map or legion view is no failure: m_point then keeps the value it had.
bool CMovieActionEffect::Prepare() {
    const SMovieWorld& world = MovieWorld();
    CBattleInfo* battle = world.GetBattle();
    if (battle == nullptr) return false;
    if (m_area != 0) {
        CBattleAreaInfo* area = battle->GetArea(m_area);
        if (area == nullptr) return false;
        // An area with a building uses the building's position if the map can supply it; otherwise
        // the area's own position is taken. The building is tested first, so the map is not asked
        // about an area without one.
        if (world.map != nullptr &&
            !(area->GetBuilding() != nullptr && world.map->GetBuildingPosition(*area, m_point))) {
            world.map->GetAreaPosition(*area, m_point);
        }
    } else if (m_legion != 0) {
        CBattleLegionInfo* legion = battle->GetLegion(m_legion);
        if (legion == nullptr) return false;
        IMovieLegionView* view = world.map != nullptr ? world.map->GetLegionView(*legion) : nullptr;
        // Replaces an x and y given with the action, so a legion id takes precedence over a point.
        if (view != nullptr) m_point = view->GetPosition();
    }
    // An animation of 0 is played as 70. The result goes into its own field, so text, records and
    // clones still carry the 0.
    m_playAnimation = m_animation != 0 ? m_animation : 70;
    return true;
}

// Zero serves as "no effect": it is stored when there is no map, and OnUpdate then finishes at
// once.
void CMovieActionEffect::OnBegin() {
    IMovieMapView* map = MovieWorld().map;
    m_effect = map != nullptr ? map->PlayEffect(m_point, m_name, m_playAnimation, m_zorder, m_speed) : 0;
}

void CMovieActionEffect::OnUpdate(float /*dt*/) {
    const SMovieWorld& world = MovieWorld();
    if (m_effect == 0 || world.map == nullptr) {
        SetFinished();
        return;
    }
    // The legion is looked up by id at each update rather than kept, so its current direction is
    // followed and a legion that is no longer found is skipped.
    if (m_matchDir != 0) {
        CBattleInfo* battle = world.GetBattle();
        const CBattleLegionInfo* legion = battle != nullptr ? battle->GetLegion(m_legion) : nullptr;
        if (legion != nullptr) {
            // For -1 the two low bits are inverted, which swaps 0 with 3 and 1 with 2; direction
            // 1, for example, gives facing 2. For 1 the direction is used unchanged, and other
            // values set no facing.
            const int facing = m_matchDir == -1 ? (~legion->GetDir() & 3) : legion->GetDir();
            if (m_matchDir == -1 || m_matchDir == 1) world.map->SetEffectFacing(m_effect, facing);
        }
    }
    // Comes after the facing step, so an effect that is not awaited still has its facing set once
    // before the action finishes at its first update.
    if (!m_await || !world.map->IsEffectPlaying(m_effect)) SetFinished();
}

// ---- alert ----

CMovieActionAlert::CMovieActionAlert(const std::string& text, int mode)
    : CMovieAction(kNode), m_text(text), m_mode(mode) {}

CMovieActionAlert::CMovieActionAlert(const CXmlNode& element)
    : CMovieAction(kNode, element),
      m_text(element.GetAttrString("text", "")),
      m_mode(element.GetAttrInt("mode", 0)) {}

// ShowAlert was given this object to report to. If the action is destroyed while the alert is
// still up, it has to be detached, or the answer would reach a dead object.
CMovieActionAlert::~CMovieActionAlert() {
    if (m_alertShown && MovieWorld().alerts != nullptr) MovieWorld().alerts->Detach(this);
}

std::string CMovieActionAlert::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "text", m_text);
    if (m_mode != 0) AppendAttribute(text, "mode", m_mode);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionAlert::Clone() const {
    return std::make_unique<CMovieActionAlert>(m_text, m_mode);
}

// Mode 0 opens a confirm screen, mode 1 an alert that reports back to this object, and mode 2
// requests a review. Other modes do nothing here and finish in OnUpdate.
void CMovieActionAlert::OnBegin() {
    const SMovieWorld& world = MovieWorld();
    if (m_mode == 0) {
        if (world.screens != nullptr && !world.screens->OpenConfirm(m_text)) {
            KN_LOG_DEBUG("Movie alert: \"SceneConfirm\" cannot open; the alert ends");
        }
    } else if (m_mode == 1) {
        if (world.alerts != nullptr) {
            // Set before the call, because an answer given during ShowAlert clears the flag;
            // setting it afterwards would mark an answered alert as still shown.
            m_alertShown = true;
            world.alerts->ShowAlert("info", m_text, "confirm", this);
        }
    } else if (m_mode == 2) {
        if (world.alerts != nullptr) world.alerts->RequestReview();
    }
}

// Holds the movie in mode 0 for as long as the confirm screen is on top. If it could not open, or
// there are no screens, the action finishes at the first update, as it does in the other modes.
void CMovieActionAlert::OnUpdate(float /*dt*/) {
    IMovieScreens* screens = MovieWorld().screens;
    if (m_mode == 0 && screens != nullptr && screens->GetTopSceneName() == "SceneConfirm") return;
    SetFinished();
}

// Clearing the flag first tells the destructor that there is nothing left to detach.
void CMovieActionAlert::OnAlertAnswered() {
    m_alertShown = false;
    SetFinished();
}

// ---- invoke ----

CMovieActionInvoke::CMovieActionInvoke(const std::string& func) : CMovieAction(kNode), m_func(func) {}

CMovieActionInvoke::CMovieActionInvoke(const CXmlNode& element)
    : CMovieAction(kNode, element),
      m_func(element.GetAttrString("func", "")),
      m_scene(element.GetAttrString("scene", "")) {}

std::string CMovieActionInvoke::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "func", m_func);
    if (!m_scene.empty()) AppendAttribute(text, "scene", m_scene);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionInvoke::Clone() const {
    auto copy = std::make_unique<CMovieActionInvoke>(m_func);
    copy->m_scene = m_scene;
    return copy;
}

// Finding the handler here makes a missing one a failed start, and it lets OnBegin use m_handler
// without a test. Calling OnBegin without a successful Prepare would use a null pointer.
bool CMovieActionInvoke::Prepare() {
    IMovieScreens* screens = MovieWorld().screens;
    m_handler = screens != nullptr ? screens->FindInvokeHandler(m_scene) : nullptr;
    return m_handler != nullptr;
}

void CMovieActionInvoke::OnBegin() {
    m_handler->OnMovieInvoke(m_func);
    SetFinished();
}

// ---- wait ----

CMovieActionWait::CMovieActionWait(const std::string& scene, const std::string& element)
    : CMovieAction(kNode), m_scene(scene), m_element(element) {}

CMovieActionWait::CMovieActionWait(const CXmlNode& element)
    : CMovieAction(kNode, element),
      m_scene(element.GetAttrString("scene", "")),
      m_element(element.GetAttrString("element", "")) {}

std::string CMovieActionWait::GetAttributes() const {
    std::string text = kNode;
    if (!m_scene.empty()) AppendAttribute(text, "scene", m_scene);
    if (!m_element.empty()) AppendAttribute(text, "element", m_element);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionWait::Clone() const {
    return std::make_unique<CMovieActionWait>(m_scene, m_element);
}

// Tests the condition at once, so a wait that is already met does not cost an extra update.
void CMovieActionWait::OnBegin() { OnUpdate(0.0f); }

void CMovieActionWait::OnUpdate(float /*dt*/) {
    IMovieScreens* screens = MovieWorld().screens;
    if (screens == nullptr) {
        SetFinished();  // no screens to wait for
        return;
    }
    const std::string top = screens->GetTopSceneName();
    // With no scene on top there is nothing to compare, so the wait goes on even when no scene
    // name was given.
    if (top.empty()) return;
    // An empty m_scene accepts whichever scene is on top. A named one has to be the top scene;
    // being open underneath another is not enough.
    if (!m_scene.empty() && top != m_scene) return;
    // The element is looked for in the top scene and has to be visible. With neither scene nor
    // element given, the wait ends as soon as some scene is on top.
    if (m_element.empty() || screens->HasVisibleElement(top, m_element)) SetFinished();
}

// ---- enter ----

CMovieActionEnter::CMovieActionEnter(const std::string& scene, const std::string& args)
    : CMovieAction(kNode), m_scene(scene), m_args(args) {}

CMovieActionEnter::CMovieActionEnter(const CXmlNode& element)
    : CMovieAction(kNode, element),
      m_scene(element.GetAttrString("scene", "")),
      m_args(element.GetAttrString("args", "")) {}

std::string CMovieActionEnter::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "scene", m_scene);
    AppendAttribute(text, "args", m_args);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionEnter::Clone() const {
    return std::make_unique<CMovieActionEnter>(m_scene, m_args);
}

// Splits a comma list into typed scene arguments, kept in order. "12,1.5,true,,abc" becomes the
// integer 12, the float 1.5, the boolean true and the string "abc"; the empty piece is dropped, so
// later arguments move up one place.
void CMovieActionEnter::ParseArgs(const std::string& text, CVarSet& out) {
    // Text beyond kMaxArgsLength is dropped before splitting, so the last piece kept may be a
    // shortened one.
    const std::string cut = text.substr(0, kMaxArgsLength);
    size_t start = 0;
    // The comparison includes the end, where substr still returns an empty string. After the last
    // piece start is one past the size, which ends the loop; empty text passes through once and
    // adds nothing.
    while (start <= cut.size()) {
        size_t end = cut.find(',', start);
        if (end == std::string::npos) end = cut.size();
        const std::string piece = cut.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        if (piece == "true" || piece == "TRUE") {
            CVarSet::AddBool(out, true);
            continue;
        }
        if (piece == "false" || piece == "FALSE") {
            CVarSet::AddBool(out, false);
            continue;
        }
        // A piece is a number when it has at least one digit and nothing but digits and dots. A
        // sign counts as other, so "-5" is passed as a string, and so are "1.2.3" with its two
        // dots and a lone ".".
        int digits = 0;
        int dots = 0;
        bool other = false;
        for (const char c : piece) {
            // The cast matters for bytes above 127, such as those of UTF-8 text: isdigit is
            // undefined for negative values other than EOF.
            if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
                ++digits;
            } else if (c == '.') {
                ++dots;
            } else {
                other = true;
            }
        }
        if (!other && digits > 0 && dots == 0) {
            CVarSet::AddInt(out, std::atoi(piece.c_str()));
        } else if (!other && digits > 0 && dots == 1) {
            CVarSet::AddFloat(out, static_cast<float>(std::atof(piece.c_str())));
        } else {
            CVarSet::AddString(out, piece.c_str());
        }
    }
}

void CMovieActionEnter::OnBegin() {
    IMovieScreens* screens = MovieWorld().screens;
    CVarSet arguments;
    ParseArgs(m_args, arguments);
    if (screens == nullptr || !screens->OpenScene(m_scene, arguments)) {
        // Never open, so waiting for it would hold the movie for ever.
        KN_LOG_DEBUG("Movie enter: screen \"%s\" cannot be created; the action ends", m_scene.c_str());
        SetFinished();
        return;
    }
    // A scene that is open right after the call ends the action here, without another update.
    OnUpdate(0.0f);
}

// The reverse of the talk action: this one waits for the scene to open, not for it to close.
void CMovieActionEnter::OnUpdate(float /*dt*/) {
    if (IsOpen(m_scene)) SetFinished();
}

// ---- guide ----

CMovieActionGuide::CMovieActionGuide(const CXmlNode& element)
    : CMovieAction(kNode, element),
      m_func(FindKeyword(kFuncWords, element.GetAttrString("func", "None"))),
      m_transaction(FindKeyword(kTransactionWords, element.GetAttrString("transaction", "None"))),
      m_touch(FindKeyword(kTouchWords, element.GetAttrString("touch", "None"))) {}

// A part equal to kNone is left out, and reading the text back gives "None" for it again.
std::string CMovieActionGuide::GetAttributes() const {
    std::string text = kNode;
    if (m_func != kNone) AppendAttribute(text, "func", std::string(kFuncWords[m_func]));
    if (m_transaction != kNone)
        AppendAttribute(text, "transaction", std::string(kTransactionWords[m_transaction]));
    if (m_touch != kNone) AppendAttribute(text, "touch", std::string(kTouchWords[m_touch]));
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionGuide::Clone() const {
    auto copy = std::make_unique<CMovieActionGuide>();
    copy->m_func = m_func;
    copy->m_transaction = m_transaction;
    copy->m_touch = m_touch;
    return copy;
}

// The three parts are independent, so one action can end the guide, commit and restore touch
// together, in that order. A transaction begun here is not ended here; that takes another action
// with Commit.
void CMovieActionGuide::OnBegin() {
    if (IMovieSystems* systems = MovieWorld().systems) {
        if (m_func == kEnd) {
            // The hold is released before the current guidance is closed.
            systems->SetGuideHold(false);
            systems->CloseCurrentGuidance();
        } else if (m_func == kBegin) {
            systems->SetGuideHold(true);
        }
        if (m_transaction == kBegin) {
            systems->BeginSaveTransaction();
        } else if (m_transaction == kCommit) {
            systems->EndSaveTransaction();
        }
        if (m_touch == kEnable) {
            // The port's flag means blocked, so Enable passes false and Disable true.
            systems->SetGuideTouchBlock(false);
        } else if (m_touch == kDisable) {
            systems->SetGuideTouchBlock(true);
        }
    }
    SetFinished();
}
