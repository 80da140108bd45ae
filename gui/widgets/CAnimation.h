#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CElement.h"
#include "base/knRef.h"
#include "element/knElementRes.h"

class knElementNode;

// Plays one action (an item) of an element library. It holds one reference
// of the library and owns the player.
class CAnimation : public CElement {
public:
    static constexpr size_t kMaxActions = 32;

protected:
    std::unique_ptr<knElementNode> m_player;
    knRefPtr<knElementRes> m_element;
    std::vector<std::string> m_actions;
    int32_t m_actionIndex = 0;
    bool m_once = false;
    bool m_playing = false;
    bool m_hideAtEnd = false;

    void OnUpdate(float dt) override;
    void OnRender() override;
    void ApplyColor() override;
    void ReleaseElement();

public:
    CAnimation();
    ~CAnimation() override;

    void LoadFromXml(const CXmlNode& node) override;

    // True when the library was found; its action `index` of the comma list plays.
    bool SetAnimation(const std::string& res, const std::string& actionList, int32_t index);
    void PlayAction(int32_t index);
    void Replay();

    void SetOnce(bool once) { m_once = once; }
    void SetPlaying(bool playing) { m_playing = playing; }
    bool IsPlaying() const { return m_playing; }
    void SetHideAtEnd(bool hide) { m_hideAtEnd = hide; }
    bool HasPlayer() const { return m_player != nullptr; }
    const knElementNode* GetPlayer() const { return m_player.get(); }
    int32_t GetActionIndex() const { return m_actionIndex; }
    const std::vector<std::string>& GetActions() const { return m_actions; }
};
