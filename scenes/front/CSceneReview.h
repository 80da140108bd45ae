#pragma once

#include "CSceneBase.h"

// "SceneReview" (form "form_review"): a rating of one to five stars. Submit
// stores it in the entity "Progress"; five stars also ask the store for its
// review prompt. The back key stores nothing.
class CSceneReview : public CSceneBase {
public:
    static constexpr const char* kName = "SceneReview";
    static constexpr int kStars = 5;

private:
    int m_rating = 0;
    CElement* m_stars[kStars] = {};
    CElement* m_submit = nullptr;

    void Refresh();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    int GetRating() const { return m_rating; }
};
