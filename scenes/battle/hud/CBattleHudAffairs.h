#pragma once

#include "battle/hud/CBattleHudPart.h"

class CElement;

// The affairs: the inner affair box of the normal view and the outer one of
// the strategic view with their pages, the affair button that zooms between
// the two views, the overlay buttons of the strategic modes, the filter of
// other sides and the heraldic list.
class CBattleHudAffairs : public CBattleHudPart {
public:
    explicit CBattleHudAffairs(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    void Listen(CBattleHudEvents& events) override;
    void OnFormLoaded() override;
    void OnFormUnloaded() override;
    // Registers the affair, overlay, filter and heraldic buttons with the screen.
    void Bind();

    // The inner or outer affair box for the strategic view, then the overlay buttons.
    void RefreshAffairBoxes();
    // The light image on the overlay button of the controller's mode.
    void RefreshOverlayButtons();
    CElement* GetInnerAffair() const { return m_innerAffair; }
    CElement* GetOuterAffair() const { return m_outerAffair; }

private:
    // Cached by OnFormLoaded; they point into the form.
    CElement* m_innerAffair = nullptr;
    CElement* m_outerAffair = nullptr;

    // The camera zooms to the other view, at the selected area.
    void OnAffairClick(CElement* sender);
    // "btn_faction" and "btn_march": the outer affairs' page 1 or 2.
    void OnAffairPageClick(CElement* sender);
    void OnOverlayClick(CElement* sender);
    void OnFilterOtherClick(CElement* sender);
    void OnHeraldicClick(CElement* sender);
};
