/*
 * Plays one action at a time from a loaded element resource. SetAnimation takes the resource and
 * splits the list of action names, PlayAction builds a player for one of them, and the update and
 * render passes drive that player. While there is no player, these passes do nothing of their own.
 */
#include "widgets/CAnimation.h"

#include "CGuiManager.h"
#include "element/knElementNode.h"
#include "element/knElementRes.h"
#include "element/knElementResCache.h"
#include "file/knFileUtils.h"

CAnimation::CAnimation() { m_typeName = "Animation"; }

CAnimation::~CAnimation() {
    // The player was created from the resource's library, so it goes before the resource is
    // released.
    m_player.reset();
    ReleaseElement();
}

void CAnimation::ReleaseElement() { m_element = nullptr; }

void CAnimation::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    // The flags come before SetAnimation, because PlayAction reads them while starting the action.
    m_once = !node.GetAttrBool("loop", false);
    m_playing = node.GetAttrBool("play", false);
    m_hideAtEnd = node.GetAttrBool("hideatend", false);
    SetAnimation(node.GetAttrString("res", ""), node.GetAttrString("animvec", ""),
                 node.GetAttrInt("animidx", 0));
}

bool CAnimation::SetAnimation(const std::string& res, const std::string& actionList, int32_t index) {
    m_player.reset();
    ReleaseElement();
    m_actions.clear();
    if (res.empty()) return false;
    // Layouts name bundle libraries only.
    if (!IsAcceptedDataName(res, "animation")) return false;
    m_element = knElementResCache::GetOrLoad(res, nullptr);
    if (m_element == nullptr) return false;
    size_t start = 0;
    while (start <= actionList.size() && m_actions.size() < kMaxActions) {
        const size_t comma = actionList.find(',', start);
        const size_t end = comma == std::string::npos ? actionList.size() : comma;
        // Empty pieces are skipped, so the index counts names only: in "run,,idle" index 1 is
        // "idle".
        if (end > start) m_actions.push_back(actionList.substr(start, end - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // An index out of range falls back to the first action. With an empty list PlayAction makes no
    // player, yet the result is still true: it reports the resource, not a running action.
    if (index < 0 || static_cast<size_t>(index) >= m_actions.size()) index = 0;
    PlayAction(index);
    return true;
}

void CAnimation::PlayAction(int32_t index) {
    m_actionIndex = index;
    m_player.reset();
    if (m_element == nullptr || m_element->GetLibrary() == nullptr) return;
    if (index < 0 || static_cast<size_t>(index) >= m_actions.size()) return;
    auto player = std::make_unique<knElementNode>();
    if (!player->Create(m_actions[static_cast<size_t>(index)], *m_element->GetLibrary())) return;
    // Stored only once Create has succeeded, so a failed action leaves no player behind.
    m_player = std::move(player);
    ApplyColor();
    m_player->SetPlayMode(m_once ? knElementNode::kOnce : knElementNode::kLoop);
    m_player->Rewind();
    if (m_playing) m_player->Play();
}

// Starts the current action over even if the layout did not ask for play.
void CAnimation::Replay() {
    if (!m_player) return;
    m_player->SetPlayMode(m_once ? knElementNode::kOnce : knElementNode::kLoop);
    m_player->Rewind();
    m_player->Play();
}

void CAnimation::OnUpdate(float dt) {
    if (!m_player || !m_player->Update(dt)) return;
    // A looping action reports each turn; only a one-time action ends.
    if (!m_once) return;
    // Hiding comes before the event, so a handler that shows the element again is not overruled.
    if (m_hideAtEnd) Hide();
    OnEvent(SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventAnimationDone, this));
}

void CAnimation::OnRender() {
    if (!m_player) return;
    float s = CGuiManager::GetContentScale();
    // HD resources draw at half scale: a content scale of 2 gives 1. Only the matrix's a to d are
    // scaled, so the position stays put.
    if (m_element != nullptr && m_element->IsHD()) s *= 0.5f;
    knMtx32 matrix = m_renderMatrix;
    matrix.a *= s;
    matrix.b *= s;
    matrix.c *= s;
    matrix.d *= s;
    m_player->Draw(matrix, 0.0f);
}

void CAnimation::ApplyColor() {
    if (!m_player) return;
    // The alpha fraction is cut down to a byte: 0.5 gives 127.
    m_player->SetColor(
        GuiColorWithAlpha(m_color, static_cast<uint8_t>(static_cast<int>(m_finalAlpha * 255.0f))));
}
