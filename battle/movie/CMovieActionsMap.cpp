/*
 * Implements the movie steps that act on the battle map, the camera, scroll containers and the
 * empire map. A step takes its settings from XML, a MovieActionArgs message or its constructor,
 * and Prepare then looks up its targets through MovieWorld() and answers false when one it needs
 * is absent. OnBegin either does the work and calls SetFinished at once, or sets up a change that
 * OnUpdate carries on until it finishes. The small base classes hold the shared id, the lookup and
 * the host binding, so a derived Prepare calls the base one before it uses m_area, m_legion,
 * m_view or m_camera.
 */
#include "movie/CMovieActionsMap.h"

#include <algorithm>
#include <cmath>

#include "Game.pb.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "movie/MovieHosts.h"
#include "movie/MovieNames.h"
#include "util/StringUtils.h"
#include "xml/CXmlNode.h"

namespace {

const char* TrueText() { return "true"; }

// Compares exactly, because (0, 0) is used here as the mark for "no point given". The origin
// itself can therefore not be named as a destination by x and y.
bool IsZero(SBattlePointF p) { return p.X == 0.0f && p.Y == 0.0f; }

// Moves the remainder towards 0 by at most step; answers the amount moved.
float StepTowardsZero(float& remainder, float step) {
    // The sign of the remainder picks the bound, so the move cannot overshoot: remainder -5 with
    // step 2 moves -2 and leaves -3, and a further step of 4 moves exactly -3. That last move
    // equals the remainder, which then becomes exactly 0, so callers may test it with ==.
    const float moved = remainder > 0.0f ? std::min(remainder, step) : std::max(remainder, -step);
    remainder -= moved;
    return moved;
}

}  // namespace

// ---- bases ----

CMovieActionArea::CMovieActionArea(const char* node, const CXmlNode& element)
    : CMovieAction(node, element), m_areaId(element.GetAttrInt("area", 0)) {}

// Shared by the WriteOwnArgs of the area steps, which set the node name themselves.
void CMovieActionArea::WriteAreaArgs(MovieActionArgs* args) const { args->set_areaid(m_areaId); }

// Replaces the host with the area it belongs to, so that the id read by BindHost is an area id. A
// troop goes by way of its legion. A host of any other kind, an area included, is left as it is.
void CMovieActionArea::MapHost(IMovieHost*& host) {
    if (CBattleLegionInfo* legion = AsLegion(host)) {
        host = AsHost(legion->GetArea());
    } else if (CBattleTroopInfo* troop = AsTroop(host)) {
        host = AsHost(troop->GetLegion().GetArea());
    } else if (CBattleBuildingInfo* building = AsBuilding(host)) {
        host = AsHost(building->GetArea());
    }
}

// Takes the host's id unchecked as an area id, which is right only once MapHost has turned the
// host into an area.
bool CMovieActionArea::BindHost(IMovieHost* host) {
    m_areaId = host->GetHostId();
    return true;
}

// Resolves the id to a pointer for the later callbacks. Derived steps use m_area without a null
// test because this answers false when there is no battle or no such area.
bool CMovieActionArea::Prepare() {
    CBattleInfo* battle = MovieWorld().GetBattle();
    m_area = battle != nullptr ? battle->GetArea(m_areaId) : nullptr;
    return m_area != nullptr;
}

CMovieActionLegion::CMovieActionLegion(const char* node, const CXmlNode& element)
    : CMovieAction(node, element), m_legionId(element.GetAttrInt("legion", 0)) {}

void CMovieActionLegion::WriteLegionArgs(MovieActionArgs* args) const { args->set_legionid(m_legionId); }

// The counterpart for legions: an area or a building stands for the legion in its area, and a
// troop for its own legion. A building without an area gives a null legion to AsHost.
void CMovieActionLegion::MapHost(IMovieHost*& host) {
    if (CBattleAreaInfo* area = AsArea(host)) {
        host = AsHost(area->GetLegion());
    } else if (CBattleTroopInfo* troop = AsTroop(host)) {
        host = AsHost(&troop->GetLegion());
    } else if (CBattleBuildingInfo* building = AsBuilding(host)) {
        CBattleAreaInfo* area = building->GetArea();
        host = AsHost(area != nullptr ? area->GetLegion() : nullptr);
    }
}

// As with areas, the id is taken on trust and has to come from a host that is already a legion.
bool CMovieActionLegion::BindHost(IMovieHost* host) {
    m_legionId = host->GetHostId();
    return true;
}

// Only the legion is required. The view may stay null after a successful Prepare, namely without a
// map, so each step that draws has to test m_view, while steps that change only the model can use
// m_legion directly.
bool CMovieActionLegion::Prepare() {
    const SMovieWorld& world = MovieWorld();
    CBattleInfo* battle = world.GetBattle();
    m_legion = battle != nullptr ? battle->GetLegion(m_legionId) : nullptr;
    if (m_legion == nullptr) return false;
    // Set on both paths, so that a view from an earlier Prepare is not kept when the map has gone.
    m_view = world.map != nullptr ? world.map->GetLegionView(*m_legion) : nullptr;
    return true;
}

// Camera steps use m_camera unchecked in their callbacks, so a derived Prepare must call this one
// first and stop when it fails.
bool CMovieActionCamera::Prepare() {
    m_camera = MovieWorld().camera;
    return m_camera != nullptr;
}

CMovieActionElement::CMovieActionElement(const char* node, const CXmlNode& element)
    : CMovieAction(node, element),
      m_element(element.GetAttrString("element", "")),
      m_scene(element.GetAttrString("scene", "")),
      m_tag(element.GetAttrInt("tag", 0)) {}

// Adds up the time and turns it into a fraction from 0 to 1. With a duration of 2, a total time of
// 0.5 gives 0.25.
void CMovieActionEmpire::Advance(float dt) {
    m_time += dt;
    // The tiny lower bound of 2^-23 keeps a zero or negative duration from being used as a
    // divisor. With duration 0, a first frame of 0.016 divides to a huge value that is clamped to
    // 1, so the step completes in that frame.
    m_fraction = std::clamp(m_time / std::max(m_duration, std::ldexp(1.0f, -23)), 0.0f, 1.0f);
}

// ---- area-highlight ----

CMovieActionAreaHighlight::CMovieActionAreaHighlight(const CXmlNode& element)
    : CMovieActionArea(kNode, element), m_repeat(element.GetAttrInt("repeat", 1)) {}

std::string CMovieActionAreaHighlight::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "area", m_areaId);
    if (m_repeat != 0) AppendAttribute(text, "repeat", m_repeat);
    AppendDelay(text);
    return text;
}

// Copies the settings only. The area pointer and the pulse state are left for the copy's own
// Prepare and OnBegin to fill.
std::unique_ptr<CMovieAction> CMovieActionAreaHighlight::Clone() const {
    auto copy = std::make_unique<CMovieActionAreaHighlight>();
    copy->m_areaId = m_areaId;
    copy->m_repeat = m_repeat;
    return copy;
}

// Starts from dark and rising, with no peaks counted, so a repeated run does not go on from the
// old pulse.
void CMovieActionAreaHighlight::OnBegin() {
    m_level = 0.0f;
    m_direction = 1.0f;
    m_count = 0;
}

// Runs the highlight level up and down between 0 and 96 at 240 per second, so each rise or fall
// takes 0.4 seconds. A pulse is counted at its peak, not at its end: with a repeat of 2 the peaks
// come at about 0.4 and 1.2 seconds, and the step finishes at the second one.
void CMovieActionAreaHighlight::OnUpdate(float dt) {
    m_level += dt * 240.0f * m_direction;
    if (m_level >= 96.0f) {
        // Clamping before the turn drops any overshoot of a long frame, so the level cannot leave
        // its range and one peak is counted once.
        m_level = 96.0f;
        m_direction = -1.0f;
        ++m_count;
    } else if (m_level <= 0.0f) {
        m_level = 0.0f;
        m_direction = 1.0f;
    }
    // The level, cut to a whole number, goes into the top byte: 96 becomes 0x60000000. The upper
    // limit of 96 keeps it within that byte, and kColor supplies the remaining bits.
    const uint32_t color = (static_cast<uint32_t>(static_cast<int>(m_level)) << 24) | kColor;
    if (IMovieMapView* map = MovieWorld().map) map->SetAreaHighlight(*m_area, true, color);
    if (m_count >= m_repeat) SetFinished();
}

// The step finishes at a peak, where the area is still lit, so the highlight has to be switched
// off here.
void CMovieActionAreaHighlight::OnEnd() {
    if (IMovieMapView* map = MovieWorld().map) map->SetAreaHighlight(*m_area, false, 0);
}

// ---- prompts ----

void SMoviePrompt::Read(const CXmlNode& element) {
    std::vector<int> bytes;
    // The colour is replaced only when at least four values are present, since bytes[0] to
    // bytes[3] are read below. A missing or shorter list leaves the colour the prompt already had,
    // and values after the fourth are ignored.
    if (element.GetAttrIntList("color", bytes) >= 4) {
        // Each value is cut to eight bits, so 255 stays as it is but 300 would become 44.
        color = PackColor(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                          static_cast<uint8_t>(bytes[2]), static_cast<uint8_t>(bytes[3]));
    }
    distance = element.GetAttrFloat("distance", 0.0f);
    icon = element.GetAttrString("icon", "");
    text = element.GetAttrString("text", "");
    number = element.GetAttrInt("number", 0);
}

void SMoviePrompt::Read(const MovieActionArgs& args) {
    // A message without a colour keeps the current one. The other fields are taken as the message
    // gives them. The cast undoes the one in Write.
    if (args.has_color()) color = static_cast<uint32_t>(args.color());
    distance = args.distance();
    icon = args.icon();
    text = args.text();
    number = args.number();
}

void SMoviePrompt::Write(MovieActionArgs* args) const {
    // The message field is signed, so the bits travel as an int32: 0xFF0000FF is sent as -16776961
    // and cast back to the same colour on reading.
    args->set_color(static_cast<int32_t>(color));
    args->set_distance(distance);
    args->set_icon(icon);
    args->set_text(text);
    args->set_number(number);
}

// Colour and distance are always written. Icon, text and number are left out when empty or zero,
// which are the values Read gives them when the attribute is absent.
void SMoviePrompt::Append(std::string& out) const {
    CMovieNode::AppendAttribute(out, "color", FormatColor(color));
    CMovieNode::AppendAttribute(out, "distance", distance);
    if (!icon.empty()) CMovieNode::AppendAttribute(out, "icon", icon);
    if (!text.empty()) CMovieNode::AppendAttribute(out, "text", text);
    if (number != 0) CMovieNode::AppendAttribute(out, "number", number);
}

// A number other than 0 wins over the text. Zero counts as "no number", so a prompt with number 0
// falls back to its text and is empty when there is none, which makes Prepare skip the step.
std::string SMoviePrompt::ShownText() const {
    return number != 0 ? std::string(FormatInt(number, true)) : text;
}

namespace {

// Without the systems port the key itself is shown. Formatted numbers pass through here too,
// because callers hand over whatever ShownText gave them.
std::string LocalText(const std::string& key) {
    IMovieSystems* systems = MovieWorld().systems;
    return systems != nullptr ? systems->GetLocalText(key) : key;
}

}  // namespace

CMovieActionAreaPrompt::CMovieActionAreaPrompt(const CXmlNode& element) : CMovieActionArea(kNode, element) {
    m_prompt.Read(element);
}

CMovieActionAreaPrompt::CMovieActionAreaPrompt(const MovieActionArgs& args) : CMovieActionArea(kNode) {
    SetDelay(args.delay());
    m_areaId = args.areaid();
    m_prompt.Read(args);
}

std::string CMovieActionAreaPrompt::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "area", m_areaId);
    m_prompt.Append(text);
    AppendDelay(text);
    return text;
}

// The prompt is copied whole, but m_shown is not: it is worked out from the prompt in Prepare.
std::unique_ptr<CMovieAction> CMovieActionAreaPrompt::Clone() const {
    auto copy = std::make_unique<CMovieActionAreaPrompt>();
    copy->m_areaId = m_areaId;
    copy->m_prompt = m_prompt;
    return copy;
}

void CMovieActionAreaPrompt::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    WriteAreaArgs(args);
    m_prompt.Write(args);
}

// Replaces the base binding to fetch the number as well. The answer is whether the host offers
// "Strength"; the area id is set in either case.
bool CMovieActionAreaPrompt::BindHost(IMovieHost* host) {
    m_areaId = host->GetHostId();
    return ReadHostVar(*host, "Strength", m_prompt.number);
}

// The prompt is attached to the area's building, so an area without one is refused, as is a prompt
// with nothing to show. The base Prepare must come first in the test because it sets m_area.
bool CMovieActionAreaPrompt::Prepare() {
    if (!CMovieActionArea::Prepare() || m_area->GetBuilding() == nullptr) return false;
    m_shown = m_prompt.ShownText();
    return !m_shown.empty();
}

// Hands the prompt to the map and finishes at once without waiting for it to disappear. Without a
// map the step still finishes, so a movie does not hang on it.
void CMovieActionAreaPrompt::OnBegin() {
    if (IMovieMapView* map = MovieWorld().map) {
        map->AddBuildingPrompt(*m_area, LocalText(m_shown), m_prompt.color, m_prompt.icon, m_prompt.distance);
    }
    SetFinished();
}

// ---- area-update ----

CMovieActionAreaUpdate::CMovieActionAreaUpdate(const MovieActionArgs& args)
    : CMovieActionArea(kNode), m_faction(args.factionid()), m_strength(args.strength()) {
    SetDelay(args.delay());
    m_areaId = args.areaid();
}

std::string CMovieActionAreaUpdate::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "area", m_areaId);
    AppendAttribute(text, "faction", m_faction);
    AppendAttribute(text, "strength", m_strength);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionAreaUpdate::Clone() const {
    auto copy = std::make_unique<CMovieActionAreaUpdate>();
    copy->m_areaId = m_areaId;
    copy->m_faction = m_faction;
    copy->m_strength = m_strength;
    return copy;
}

void CMovieActionAreaUpdate::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    WriteAreaArgs(args);
    args->set_factionid(m_faction);
    args->set_strength(m_strength);
}

// Writes the new owner and strength into the battle model, not to a view, so it also works without
// a map. Both are absolute values, not differences. An area without a building takes only the
// faction.
void CMovieActionAreaUpdate::OnBegin() {
    m_area->SetFactionId(m_faction);
    if (CBattleBuildingInfo* building = m_area->GetBuilding()) building->SetStrength(m_strength);
    SetFinished();
}

// ---- camera-moveto ----

CMovieActionCameraMoveto::CMovieActionCameraMoveto(SBattlePointF point)
    : CMovieActionCamera(kNode), m_point(point) {}

CMovieActionCameraMoveto::CMovieActionCameraMoveto(const CXmlNode& element)
    : CMovieActionCamera(kNode, element),
      m_area(element.GetAttrInt("area", 0)),
      m_legion(element.GetAttrInt("legion", 0)),
      m_empireCity(element.GetAttrInt("empire-city", 0)),
      m_focus(element.GetAttrBool("focus", false)),
      m_point{element.GetAttrFloat("x", 0.0f), element.GetAttrFloat("y", 0.0f)},
      m_scale(element.GetAttrFloat("scale", 0.0f)) {}

CMovieActionCameraMoveto::CMovieActionCameraMoveto(const MovieActionArgs& args)
    : CMovieActionCamera(kNode),
      m_area(args.areaid()),
      m_legion(args.legionid()),
      m_focus(args.focus()),
      m_point{args.x(), args.y()},
      m_scale(args.scale()) {
    SetDelay(args.delay());
}

// Writes just one kind of target, tested in the same order in which Prepare chooses it: area,
// legion, empire city, focus, point. Settings that a stronger one hides do not appear in the text.
// Change the two orders together.
std::string CMovieActionCameraMoveto::GetAttributes() const {
    std::string text = kNode;
    if (m_area != 0) {
        AppendAttribute(text, "area", m_area);
    } else if (m_legion != 0) {
        AppendAttribute(text, "legion", m_legion);
    } else if (m_empireCity != 0) {
        AppendAttribute(text, "empire-city", m_empireCity);
    } else if (m_focus) {
        AppendAttribute(text, "focus", std::string(TrueText()));
    } else if (!IsZero(m_point)) {
        AppendAttribute(text, "x", m_point.X);
        AppendAttribute(text, "y", m_point.Y);
    }
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionCameraMoveto::Clone() const {
    auto copy = std::make_unique<CMovieActionCameraMoveto>(m_point);
    copy->m_area = m_area;
    copy->m_legion = m_legion;
    copy->m_empireCity = m_empireCity;
    copy->m_focus = m_focus;
    copy->m_scale = m_scale;
    return copy;
}

void CMovieActionCameraMoveto::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    args->set_areaid(m_area);
    args->set_legionid(m_legion);
    args->set_focus(m_focus);
    args->set_x(m_point.X);
    args->set_y(m_point.Y);
    args->set_scale(m_scale);
}

// Settles the destination in m_target before the move starts. The first target set decides alone:
// if an area id is given but not found, the step fails even when a legion is given too.
bool CMovieActionCameraMoveto::Prepare() {
    if (!CMovieActionCamera::Prepare()) return false;
    const SMovieWorld& world = MovieWorld();
    if (m_area != 0 || m_legion != 0) {
        CBattleInfo* battle = world.GetBattle();
        // Both kinds of target need the model to find the object and the map to give its position.
        if (battle == nullptr || world.map == nullptr) return false;
        if (m_area != 0) {
            CBattleAreaInfo* area = battle->GetArea(m_area);
            return area != nullptr && world.map->GetAreaPosition(*area, m_target);
        }
        CBattleLegionInfo* legion = battle->GetLegion(m_legion);
        IMovieLegionView* view = legion != nullptr ? world.map->GetLegionView(*legion) : nullptr;
        if (view == nullptr) return false;
        // The position is read once, so the camera goes to where the legion stood at Prepare and
        // does not follow it if it walks on.
        m_target = view->GetPosition();
        return true;
    }
    if (m_empireCity != 0) {
        return world.empire != nullptr && world.empire->GetCityPosition(m_empireCity, m_target);
    }
    if (m_focus) {
        // This uses the movie's battle port, world.battle, which knows the focus area. It is a
        // different object from the battle model that GetBattle() returns above.
        CBattleAreaInfo* focus = world.battle != nullptr ? world.battle->GetFocusArea() : nullptr;
        return focus != nullptr && world.map != nullptr && world.map->GetAreaPosition(*focus, m_target);
    }
    // With no target at all the camera keeps its centre. Together with a scale this makes a pure
    // zoom: the move goes nowhere and only the zoom changes.
    m_target = IsZero(m_point) ? m_camera->GetCenter() : m_point;
    return true;
}

void CMovieActionCameraMoveto::OnBegin() {
    // A scale of 0 means that no zoom was asked for, so only the position changes.
    if (m_scale == 0.0f) {
        m_camera->MoveTo(false, m_target.X, m_target.Y);
    } else {
        // Keeps the zoom within the camera's limits: with limits 0.5 and 2, a scale of 5 becomes
        // 2. The std::max makes sure the upper bound is not below the lower one, since std::clamp
        // has undefined behaviour in that case.
        const float zoom = std::clamp(m_scale, m_camera->GetMinZoom(),
                                      std::max(m_camera->GetMinZoom(), m_camera->GetMaxZoom()));
        m_camera->MoveToAndZoom(true, m_target.X, m_target.Y, zoom);
    }
}

// The camera does the moving; this only polls it and ends the step once it has come to rest.
void CMovieActionCameraMoveto::OnUpdate(float /*dt*/) {
    if (!m_camera->IsMoving()) SetFinished();
}

// ---- camera-vib ----

CMovieActionCameraVib::CMovieActionCameraVib(float range, float speed, int count)
    : CMovieActionCamera(kNode), m_range(range), m_speed(speed), m_count(count) {}

CMovieActionCameraVib::CMovieActionCameraVib(const CXmlNode& element)
    : CMovieActionCamera(kNode, element),
      m_range(element.GetAttrFloat("range", 0.0f)),
      m_speed(element.GetAttrFloat("speed", 0.0f)),
      m_count(element.GetAttrInt("count", 0)) {}

CMovieActionCameraVib::CMovieActionCameraVib(const MovieActionArgs& args)
    : CMovieActionCamera(kNode), m_range(args.range()), m_speed(args.speed()), m_count(args.count()) {
    SetDelay(args.delay());
}

std::string CMovieActionCameraVib::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "range", FormatF(m_range));
    AppendAttribute(text, "speed", FormatF(m_speed));
    AppendAttribute(text, "count", m_count);
    AppendDelay(text);
    return text;
}

// All settings go through the constructor, so a new one has to be added there and here.
std::unique_ptr<CMovieAction> CMovieActionCameraVib::Clone() const {
    return std::make_unique<CMovieActionCameraVib>(m_range, m_speed, m_count);
}

void CMovieActionCameraVib::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    args->set_range(m_range);
    args->set_speed(m_speed);
    args->set_count(m_count);
}

// Starts the shake and finishes at once, so the next step does not wait for it. If range, speed or
// count is not positive nothing shakes, and the step still counts as done.
void CMovieActionCameraVib::OnBegin() {
    if (m_range > 0.0f && m_speed > 0.0f && m_count > 0) m_camera->Shake(m_range, m_speed, m_count);
    SetFinished();
}

// ---- camera-lock ----

CMovieActionCameraLock::CMovieActionCameraLock(const CXmlNode& element)
    : CMovieActionCamera(kNode, element),
      m_x0(element.GetAttrInt("x0", 0)),
      m_y0(element.GetAttrInt("y0", 0)),
      m_x1(element.GetAttrInt("x1", 0)),
      m_y1(element.GetAttrInt("y1", 0)) {}

std::string CMovieActionCameraLock::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "x0", m_x0);
    AppendAttribute(text, "y0", m_y0);
    AppendAttribute(text, "x1", m_x1);
    AppendAttribute(text, "y1", m_y1);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionCameraLock::Clone() const {
    auto copy = std::make_unique<CMovieActionCameraLock>();
    copy->m_x0 = m_x0;
    copy->m_y0 = m_y0;
    copy->m_x1 = m_x1;
    copy->m_y1 = m_y1;
    return copy;
}

// OnBegin uses the map without a null test and relies on this check.
bool CMovieActionCameraLock::Prepare() {
    const SMovieWorld& world = MovieWorld();
    return CMovieActionCamera::Prepare() && world.GetBattle() != nullptr && world.map != nullptr;
}

void CMovieActionCameraLock::OnBegin() {
    // The two corners become an origin and a size: x0 = 2 and x1 = 10 give a width of 8, so the
    // second corner is not itself counted as a cell.
    MovieWorld().map->FitCameraToCells(m_x0, m_y0, m_x1 - m_x0, m_y1 - m_y0);
    SetFinished();
}

// ---- element-scroll ----

CMovieActionElementScroll::CMovieActionElementScroll(const CXmlNode& element)
    : CMovieActionElement(kNode, element), m_container(element.GetAttrString("container", "")) {}

std::string CMovieActionElementScroll::GetAttributes() const {
    std::string text = kNode;
    if (!m_scene.empty()) AppendAttribute(text, "scene", m_scene);
    if (!m_element.empty()) AppendAttribute(text, "element", m_element);
    if (m_tag != 0) AppendAttribute(text, "tag", m_tag);
    if (!m_container.empty()) AppendAttribute(text, "container", m_container);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionElementScroll::Clone() const {
    auto copy = std::make_unique<CMovieActionElementScroll>();
    copy->m_element = m_element;
    copy->m_scene = m_scene;
    copy->m_tag = m_tag;
    copy->m_container = m_container;
    return copy;
}

// Finds the scene and asks how far the container must scroll on each axis; the distances land in
// m_dx and m_dy. Both the element and the container must be named.
bool CMovieActionElementScroll::Prepare() {
    IMovieScreens* screens = MovieWorld().screens;
    if (screens == nullptr || m_element.empty() || m_container.empty()) return false;
    // The scene found is kept apart from m_scene, so a step written without a scene keeps that
    // setting empty in its text and its copies, and looks for the top scene again at the next
    // Prepare.
    m_foundScene = m_scene.empty() ? screens->GetTopSceneName() : m_scene;
    if (m_foundScene.empty() || !screens->IsSceneOpen(m_foundScene)) return false;
    return screens->GetScrollDistance(m_foundScene, m_element, m_tag, m_container, m_dx, m_dy);
}

void CMovieActionElementScroll::OnBegin() {
    // The element is already in place. Without this the speed would be 0 and the step would run an
    // update for nothing.
    if (m_dx == 0.0f && m_dy == 0.0f) {
        SetFinished();
        return;
    }
    // The speed is set so that the longer axis takes half a second whatever the distance. With 100
    // across and -40 down it is 200 per second: x is done after 0.5 seconds and y after 0.2.
    m_speed = 2.0f * std::max(std::fabs(m_dx), std::fabs(m_dy));
}

// Scrolls both axes by the same step and uses up m_dx and m_dy as the distance still to go. They
// fall even when there are no screens, so the step comes to an end in that case too.
void CMovieActionElementScroll::OnUpdate(float dt) {
    const float step = m_speed * dt;
    const float movedX = StepTowardsZero(m_dx, step);
    const float movedY = StepTowardsZero(m_dy, step);
    if (IMovieScreens* screens = MovieWorld().screens)
        screens->ScrollContainer(m_foundScene, m_container, movedX, movedY);
    if (m_dx == 0.0f && m_dy == 0.0f) SetFinished();
}

// ---- empire ----

CMovieActionEmpireCity::CMovieActionEmpireCity(IMovieEmpireCityMarker* marker, int state)
    : CMovieActionEmpire("CMovieActionEmpireCity"), m_marker(marker) {
    m_value = state;
}

// The marker is a pointer to a live object and cannot be put into text, so only the node name and
// the delay appear.
std::string CMovieActionEmpireCity::GetAttributes() const {
    std::string text = GetNode();
    AppendDelay(text);
    return text;
}

// The copy points to the same marker. Neither step owns it, so it has to outlive both.
std::unique_ptr<CMovieAction> CMovieActionEmpireCity::Clone() const {
    return std::make_unique<CMovieActionEmpireCity>(m_marker, m_value);
}

void CMovieActionEmpireCity::OnBegin() {
    m_progress = 0.0f;
    if (m_marker != nullptr) {
        m_marker->SetAnimating(true);
        m_marker->SetProgress(0.0f);
    }
}

// Time advances even without a marker, so the step then takes just as long as it would with one.
void CMovieActionEmpireCity::OnUpdate(float dt) {
    Advance(dt);
    if (m_marker != nullptr) m_marker->SetProgress(m_fraction);
    if (m_fraction >= 1.0f) SetFinished();
}

// The new state is given to the marker only here, after the animation, so until then the marker
// shows progress towards it. The path step does the same with its level.
void CMovieActionEmpireCity::OnEnd() {
    m_progress = 1.0f;
    if (m_marker != nullptr) m_marker->SetState(m_value, true);
}

CMovieActionEmpirePath::CMovieActionEmpirePath(IMovieEmpirePathMarker* marker, int level, bool fromStart)
    : CMovieActionEmpire("CMovieActionEmpirePath"), m_marker(marker), m_fromStart(fromStart) {
    m_value = level;
}

std::string CMovieActionEmpirePath::GetAttributes() const {
    std::string text = GetNode();
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionEmpirePath::Clone() const {
    return std::make_unique<CMovieActionEmpirePath>(m_marker, m_value, m_fromStart);
}

// The direction is set before animation and progress begin, so that the first frame already runs
// from the right end.
void CMovieActionEmpirePath::OnBegin() {
    m_progress = 0.0f;
    if (m_marker != nullptr) {
        m_marker->SetDirection(m_fromStart);
        m_marker->SetAnimating(true);
        m_marker->SetProgress(0.0f);
    }
}

void CMovieActionEmpirePath::OnUpdate(float dt) {
    Advance(dt);
    if (m_marker != nullptr) m_marker->SetProgress(m_fraction);
    if (m_fraction >= 1.0f) SetFinished();
}

void CMovieActionEmpirePath::OnEnd() {
    m_progress = 1.0f;
    if (m_marker != nullptr) m_marker->SetLevel(m_value, true);
}

// ---- legion-show, legion-hide ----

CMovieActionLegionShow::CMovieActionLegionShow(const CXmlNode& element)
    : CMovieActionLegion(kNode, element), m_topmost(element.GetAttrBool("topmost", false)) {}

CMovieActionLegionShow::CMovieActionLegionShow(const MovieActionArgs& args)
    : CMovieActionLegion(kNode), m_topmost(args.topmost()) {
    SetDelay(args.delay());
    m_legionId = args.legionid();
}

std::string CMovieActionLegionShow::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "legion", m_legionId);
    if (m_topmost) AppendAttribute(text, "topmost", std::string(TrueText()));
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionLegionShow::Clone() const {
    auto copy = std::make_unique<CMovieActionLegionShow>();
    copy->m_legionId = m_legionId;
    copy->m_topmost = m_topmost;
    return copy;
}

void CMovieActionLegionShow::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    WriteLegionArgs(args);
    args->set_topmost(m_topmost);
}

// SetTopmost is called for false as well, so showing a legion without the flag takes away a
// topmost state it had before.
void CMovieActionLegionShow::OnBegin() {
    if (m_view != nullptr) {
        m_view->SetVisible(true);
        m_view->SetTopmost(m_topmost);
    }
    SetFinished();
}

CMovieActionLegionHide::CMovieActionLegionHide(const MovieActionArgs& args) : CMovieActionLegion(kNode) {
    SetDelay(args.delay());
    m_legionId = args.legionid();
}

std::string CMovieActionLegionHide::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "legion", m_legionId);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionLegionHide::Clone() const {
    auto copy = std::make_unique<CMovieActionLegionHide>();
    copy->m_legionId = m_legionId;
    return copy;
}

void CMovieActionLegionHide::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    WriteLegionArgs(args);
}

// Only the view is touched; the legion stays in the battle model.
void CMovieActionLegionHide::OnBegin() {
    if (m_view != nullptr) m_view->SetVisible(false);
    SetFinished();
}

// ---- legion-fade ----

CMovieActionLegionFade::CMovieActionLegionFade(const CXmlNode& element)
    : CMovieActionLegion(kNode, element), m_speed(element.GetAttrFloat("speed", 0.0f)) {}

std::string CMovieActionLegionFade::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "legion", m_legionId);
    AppendAttribute(text, "speed", m_speed);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionLegionFade::Clone() const {
    auto copy = std::make_unique<CMovieActionLegionFade>();
    copy->m_legionId = m_legionId;
    copy->m_speed = m_speed;
    return copy;
}

// A speed of 0 is refused because OnUpdate finishes only at the limit that the sign of the speed
// points to, so such a fade could run for ever.
bool CMovieActionLegionFade::Prepare() { return CMovieActionLegion::Prepare() && m_speed != 0.0f; }

// An update of zero length changes nothing but runs the end test, so a legion already at the
// limit, or one without a view, finishes at once and not a frame later.
void CMovieActionLegionFade::OnBegin() { OnUpdate(0.0f); }

// Adds to the opacity the view has now, so a fade goes on from wherever an earlier one stopped. A
// positive speed fades in and a negative one out: from 1 with speed -2 it takes half a second.
void CMovieActionLegionFade::OnUpdate(float dt) {
    if (m_view == nullptr) {
        SetFinished();
        return;
    }
    const float opacity = std::clamp(m_view->GetOpacity() + m_speed * dt, 0.0f, 1.0f);
    m_view->SetOpacity(opacity);
    // The sign is tested with the limit, since a fade-in normally starts at opacity 0 and must not
    // be taken as finished there.
    if ((m_speed > 0.0f && opacity >= 1.0f) || (m_speed < 0.0f && opacity <= 0.0f)) SetFinished();
}

// ---- legion-turn ----

CMovieActionLegionTurn::CMovieActionLegionTurn(const CXmlNode& element)
    : CMovieActionLegion(kNode, element), m_dir(FindLegionDir(element.GetAttrString("dir", ""))) {}

CMovieActionLegionTurn::CMovieActionLegionTurn(const MovieActionArgs& args)
    : CMovieActionLegion(kNode), m_dir(args.dir()) {
    SetDelay(args.delay());
    m_legionId = args.legionid();
}

// The direction is held as a number. XML text uses its name, looked up in both ways, while the
// message carries the number itself.
std::string CMovieActionLegionTurn::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "legion", m_legionId);
    AppendAttribute(text, "dir", std::string(GetLegionDirName(m_dir)));
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionLegionTurn::Clone() const {
    auto copy = std::make_unique<CMovieActionLegionTurn>();
    copy->m_legionId = m_legionId;
    copy->m_dir = m_dir;
    return copy;
}

void CMovieActionLegionTurn::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    WriteLegionArgs(args);
    args->set_dir(m_dir);
}

// Turns the legion in the battle model, so no view is needed.
void CMovieActionLegionTurn::OnBegin() {
    m_legion->SetDir(m_dir);
    SetFinished();
}

// ---- legion-moveto, legion-moveby ----

void SMovieMove::Read(const CXmlNode& element) {
    speed = element.GetAttrFloat("speed", 0.0f);
    point = {element.GetAttrFloat("x", 0.0f), element.GetAttrFloat("y", 0.0f)};
    // Both animations and turning are on unless switched off, while following with the camera is
    // off unless asked for. AppendFlags depends on these same defaults.
    animatedBegin = element.GetAttrBool("animated-begin", true);
    animatedEnd = element.GetAttrBool("animated-end", true);
    autoTurn = element.GetAttrBool("auto-turn", true);
    cameraFollow = element.GetAttrBool("camera-follow", false);
}

void SMovieMove::Read(const MovieActionArgs& args) {
    speed = args.speed();
    point = {args.x(), args.y()};
    // These flags are taken as the message has them; the XML defaults above play no part, which is
    // why Write sends every one of them.
    animatedBegin = args.animatedbegin();
    animatedEnd = args.animatedend();
    autoTurn = args.autoturn();
    cameraFollow = args.camerafollow();
}

void SMovieMove::Write(MovieActionArgs* args) const {
    args->set_speed(speed);
    args->set_x(point.X);
    args->set_y(point.Y);
    args->set_animatedbegin(animatedBegin);
    args->set_animatedend(animatedEnd);
    args->set_autoturn(autoTurn);
    args->set_camerafollow(cameraFollow);
}

// Writes only what differs from the defaults of the XML Read, so an attribute left out is read
// back as the same value. If a default changes there, the matching test here has to change with
// it. The speed is not covered; the callers write it themselves.
void SMovieMove::AppendFlags(std::string& out) const {
    if (!IsZero(point)) {
        CMovieNode::AppendAttribute(out, "x", point.X);
        CMovieNode::AppendAttribute(out, "y", point.Y);
    }
    if (!animatedBegin) CMovieNode::AppendAttribute(out, "animated-begin", std::string("false"));
    if (!animatedEnd) CMovieNode::AppendAttribute(out, "animated-end", std::string("false"));
    if (!autoTurn) CMovieNode::AppendAttribute(out, "auto-turn", std::string("false"));
    if (cameraFollow) CMovieNode::AppendAttribute(out, "camera-follow", std::string(TrueText()));
}

CMovieActionLegionMoveto::CMovieActionLegionMoveto(const CXmlNode& element, const char* node)
    : CMovieActionLegion(node, element), m_area(element.GetAttrInt("area", 0)) {
    m_move.Read(element);
}

CMovieActionLegionMoveto::CMovieActionLegionMoveto(const MovieActionArgs& args, const char* node)
    : CMovieActionLegion(node), m_area(args.areaid()) {
    SetDelay(args.delay());
    m_legionId = args.legionid();
    m_move.Read(args);
}

std::string CMovieActionLegionMoveto::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "legion", m_legionId);
    AppendAttribute(text, "speed", m_move.speed);
    if (m_area != 0) AppendAttribute(text, "area", m_area);
    m_move.AppendFlags(text);
    AppendDelay(text);
    return text;
}

// m_target is not copied, since Prepare works it out anew.
std::unique_ptr<CMovieAction> CMovieActionLegionMoveto::Clone() const {
    auto copy = std::make_unique<CMovieActionLegionMoveto>();
    copy->m_legionId = m_legionId;
    copy->m_move = m_move;
    copy->m_area = m_area;
    return copy;
}

void CMovieActionLegionMoveto::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    WriteLegionArgs(args);
    args->set_areaid(m_area);
    m_move.Write(args);
}

// The area is optional: when the host offers no "AreaId" the configured one stays, and the binding
// succeeds either way. The value is read into a local first, so m_area changes only on success.
bool CMovieActionLegionMoveto::BindHost(IMovieHost* host) {
    m_legionId = host->GetHostId();
    int area = 0;
    if (ReadHostVar(*host, "AreaId", area)) m_area = area;
    return true;
}

// An area, when given, replaces the x and y point as the destination. A destination of (0, 0)
// counts as not given and fails the step.
bool CMovieActionLegionMoveto::Prepare() {
    if (!CMovieActionLegion::Prepare()) return false;
    m_target = m_move.point;
    if (m_area > 0) {
        const SMovieWorld& world = MovieWorld();
        // GetBattle() needs no null test here because the base Prepare has already answered false
        // without a battle.
        CBattleAreaInfo* area = world.GetBattle()->GetArea(m_area);
        if (area == nullptr) return false;
        if (world.map != nullptr) world.map->GetAreaPosition(*area, m_target);
        // Without a map there is no position and no view either. Answering true skips the zero
        // test below, and OnBegin then ends the step because m_view is null.
        if (world.map == nullptr) return true;  // nothing to move headless
    }
    return !IsZero(m_target);
}

// Speed 0 means a jump: the legion is put on the target and the step ends. Otherwise OnUpdate does
// the walking, and it relies on this check for a view that is not null.
void CMovieActionLegionMoveto::OnBegin() {
    if (m_move.speed == 0.0f || m_view == nullptr) {
        if (m_view != nullptr) m_view->PlaceAt(m_target);
        SetFinished();
        return;
    }
    if (m_move.animatedBegin) m_view->PlayAllUnits(20);
}

void CMovieActionLegionMoveto::OnUpdate(float dt) {
    IMovieBattle* battle = MovieWorld().battle;
    // The walk keeps pace with the game speed: speed 50, a frame of 0.1 seconds and a factor of 2
    // give a step of 10. Without the battle port the factor is 1.
    const float factor = battle != nullptr ? battle->GetGameSpeedFactor() : 1.0f;
    if (m_view->MoveTowards(m_move.autoTurn, m_move.cameraFollow, m_target, m_move.speed * dt * factor))
        SetFinished();
}

// Repeats the conditions of OnBegin, so a legion that jumped or has no view gets no closing
// animation. The begin and end flags are independent: either can be off while the other plays.
void CMovieActionLegionMoveto::OnEnd() {
    if (m_view != nullptr && m_move.speed != 0.0f && m_move.animatedEnd) m_view->PlayAllUnits(10);
}

std::string CMovieActionLegionMoveby::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "legion", m_legionId);
    AppendAttribute(text, "speed", m_move.speed);
    m_move.AppendFlags(text);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionLegionMoveby::Clone() const {
    auto copy = std::make_unique<CMovieActionLegionMoveby>();
    copy->m_legionId = m_legionId;
    copy->m_move = m_move;
    return copy;
}

void CMovieActionLegionMoveby::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    WriteLegionArgs(args);
    m_move.Write(args);
}

// The point is an offset here, added to where the legion stands at Prepare: from (100, 50) with x
// = 30, y = -10 the target is (130, 40). An earlier step must therefore have finished moving the
// legion by then. An offset of (0, 0) is accepted, unlike a zero target in the step above.
bool CMovieActionLegionMoveby::Prepare() {
    if (!CMovieActionLegion::Prepare()) return false;
    const SBattlePointF from = m_view != nullptr ? m_view->GetPosition() : SBattlePointF{};
    m_target = {from.X + m_move.point.X, from.Y + m_move.point.Y};
    return true;
}

// Without speed or view the step ends at once and the legion stays where it is.
void CMovieActionLegionMoveby::OnBegin() {
    if (m_move.speed == 0.0f || m_view == nullptr) {
        SetFinished();
        return;
    }
    if (m_move.animatedBegin) m_view->PlayAllUnits(20);
}

// ---- legion-animate ----

CMovieActionLegionAnimate::CMovieActionLegionAnimate(const CXmlNode& element)
    : CMovieActionLegion(kNode, element),
      m_animation(FindAnimationState(element.GetAttrString("animation", ""))) {}

CMovieActionLegionAnimate::CMovieActionLegionAnimate(const MovieActionArgs& args)
    : CMovieActionLegion(kNode), m_animation(args.animtype()) {
    SetDelay(args.delay());
    m_legionId = args.legionid();
}

// The text holds the animation's name while the field and the message hold its number, as with the
// direction of legion-turn.
std::string CMovieActionLegionAnimate::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "legion", m_legionId);
    AppendAttribute(text, "animation", std::string(GetAnimationName(m_animation)));
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionLegionAnimate::Clone() const {
    auto copy = std::make_unique<CMovieActionLegionAnimate>();
    copy->m_legionId = m_legionId;
    copy->m_animation = m_animation;
    return copy;
}

void CMovieActionLegionAnimate::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    WriteLegionArgs(args);
    args->set_animtype(m_animation);
}

// Starts the animation on all units and finishes at once; a movie that should wait for it needs a
// delay on a later step.
void CMovieActionLegionAnimate::OnBegin() {
    if (m_view != nullptr) m_view->PlayAllUnits(m_animation);
    SetFinished();
}

// ---- legion-prompt ----

CMovieActionLegionPrompt::CMovieActionLegionPrompt(const CXmlNode& element)
    : CMovieActionLegion(kNode, element) {
    m_prompt.Read(element);
}

CMovieActionLegionPrompt::CMovieActionLegionPrompt(const MovieActionArgs& args) : CMovieActionLegion(kNode) {
    SetDelay(args.delay());
    m_legionId = args.legionid();
    m_prompt.Read(args);
}

std::string CMovieActionLegionPrompt::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "legion", m_legionId);
    m_prompt.Append(text);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionLegionPrompt::Clone() const {
    auto copy = std::make_unique<CMovieActionLegionPrompt>();
    copy->m_legionId = m_legionId;
    copy->m_prompt = m_prompt;
    return copy;
}

void CMovieActionLegionPrompt::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    WriteLegionArgs(args);
    m_prompt.Write(args);
}

// Tries the variables in a fixed order, and the first one the host offers decides what the prompt
// shows. With none of them the binding fails, although the legion id has been set by then.
bool CMovieActionLegionPrompt::BindHost(IMovieHost* host) {
    m_legionId = host->GetHostId();
    int value = 0;
    if (ReadHostVar(*host, "Strength", value) || ReadHostVar(*host, "Morale", value)) {
        m_prompt.number = value;
        return true;
    }
    if (ReadHostVar(*host, "SkillId", value)) {
        // This is a text key, so skill 7 gives "skill_7", which LocalText looks up when the prompt
        // is shown. It appears only while the number is 0, because ShownText prefers a number.
        m_prompt.text = "skill_" + std::to_string(value);
        return true;
    }
    if (ReadHostVar(*host, "Strength*10+Critical", value)) {
        // One variable carries two values: the last digit is the critical flag and the rest is the
        // strength. 1251 shows 125 in the first colour and 1250 shows 125 in the second. A value
        // of 5 gives number 0, so the prompt falls back to its text.
        m_prompt.number = value / 10;
        m_prompt.color = value % 10 != 0 ? 0xFF0000FFu : 0xFF4763FFu;
        return true;
    }
    return false;
}

// A legion is enough here; no view is asked for, because the prompt goes through the map. An empty
// prompt skips the step.
bool CMovieActionLegionPrompt::Prepare() {
    if (!CMovieActionLegion::Prepare()) return false;
    m_shown = m_prompt.ShownText();
    return !m_shown.empty();
}

void CMovieActionLegionPrompt::OnBegin() {
    if (IMovieMapView* map = MovieWorld().map) {
        map->AddLegionPrompt(*m_legion, LocalText(m_shown), m_prompt.color, m_prompt.icon, m_prompt.distance);
    }
    SetFinished();
}

// ---- legion-mark ----

CMovieActionLegionMark::CMovieActionLegionMark(const CXmlNode& element)
    : CMovieActionLegion(kNode, element), m_mark(element.GetAttrInt("mark", 0)) {}

CMovieActionLegionMark::CMovieActionLegionMark(const MovieActionArgs& args)
    : CMovieActionLegion(kNode), m_mark(args.mark()) {
    SetDelay(args.delay());
    m_legionId = args.legionid();
}

std::string CMovieActionLegionMark::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "legion", m_legionId);
    AppendAttribute(text, "mark", m_mark);
    AppendDelay(text);
    return text;
}

std::unique_ptr<CMovieAction> CMovieActionLegionMark::Clone() const {
    auto copy = std::make_unique<CMovieActionLegionMark>();
    copy->m_legionId = m_legionId;
    copy->m_mark = m_mark;
    return copy;
}

void CMovieActionLegionMark::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    WriteLegionArgs(args);
    args->set_mark(m_mark);
}

// The mark belongs to the view, so without one the step does nothing but finish.
void CMovieActionLegionMark::OnBegin() {
    if (m_view != nullptr) m_view->SetTrailMark(m_mark);
    SetFinished();
}

// ---- legion-update ----

CMovieActionLegionUpdate::CMovieActionLegionUpdate(const MovieActionArgs& args)
    : CMovieActionLegion(kNode), m_area(args.areaid()), m_strength(args.strength()), m_morale(args.morale()) {
    SetDelay(args.delay());
    m_legionId = args.legionid();
}

std::string CMovieActionLegionUpdate::GetAttributes() const {
    std::string text = kNode;
    AppendAttribute(text, "legion", m_legionId);
    AppendAttribute(text, "area", m_area);
    AppendAttribute(text, "strength", m_strength);
    AppendAttribute(text, "morale", m_morale);
    AppendDelay(text);
    return text;
}

// SetValues sets area, strength and morale together, in that order of arguments; all three are
// ints, so a swap would compile unnoticed.
std::unique_ptr<CMovieAction> CMovieActionLegionUpdate::Clone() const {
    auto copy = std::make_unique<CMovieActionLegionUpdate>();
    copy->m_legionId = m_legionId;
    copy->SetValues(m_area, m_strength, m_morale);
    return copy;
}

void CMovieActionLegionUpdate::WriteOwnArgs(MovieActionArgs* args) const {
    args->set_node(kNode);
    WriteLegionArgs(args);
    args->set_areaid(m_area);
    args->set_strength(m_strength);
    args->set_morale(m_morale);
}

// Overwrites area, strength and morale in the battle model with the step's values. All three are
// set each time, so a 0 in the message is written as 0 and does not mean "unchanged". It needs
// neither map nor view.
void CMovieActionLegionUpdate::OnBegin() {
    m_legion->SetAreaId(m_area);
    m_legion->SetStrength(m_strength);
    m_legion->SetMorale(m_morale, false);
    SetFinished();
}
