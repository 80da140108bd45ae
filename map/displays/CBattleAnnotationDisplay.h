#pragma once

#include "displays/IAnimatedDisplay.h"
#include "displays/IDisplay.h"

class CBattleAnnotationInfo;

// The cast skeleton of a map annotation: loops "Wait" and, now and then,
// plays "Cast" once.
class CBattleAnnotationDisplay final : public IDisplay, public IAnimatedDisplay {
    CBattleAnnotationInfo* m_annotation;
    // Negative while waiting for the next cast, positive while one plays.
    float m_castTimer = 0.0f;

    void ScheduleCast();

public:
    // No cast within a day.
    static constexpr float kNoCast = -86400.0f;

    explicit CBattleAnnotationDisplay(CBattleAnnotationInfo& annotation);

    void OnRefresh() override;
    void Update(float dt) override;
    void Draw() override;
    void DrawAt(const float& x, const float& y, const float& rotation, const float& scale) override;
    void PlayAnimation(int state, float rest) override;

    CBattleAnnotationInfo& GetAnnotation() const { return *m_annotation; }
    float GetCastTimer() const { return m_castTimer; }
};
