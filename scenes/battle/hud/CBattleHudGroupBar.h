#pragma once

#include <map>

#include "battle/hud/CBattleHudPart.h"

class CElement;
class CSceneBase;

// The strategy groups' bar: the groups' badges, the list of badges a legion
// joins with its state button and tip, the idle-group button and the counts
// of idle legions and groups.
class CBattleHudGroupBar : public CBattleHudPart {
public:
    explicit CBattleHudGroupBar(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    void OnFormUnloaded() override;
    // Registers the bar's badges and buttons with the screen.
    void Bind();
    void RefreshIdleCounts();
    // The badge of a group in the group bar, kept by the frame update.
    void SetGroupBadge(int groupId, CElement* badge);
    // Null when the group has no badge.
    CElement* GetBadge(int groupId) const;

private:
    // They point into the form.
    std::map<int, CElement*> m_groupBadges;
    int m_idleGroupCursor = 0;

    // The next strategy group without an order, in view on the faction page.
    void OnIdleGroupClick();
    // The selected area's legion joins the clicked badge's group.
    void OnGroupAddClick(CElement* sender);
    // The list of badges to join opens or closes.
    void OnStateClick();
    static void SetTipNameAlign(CSceneBase* scene, int horizontal, int vertical);
};
