#pragma once

#include <array>
#include <string>
#include <vector>

#include "CSceneTmpForm.h"
#include "HomeFeed.h"

class CCorps;
struct SItemSetting;

// "SceneHomePage": the home page of "form_homepage" with its four tabs (mail,
// recommendations, news, service) filled from the home feed. A tab's red
// point shows while its downloaded counter differs from the one last seen;
// opening the tab writes the seen counters to "index.json".
class CSceneHomePage : public CSceneTmpForm, public IHomeFeedPage {
public:
    static constexpr const char* kName = "SceneHomePage";
    static constexpr const char* kForm = "form_homepage";
    static constexpr int kTabs = 4;
    enum ETab : int { kTabMail = 0, kTabRecommend = 1, kTabNews = 2, kTabService = 3 };
    static constexpr float kLayoutDelay = 0.25f;
    static constexpr float kRowStep = 60.0f;
    // The recommendations glide forward while their timer is at or below
    // kScrollForward, back once it is at or below kLayoutDelay, at kScrollSpeed
    // units a second; the timer starts at kScrollForward so both halves run.
    static constexpr float kScrollForward = 0.5f;
    static constexpr float kScrollSpeed = 100.0f;
    // A button as wide as its label and the padding, never below the least.
    static constexpr float kButtonMinWidth = 170.0f;
    static constexpr float kButtonPadding = 50.0f;
    // A mail item of this kind (a troop piece) sends the player to the store,
    // on the troop the piece belongs to (its BaseId).
    static constexpr int kPurchaseItemCategory = 2;
    // The contact rows' backgrounds reach this far past their texts.
    static constexpr float kContactPadding = 40.0f;

private:
    CCorps* m_corps = nullptr;
    int m_tab = -1;
    int m_news = -1;
    int m_mail = -1;
    std::array<int, kTabs> m_seen{};
    std::array<int, kTabs> m_latest{};
    std::vector<SFeedRecommendation> m_recommendations;
    std::vector<SFeedAnnouncement> m_announcements;
    SFeedContacts m_contacts;
    // The list's "move": whether the recommendations glide once built.
    bool m_recommendMove = false;
    float m_serviceTimer = -1.0f;
    float m_recommendTimer = -1.0f;
    float m_newsTimer = -1.0f;
    float m_questionTimer = -1.0f;

    void ReadCounters();
    void WriteSeenCounters() const;
    void BuildTabs();
    void ShowTab(int tab);
    void BuildMail();
    void ShowMail();
    void BuildRecommendations();
    void BuildNews();
    void ShowNews();
    void BuildService();
    void LayOutService();
    void LayOutNews();
    void LayOutQuestion();
    void StopRecommendScroll();
    // Re-lays the home fonts on the page's feed labels.
    void ApplyHomeFonts();
    // The current mail's first item of kind 2; null without one.
    const SItemSetting* FindPurchaseItem() const;

    bool IsNewsRead(const std::string& subject) const;
    void MarkNewsRead(const std::string& subject) const;
    std::string Language() const;

    static void GuiEvent_OnBtnTypeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnAboutUsClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnRecommendClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnQqClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnQqGroupClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnEmailClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnNewsSubjectClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnNewsClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnJoinClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnMailSubjectClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnMailClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnToPurchaseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnSyncMailsReply(CKernel* kernel, int command, const void* body, size_t length,
                                 CSceneBase* scene);

public:
    CSceneHomePage() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    int GetTab() const { return m_tab; }
    int GetNewsIndex() const { return m_news; }
    float GetRecommendTimer() const { return m_recommendTimer; }
    const std::vector<SFeedAnnouncement>& GetAnnouncements() const { return m_announcements; }
    // Switches tabs as a click on the tab does; nothing for the current one.
    void SelectTab(int tab);
    void SelectNews(int index);
    // Follows the current news item's link.
    void FollowNewsLink();

    // ---- The home feed ----
    void OnFeedRecommendations(const std::vector<SFeedRecommendation>& items) override;
    void OnFeedContacts(const SFeedContacts& contacts) override;
    void OnFeedAnnouncements(const std::vector<SFeedAnnouncement>& items) override;
    void OnFeedAnnouncementImage() override;
    void OnFeedFonts() override;
    void OnFeedMail() override;
};
