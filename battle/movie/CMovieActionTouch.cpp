/*
 * A movie step that points the player at one target and waits for the tap. Prepare turns the
 * attributes into a faction, area, city or screen element, and OnBegin installs the step as the
 * touch context. GetTargetRect and HitTest then work out the target's place afresh on each call,
 * so they follow the camera and the screen. OnUpdate ends the step once the tap is done, and OnEnd
 * gives the context back.
 */
#include "movie/CMovieActionTouch.h"

#include <cstdio>
#include <vector>

#include "base/knLog.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "movie/MovieNames.h"
#include "ports/IMovieHooks.h"
#include "xml/CXmlNode.h"

CMovieActionTouch::CMovieActionTouch(const CXmlNode& element)
    : CMovieAction(kNode, element),
      m_warning(element.GetAttrString("warning", "")),
      m_symbol(element.GetAttrInt("symbol", 0)),
      m_movie(element.GetAttrInt("movie", 0)),
      m_faction(element.GetAttrInt("faction", 0)),
      m_area(element.GetAttrInt("area", 0)),
      m_legion(element.GetAttrInt("legion", 0)),
      m_hookArea(element.GetAttrInt("hook-area", 0)),
      m_hookCommand(element.GetAttrInt("hook-command", 0)),
      m_empireCity(element.GetAttrInt("empire-city", 0)),
      m_scene(element.GetAttrString("scene", "")),
      m_element(element.GetAttrString("element", "")),
      m_tag(element.GetAttrInt("tag", 0)),
      m_onlyVisible(element.GetAttrBool("only-visible", true)) {
    // The order is left, top, right, bottom, as the rectangle code below uses it.
    const CXmlNode::Vec4 margin = element.GetAttrMargin("margin", {0.0f, 0.0f, 0.0f, 0.0f});
    for (size_t i = 0; i < 4; ++i) m_margin[i] = margin[i];
}

CMovieActionTouch::~CMovieActionTouch() {
    IMovieSystems* systems = MovieWorld().systems;
    if (systems == nullptr) return;
    // Covers a step deleted without OnEnd, which would otherwise leave the systems holding a
    // dangling pointer. A step that is neither the current context nor an owner leaves the context
    // alone.
    if (systems->GetTouchContext() == this) {
        systems->ClearTouchContext(this);
    } else if (m_ownsContext) {
        systems->ClearTouchContext(nullptr);
    }
}

std::string CMovieActionTouch::GetAttributes() const {
    std::string text = kNode;
    const std::pair<const char*, int> ids[] = {{"faction", m_faction},
                                               {"area", m_area},
                                               {"legion", m_legion},
                                               {"hook-area", m_hookArea},
                                               {"hook-command", m_hookCommand},
                                               {"empire-city", m_empireCity}};
    // Only values that differ from their defaults are written: ids that are not 0, texts that are
    // not empty, and only-visible when it is false. The margin appears whole as soon as one side
    // is set.
    for (const auto& [name, value] : ids) {
        if (value != 0) AppendAttribute(text, name, value);
    }
    if (!m_scene.empty()) AppendAttribute(text, "scene", m_scene);
    if (!m_element.empty()) AppendAttribute(text, "element", m_element);
    if (m_tag != 0) AppendAttribute(text, "tag", m_tag);
    if (!m_onlyVisible) AppendAttribute(text, "only-visible", std::string("false"));
    if (m_margin[0] != 0.0f || m_margin[1] != 0.0f || m_margin[2] != 0.0f || m_margin[3] != 0.0f) {
        AppendAttribute(text, "margin",
                        FormatG(m_margin[0]) + "," + FormatG(m_margin[1]) + "," + FormatG(m_margin[2]) + "," +
                            FormatG(m_margin[3]));
    }
    if (m_movie != 0) AppendAttribute(text, "movie", m_movie);
    AppendDelay(text);
    return text;
}

// Copies the attributes but not the targets found by Prepare, so the copy must be prepared itself
// before it can give a rectangle or take a tap.
std::unique_ptr<CMovieAction> CMovieActionTouch::Clone() const {
    auto copy = std::make_unique<CMovieActionTouch>();
    copy->m_warning = m_warning;
    copy->m_symbol = m_symbol;
    copy->m_movie = m_movie;
    copy->m_faction = m_faction;
    copy->m_area = m_area;
    copy->m_legion = m_legion;
    copy->m_hookArea = m_hookArea;
    copy->m_hookCommand = m_hookCommand;
    copy->m_empireCity = m_empireCity;
    copy->m_scene = m_scene;
    copy->m_element = m_element;
    copy->m_tag = m_tag;
    copy->m_onlyVisible = m_onlyVisible;
    copy->m_margin = m_margin;
    return copy;
}

bool CMovieActionTouch::Prepare() {
    const SMovieWorld& world = MovieWorld();
    // Cleared first, so that preparing again cannot keep a pointer or city from an earlier run.
    // When several attributes are set, a faction wins over an area, an area over a legion, and all
    // three over a city or an element.
    m_targetFaction = nullptr;
    m_targetArea = nullptr;
    m_targetCity = 0;
    m_targetElement = false;
    if (m_faction != 0 || m_area != 0 || m_legion != 0) {
        CBattleInfo* battle = world.GetBattle();
        if (battle == nullptr) return false;
        if (m_faction != 0) {
            m_targetFaction = battle->GetFaction(m_faction);
        } else if (m_area != 0) {
            m_targetArea = battle->GetArea(m_area);
        } else {
            CBattleLegionInfo* legion = battle->GetLegion(m_legion);
            // The legion is turned into its area once, here. If it moves later, the step keeps
            // pointing at the area where it stood.
            m_targetArea = legion != nullptr ? legion->GetArea() : nullptr;
        }
        if (m_targetFaction == nullptr && m_targetArea == nullptr) {
            // No rectangle and no tap could ever complete it.
            KN_LOG_DEBUG("Movie touch: %s; target not in the battle, step skipped", GetAttributes().c_str());
            return false;
        }
        if (m_symbol == 0) m_symbol = IGuideTouchContext::kArrowAbove;
    } else if (m_empireCity != 0) {
        if (world.empire == nullptr) return false;
        if (world.empire->HasCity(m_empireCity)) m_targetCity = m_empireCity;
    } else {
        IMovieScreens* screens = world.screens;
        if (screens == nullptr || m_element.empty()) return false;
        // The top scene's name is stored now, so a scene opened above it later does not redirect
        // the step.
        m_elementScene = m_scene.empty() ? screens->GetTopSceneName() : m_scene;
        if (m_elementScene.empty() || !screens->IsSceneOpen(m_elementScene)) return false;
        SMovieRect rect;
        // The rectangle itself is not used; the call only makes sure the element can be found
        // before the step starts.
        if (!screens->FindElementRect(m_elementScene, m_element, m_tag, m_onlyVisible, rect)) return false;
        m_targetElement = true;
        if (m_symbol == 0) m_symbol = IGuideTouchContext::kDrawFrame;
    }
    // Handed over last, because the branches above may have replaced a symbol of 0 with their own
    // default.
    hintKey = m_warning;
    guideFlags = m_symbol;
    return true;
}

void CMovieActionTouch::OnBegin() {
    IMovieSystems* systems = MovieWorld().systems;
    if (systems == nullptr) return;
    systems->SetTouchContext(this);
    const CMovieClip* clip = GetClip();
    // A step owns the context unless its movie runs concurrently; a step without a clip or movie
    // counts as owner. The destructor acts on this flag.
    m_ownsContext = clip == nullptr || clip->GetMovie() == nullptr || !clip->GetMovie()->IsConcurrent();
}

void CMovieActionTouch::OnUpdate(float /*dt*/) {
    IMovieSystems* systems = MovieWorld().systems;
    // The step also ends when no touch system or handler exists, since no tap could then ever
    // complete it and the movie would hang.
    if (systems == nullptr || !systems->HasTouchHandler() || systems->IsTapComplete()) SetFinished();
}

void CMovieActionTouch::OnEnd() {
    const SMovieWorld& world = MovieWorld();
    if (CBattleInfo* battle = world.GetBattle()) battle->Refresh();
    // A step that names a movie ends the whole movie it belongs to, not just itself.
    if (m_movie != 0) {
        CMovieClip* clip = GetClip();
        if (clip != nullptr && clip->GetMovie() != nullptr) clip->GetMovie()->SetFinished();
    }
    // Another step may have installed itself meanwhile, so the context is cleared only if it is
    // still this one.
    if (world.systems != nullptr && world.systems->GetTouchContext() == this)
        world.systems->ClearTouchContext(this);
    // Its own context is gone: deleting it later must not clear another's.
    m_ownsContext = false;
}

std::string CMovieActionTouch::Describe() {
    const CMovieClip* clip = GetClip();
    const CMovieInfo* movie = clip != nullptr ? clip->GetMovie() : nullptr;
    char buffer[64];
    // Movie 12 at clip 3 gives "movie[12].clips[3] "; without a movie both numbers are 0.
    std::snprintf(buffer, sizeof buffer, "movie[%d].clips[%d] ", movie != nullptr ? movie->GetId() : 0,
                  movie != nullptr ? movie->GetCurrentClip() : 0);
    return buffer;
}

// The margins are taken off in map units before projection, so they scale with the zoom. With left
// 100, width 50 and side margins of 5, the points 105 and 145 are projected, and the screen width
// is the distance between the results.
bool CMovieActionTouch::ProjectRect(const SMovieRect& map, float rect[4]) const {
    IMovieCamera* camera = MovieWorld().camera;
    if (camera == nullptr) return false;
    float x0 = map.left + m_margin[0];
    float y0 = map.top + m_margin[1];
    float x1 = map.left + map.width - m_margin[2];
    float y1 = map.top + map.height - m_margin[3];
    camera->WorldToScreen(x0, y0);
    camera->WorldToScreen(x1, y1);
    rect[0] = x0;
    rect[1] = y0;
    rect[2] = x1 - x0;
    rect[3] = y1 - y0;
    return true;
}

// Fills rect with left, top, width and height and anchor with the point to aim at, both in screen
// coordinates. When it returns false, the contents of both are not to be used.
bool CMovieActionTouch::GetTargetRect(float rect[4], float anchor[2]) {
    const SMovieWorld& world = MovieWorld();
    if (m_targetFaction != nullptr || m_targetArea != nullptr) {
        if (world.map == nullptr || world.camera == nullptr) return false;
        SMovieRect mapRect;
        SBattlePointF arrow;
        if (m_targetFaction != nullptr) {
            if (!world.map->GetFactionRect(*m_targetFaction, mapRect)) return false;
            std::vector<CBattleAreaInfo*> areas;
            m_targetFaction->GetAreas(areas);
            // The arrow needs a single place within the faction: the first area carrying symbol 1,
            // or else simply the first area of the list.
            const CBattleAreaInfo* pointed = nullptr;
            for (const CBattleAreaInfo* area : areas) {
                if (area->HasSymbol(1)) {
                    pointed = area;
                    break;
                }
            }
            if (pointed == nullptr && !areas.empty()) pointed = areas.front();
            if (pointed != nullptr) world.map->GetAreaPosition(*pointed, arrow);
        } else {
            if (!world.map->GetAreaRect(*m_targetArea, mapRect)) return false;
            world.map->GetAreaPosition(*m_targetArea, arrow);
        }
        if (!ProjectRect(mapRect, rect)) return false;
        world.camera->WorldToScreen(arrow.X, arrow.Y);
        anchor[0] = arrow.X;
        anchor[1] = arrow.Y;
        return true;
    }
    if (m_targetCity != 0) {
        SMovieRect city;
        if (world.empire == nullptr || world.camera == nullptr ||
            !world.empire->GetCityRect(m_targetCity, city))
            return false;
        float x0 = city.left + m_margin[0];
        float y0 = city.top + m_margin[1];
        float x1 = city.left + city.width + m_margin[2];
        float y1 = city.top + city.height + m_margin[3];
        world.camera->WorldToScreen(x0, y0);
        world.camera->WorldToScreen(x1, y1);
        rect[0] = x0;
        rect[1] = y0;
        rect[2] = x1 - x0;
        rect[3] = y1 - y0;
        // A city has no separate arrow position, so the centre of the projected rectangle serves.
        anchor[0] = x0 + rect[2] / 2.0f;
        anchor[1] = y0 + rect[3] / 2.0f;
        return true;
    }
    if (m_targetElement) {
        SMovieRect found;
        if (world.screens == nullptr ||
            !world.screens->FindElementRect(m_elementScene, m_element, m_tag, m_onlyVisible, found)) {
            return false;
        }
        // Read on first use and then kept; 0 means not read yet. Element margins are multiplied by
        // this scale, as no camera projection is applied to them.
        if (m_marginScale == 0.0f) m_marginScale = world.screens->GetContentScale();
        const float s = m_marginScale;
        rect[0] = found.left + m_margin[0] * s;
        rect[1] = found.top + m_margin[1] * s;
        // With a found width of 200, side margins of 10 and 20 and a scale of 2, the width becomes
        // 200 - 60 = 140.
        rect[2] = found.width - (m_margin[0] + m_margin[2]) * s;
        rect[3] = found.height - (m_margin[1] + m_margin[3]) * s;
        anchor[0] = rect[0] + rect[2] / 2.0f;
        anchor[1] = rect[1] + rect[3] / 2.0f;
        return true;
    }
    return false;
}

// Tests in two stages: the tap must fall inside the margin-reduced or widened rectangle first, and
// then the real target must be under it. A rectangle can cover neighbouring areas that do not
// belong to the target.
bool CMovieActionTouch::HitTest(CKernel* /*kernel*/, int /*touchId*/, float x, float y) {
    float rect[4];
    float anchor[2];
    if (!GetTargetRect(rect, anchor)) return false;
    const SMovieRect bounds{rect[0], rect[1], rect[2], rect[3]};
    if (!bounds.Contains(x, y)) return false;
    const SMovieWorld& world = MovieWorld();
    if (m_targetFaction != nullptr || m_targetArea != nullptr) {
        // The map was checked by GetTargetRect, which returned true for this target; the camera,
        // empire and screens used below are covered in the same way.
        const CBattleAreaInfo* cell = world.map->GetAreaAtScreen(x, y);
        if (cell == nullptr) return false;
        // For a faction, any area it owns at the moment of the tap will do; for an area, it must
        // be that very one.
        return m_targetFaction != nullptr ? cell->GetFactionId() == m_targetFaction->GetId()
                                          : cell == m_targetArea;
    }
    if (m_targetCity != 0) {
        // The conversion writes into its arguments, so it works on copies of the tap position.
        float mx = x;
        float my = y;
        return world.camera->ScreenToWorld(mx, my) && world.empire->HitTestCity(m_targetCity, mx, my);
    }
    return world.screens->HitTestElement(m_elementScene, m_element, m_tag, m_onlyVisible, x, y);
}

void CMovieActionTouch::RegisterHook() {
    IMovieHooks* hooks = MovieWorld().hooks;
    if (m_movie == 0 || hooks == nullptr) return;
    // An explicit hook attribute wins over the step's own target, the area before the command. The
    // later branches read what Prepare found, so without it they register nothing.
    if (m_hookArea != 0) {
        hooks->SetAreaHook(m_hookArea, m_movie);
    } else if (m_hookCommand != 0) {
        hooks->SetCommandHook(m_hookCommand, m_movie);
    } else if (m_targetFaction != nullptr) {
        hooks->SetFactionHook(m_targetFaction->GetId(), m_movie);
    } else if (m_targetArea != nullptr) {
        hooks->SetAreaHook(m_targetArea->GetId(), m_movie);
    } else if (m_targetCity != 0) {
        hooks->SetEmpireCityHook(m_targetCity, m_movie);
    } else if (m_targetElement) {
        // Only the element's name is passed on; the scene and tag that helped to find it are not
        // part of the hook.
        hooks->SetElementHook(m_element, m_movie);
    }
}
