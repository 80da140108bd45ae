/*
 * Runs the life of a single action and copies its configuration. Tick counts the delay, then calls
 * Prepare and OnBegin once, OnUpdate in later frames and OnEnd when the action is finished. Copies
 * are made through Duplicate and can then be tied to a battle host through MatchHost, which leaves
 * the class-specific part to MapHost and BindHost.
 */
#include "defs/CMovieAction.h"

#include <cstring>

#include "xml/CXmlNode.h"

// The pointer is kept, not the text, so the name must outlive the action and its clones.
CMovieAction::CMovieAction(const char* node) : m_node(node != nullptr ? node : "") {}

CMovieAction::CMovieAction(const char* node, const CXmlNode& element) : CMovieAction(node) {
    m_delay = element.GetAttrFloat("delay", 0.0f);
    const char* host = element.GetAttrString("match-host", "");
    // Any other text, or none, leaves the binding at kMatchNone.
    if (std::strcmp(host, "Source") == 0) {
        m_matchHost = kMatchSource;
    } else if (std::strcmp(host, "Target") == 0) {
        m_matchHost = kMatchTarget;
    }
    m_matchVar = element.GetAttrString("match-var", "");
}

CMovieAction::~CMovieAction() = default;

std::string CMovieAction::GetAttributes() const {
    std::string text = m_node;
    AppendDelay(text);
    return text;
}

std::string CMovieAction::ToXml() const { return "  <" + GetAttributes() + " />"; }

void CMovieAction::AppendDelay(std::string& text) const {
    if (m_delay != 0.0f) AppendAttribute(text, "delay", m_delay);
}

std::unique_ptr<CMovieAction> CMovieAction::Clone() const { return std::make_unique<CMovieAction>(m_node); }

// Clone carries only what the class itself knows; the shared attributes are added here, so
// overrides need not copy them. The clip pointer and elapsed time stay fresh.
std::unique_ptr<CMovieAction> CMovieAction::Duplicate(const CMovieAction& action) {
    std::unique_ptr<CMovieAction> copy = action.Clone();
    if (copy == nullptr) return nullptr;
    copy->m_delay = action.m_delay;
    copy->m_matchHost = action.m_matchHost;
    copy->m_matchVar = action.m_matchVar;
    return copy;
}

void CMovieAction::Tick(float dt, const IMovieStage& stage) {
    if (m_finished) return;
    // With a delay of 1, a speed factor of 2 and dt 0.25, each tick adds 0.5 and the action begins
    // on the second.
    m_elapsed += dt * stage.GetGameSpeedFactor();
    if (m_elapsed < m_delay) return;
    if (m_started) {
        OnUpdate(dt);
    } else {
        if (!Prepare()) {
            m_finished = true;
            return;
        }
        m_started = true;
        OnBegin();
    }
    // Also reached right after OnBegin, so an action that finishes there gets OnEnd in the same
    // tick and never sees OnUpdate.
    if (m_finished) OnEnd();
}

bool CMovieAction::MatchHost(IMovieHost* source, IMovieHost* target) {
    MapHost(source);
    MapHost(target);
    IMovieHost* host = nullptr;
    if (m_matchHost == kMatchTarget) {
        host = target;
    } else if (m_matchHost == kMatchSource) {
        host = source;
    } else {
        return true;
    }
    return host != nullptr && BindHost(host);
}

bool CMovieAction::ReadHostVar(const IMovieHost& host, const std::string& name, int& value) const {
    if (!m_matchVar.empty() && m_matchVar != name) return false;
    return host.FindNamedValue(name, value);
}

void CMovieAction::Abort() {
    if (m_finished) return;
    // Set before OnEnd, so an Abort made from inside OnEnd returns at once.
    m_finished = true;
    if (m_started) OnEnd();
}
