#pragma once

#include <string>
#include <vector>

#include "CSceneTmpForm.h"
#include "base/knRef.h"
#include "graphics/knTexture.h"

class CEntityStage;
class CRepeater;
class CScrollViewer;
struct SChapterSetting;

// The campaign's chapter strip for one difficulty: the group tabs above it,
// the three difficulty badges, the saved-battle panel and the limited-time
// gift badge. An open chapter leads to its stages. Main thread only.
class CSceneCampaignChapter : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneCampaignChapter";
    static constexpr const char* kForm = "form_campaign_chapter";
    // Badge slots: position and square size.
    struct SSlot {
        float x;
        float y;
        float size;
        int maskAlpha;
    };
    static constexpr SSlot kFrontSlot{25.0f, 28.0f, 100.0f, 0};
    static constexpr SSlot kNextSlot{80.0f, 80.0f, 60.0f, 255};
    static constexpr SSlot kBackSlot{50.0f, 28.0f, 60.0f, 255};
    static constexpr float kBadgeTime = 0.3f;
    // The card's leading edge ends this far inside the strip.
    static constexpr float kScrollInset = 50.0f;

    static void GuiEvent_OnBtnDifficultClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

private:
    int m_mode = 0;
    CEntityStage* m_stage = nullptr;
    std::vector<const SChapterSetting*> m_chapters;
    const SChapterSetting* m_current = nullptr;
    CScrollViewer* m_strip = nullptr;
    CRepeater* m_cards = nullptr;
    CElement* m_tabs = nullptr;
    float m_cardWidth = 0.0f;
    float m_collapsedWidth = 0.0f;
    float m_expandedWidth = 0.0f;
    float m_scrollProgress = 0.0f;
    // The card pictures loaded at entry, held until the screen goes.
    std::vector<knRefPtr<knTexture>> m_preloaded;

    static void OnLoadClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnTabClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnChapterClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnGiftClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

    const SChapterSetting* ChooseChapter(const IVarSet& arguments) const;
    void PreloadTextures();
    void BuildTabs();
    void BuildCards();
    void LayoutBadges();
    void SetScrollPicture(float duration);
    void SwitchGroup(int group, bool scroll);
    void FollowTabs();

public:
    CSceneCampaignChapter() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnReady() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnChildSceneClosed(const std::string& name) override;
    bool OnBack(CKernel* kernel) override;

    const SChapterSetting* GetCurrentChapter() const { return m_current; }
    const std::vector<knRefPtr<knTexture>>& GetPreloadedTextures() const { return m_preloaded; }
    // Scrolls the strip so that the chapter's card starts kScrollInset inside it.
    void ScrollToChaper(int chapterId, float duration);
    // The offset ScrollToChaper ends at for the card's 1-based index.
    static float ScrollTarget(int index, float cardWidth) {
        return kScrollInset - static_cast<float>(index - 1) * cardWidth;
    }
    // The badges of the difficulty: front, next and back.
    static void BadgeOrder(int difficulty, int out[3]);
};
