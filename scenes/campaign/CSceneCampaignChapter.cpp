/*
 * Runs the chapter strip: picks a chapter from the entry arguments, then derives tabs, cards,
 * badges and background from one shared pointer, m_current. Init gathers the campaign's chapters
 * and must come before OnEntry, which loads the form and fills it from them. Tabs, strip scrolling
 * and the difficulty badge change m_current later, through a lookup by type, group and difficulty,
 * so that one value changes and the others stay. Running GUI actions double as locks: a tab or
 * badge tap is ignored while the element that guards it is still busy.
 */
#include "campaign/CSceneCampaignChapter.h"

#include <algorithm>
#include <cmath>

#include "CKernel.h"
#include "CSceneManager.h"
#include "GameMode.h"
#include "anim/CGUIActionManager.h"
#include "anim/CGuideSystem.h"
#include "builders/BuilderTools.h"
#include "builders/ModeBarBuilders.h"
#include "builders/SaveInfoBuilders.h"
#include "campaign/CampaignParts.h"
#include "data/StageTables.h"
#include "graphics/knGraphics.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityStage.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace PublicMethod;

namespace {

// Entry modes, read from the first argument: the chapter the player's progress stands in, the
// chapter whose id is the second argument, or the progress chapter with the gift scene opened on
// top.
constexpr int kModeProgress = 0;
constexpr int kModeChapter = 1;
constexpr int kModeGift = 2;
constexpr int kGiftLow = 900;
constexpr int kGiftHigh = 999;
constexpr float kFastFade = 0.01f;
constexpr float kNormalFade = 0.3f;
constexpr float kTabTime = 0.3f;
constexpr float kTabFadeTime = 0.15f;
// Outlasts kTabScrollTime by 0.3 s, so the lock on m_tabs is still held when the scroll started by
// a tab tap comes to rest.
constexpr float kTabLock = 0.8f;
constexpr float kTabScrollTime = 0.5f;
// Limits on the fraction of the card at the strip's edge, used by FollowTabs. Going forward, a
// card counts while less than 0.6 of it has passed the leading edge; going back, while more than
// 0.4 of it still shows at the far edge.
constexpr float kFollowForward = 0.6f;
constexpr float kFollowBack = 0.4f;

// Index 0 is filler, so that difficulties 1 to 3 index the table directly; DifficultyName keeps
// other values out of the array.
constexpr const char* kDifficultyNames[] = {"", "normal", "hard", "hell"};

// The ambience elements of each difficulty.
struct SAmbience {
    const char* element;
    int difficulty;
};
// One row per element, since a difficulty may own more than one: difficulty 2 lights both
// ani_fire1 and ani_fire2.
constexpr SAmbience kAmbience[] = {
    {"ani_water1", 1}, {"ani_fire1", 2}, {"ani_fire2", 2}, {"ani_green1", 3}, {"ani_green2", 3},
};

const char* DifficultyName(int difficulty) {
    return difficulty >= 1 && difficulty <= 3 ? kDifficultyNames[difficulty] : "";
}

// The cast is unchecked. It holds because the handlers are registered in this class's own Init, so
// they must not be bound to a scene of another type.
CSceneCampaignChapter* Self(CSceneBase* scene) { return static_cast<CSceneCampaignChapter*>(scene); }

void ClearGuide(CKernel* kernel) {
    // dynamic_cast of a null pointer gives null, so a missing kernel or guide system ends here
    // without a call.
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
}

CElement* Badge(CElement* group, const char* stem, int index) {
    return FindChild(group, Format("%s%d", stem, index).c_str());
}

// Puts a badge into a slot in one step; GuiEvent_OnBtnDifficultClick reaches the same slots by
// animation. A slot holds its alpha on the 0 to 255 scale that FadeTo is also given, while
// SetAlpha is given 0 to 1, hence the division: 255 becomes 1.0.
void PlaceBadge(CElement* badge, const CSceneCampaignChapter::SSlot& slot) {
    if (badge == nullptr) return;
    badge->SetPosition(slot.x, slot.y);
    badge->SetSize(slot.size, slot.size);
    if (CElement* mask = FindChild(badge, "img_mask")) {
        mask->SetSize(slot.size, slot.size);
        mask->SetAlpha(static_cast<float>(slot.maskAlpha) / 255.0f);
    }
}

void BringToFront(CElement* element) {
    CElement* parent = element != nullptr ? element->GetParent() : nullptr;
    if (parent != nullptr) parent->BringToFront(element);
}

}  // namespace

// Walks the cycle 1, 2, 3, 1 from the clamped difficulty: 1 gives 1, 2, 3; 2 gives 2, 3, 1; 3
// gives 3, 1, 2. One step on, the old next is in front, the old back is next and the old front is
// at the back. That is why a click can slide the badges into the very layout LayoutBadges would
// build for the new difficulty.
void CSceneCampaignChapter::BadgeOrder(int difficulty, int out[3]) {
    const int d = std::clamp(difficulty, 1, 3);
    const int next = d < 3 ? d + 1 : 1;
    const int third = d == 2 ? 1 : next + 1;
    out[0] = d;
    out[1] = next;
    out[2] = third;
}

bool CSceneCampaignChapter::Init(CKernel* kernel) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_load", &CSceneCampaignChapter::OnLoadClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_difficult",
                     &CSceneCampaignChapter::GuiEvent_OnBtnDifficultClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_chapter_tab", &CSceneCampaignChapter::OnTabClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_chapter", &CSceneCampaignChapter::OnChapterClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_limit_time_gift",
                     &CSceneCampaignChapter::OnGiftClick);
    SetupTopBar();
    BindModeSideButtons(this);
    BindModeBottomButtons(this);
    // May be null; the cards are then built as locked and the chapter and load buttons do nothing.
    m_stage = Campaign::StageEntity(kernel);
    // Emptied first, so that a second Init does not list chapters twice. The entries are pointers
    // to table rows and rely on those rows staying in place.
    m_chapters.clear();
    if (kernel != nullptr && kernel->GetDataSystem() != nullptr)
        GetChaptersOfType(*kernel->GetDataSystem(), m_chapters, Campaign::kCampaignChapterType);
    return true;
}

void CSceneCampaignChapter::PreloadTextures() {
    knGraphics* device = knGraphics::GetInstance();
    // Textures already held turn a second call into a no-op. One that fails to load is left out of
    // the list.
    if (device == nullptr || !m_preloaded.empty()) return;
    std::vector<std::string> names{"image/chapter/chapter_frame.png"};
    // The normal chapters lead the list; the walk ends at the first other row.
    for (const SChapterSetting* chapter : m_chapters) {
        if (chapter->Type != Campaign::kCampaignChapterType || chapter->Difficulty != 1) break;
        names.push_back(Format("image/chapter/chapter_%d.png", chapter->BaseId));
    }
    for (const std::string& name : names) {
        if (knRefPtr<knTexture> texture = device->LoadTexture(name, true)) m_preloaded.push_back(texture);
    }
}

// Resolves the mode to a chapter: the progress stage leads through its ChapterId to the chapter
// row, or argument 1 names the chapter. A failed lookup, mode 1 without a second argument and an
// unknown mode all end in the fallback, so the result is null only when m_chapters is empty.
const SChapterSetting* CSceneCampaignChapter::ChooseChapter(const IVarSet& arguments) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SChapterSetting* chosen = nullptr;
    if (m_mode == kModeProgress || m_mode == kModeGift) {
        const int progress = m_stage != nullptr ? m_stage->GetProgressStageId() : 0;
        const SStageSetting* stage = Campaign::FindStage(data, progress);
        if (stage != nullptr) chosen = Campaign::FindChapter(data, stage->ChapterId);
    } else if (m_mode == kModeChapter && arguments.GetCount() > 1) {
        chosen = Campaign::FindChapter(data, arguments.GetInt(1));
    }
    // Without a chapter of the campaign the strip starts at its first.
    if (chosen == nullptr || chosen->Type != Campaign::kCampaignChapterType)
        chosen = m_chapters.empty() ? nullptr : m_chapters.front();
    return chosen;
}

bool CSceneCampaignChapter::OnEntry(const IVarSet& arguments) {
    m_mode = arguments.GetCount() > 0 ? arguments.GetInt(0) : 0;
    if (!LoadForm(kForm, true)) return false;
    PreloadTextures();
    m_current = ChooseChapter(arguments);
    // The casts leave m_strip or m_cards null when the element is absent or of another type, and
    // the methods that use them test for that.
    m_strip = dynamic_cast<CScrollViewer*>(FindElement("sclv_chapter"));
    m_cards = dynamic_cast<CRepeater*>(FindElement("rpt_chapter"));
    m_tabs = FindElement("group_chapter_group");
    if (m_cards != nullptr) m_cardWidth = m_cards->GetItemWidth();
    if (m_current != nullptr) {
        BuildTabs();
        BuildCards();
        LayoutBadges();
        SetScrollPicture(kFastFade);
        // Laid out once the cards exist, so that ScrollToChaper starts from the offset of a filled
        // strip.
        if (m_form != nullptr) m_form->DoLayout();
        ScrollToChaper(m_current->Id, 0.0f);
    }
    LayoutModeSideButtons(m_form, kSideColumnCampaign, IsWideLayout(m_kernel));
    InitModeSideButtons(m_kernel, this);
    RefreshBottomBarDots(m_kernel, this);
    ShowSavedGameInfo(m_kernel, FindElement("gbox_load_info"), GameModeToInt(EGameMode::kCampaign), 0);
    RefreshLimitTimeGift(m_kernel, m_form);
    RefreshPurchaseDot(this);
    // Gift mode is the progress entry plus a tap on the gift badge. The handler ignores its
    // sender, so null will do.
    if (m_mode == kModeGift) OnGiftClick(m_kernel, nullptr, this);
    return true;
}

void CSceneCampaignChapter::OnReady() {
    if (m_kernel != nullptr) m_kernel->PlayMusic("bgm.mp3", true);
    PlaySideButtonsEntrance(this);
    PlayBottomButtonsEntrance(this);
}

void CSceneCampaignChapter::OnChildSceneClosed(const std::string& /*name*/) {
    RefreshBottomBarDots(m_kernel, this);
}

bool CSceneCampaignChapter::OnBack(CKernel* kernel) {
    ClearGuide(kernel);
    if (ISceneManager* manager = GetSceneManager()) manager->ChangeScene("SceneMain", CVarSet(), 0);
    return true;
}

// ---- Tabs ----

void CSceneCampaignChapter::BuildTabs() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_chapter_group"));
    if (tabs == nullptr || m_current == nullptr) return;
    // Groups count from 1 and repeater items from 0, so group i lives in item i - 1.
    for (int i = 1; i <= tabs->GetItemCount(); ++i) {
        CElement* item = tabs->GetItem(i - 1);
        const bool active = i == m_current->Group;
        CElement* collapsed = FindChild(item, "group_tab1");
        CElement* expanded = FindChild(item, "group_tab2");
        if (collapsed != nullptr) {
            collapsed->SetVisible(!active);
            // Alpha goes back to full here and on the expanded half, because a SwitchGroup fade
            // may have left either one transparent.
            collapsed->SetAlpha(1.0f);
            SetImageOf(collapsed, "img_vesk", Format("cht_w%d.png", i));
        }
        if (expanded != nullptr) {
            expanded->SetVisible(active);
            expanded->SetAlpha(1.0f);
            for (int t = 1; t <= 3; ++t)
                SetVisibleOf(expanded, Format("img_tab%d", t).c_str(), t == m_current->Difficulty);
            SetImageOf(expanded, "img_orna", Format("chapter_tab_%d_%d.png", m_current->Difficulty, i));
        }
        CElement* shown = active ? expanded : collapsed;
        // The outer tab takes the width of the half on show; SwitchGroup animates this same width.
        if (CElement* tab = FindChild(item, "group_tab"); tab != nullptr && shown != nullptr)
            tab->SetWidth(shown->GetWidth());
        CElement* label = FindChild(item, "lbl_tab");
        SetTextKey(label, Format("chapter_group_%d", i));
        SetImageOf(label, "img_vesk", Format("cht_g%d.png", i));
        // OnTabClick reads the group back from this tag.
        if (CElement* button = FindChild(item, "btn_chapter_tab")) button->SetTag(i);
    }
}

void CSceneCampaignChapter::OnTabClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* self = Self(scene);
    // Taps that arrive while m_tabs is busy are dropped, not queued.
    if (sender == nullptr || Campaign::HasRunningAction(self->m_tabs)) return;
    self->SwitchGroup(sender->GetTag(), true);
}

// Moves m_current to the same difficulty in another group and animates only the two tabs involved,
// where BuildTabs sets them all at once. A tap passes scroll as true and the strip travels to the
// new chapter. FollowTabs passes false, because there the strip is already moving and leads the
// tabs.
void CSceneCampaignChapter::SwitchGroup(int group, bool scroll) {
    if (m_current == nullptr || group == m_current->Group || m_kernel == nullptr) return;
    const SChapterSetting* next =
        FindChapter(*m_kernel->GetDataSystem(), Campaign::kCampaignChapterType, group, m_current->Difficulty);
    if (next == nullptr) return;
    m_kernel->PlaySound("sfx_flip.wav");
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_chapter_group"));
    CElement* oldItem = tabs != nullptr ? tabs->GetItem(m_current->Group - 1) : nullptr;
    CElement* newItem = tabs != nullptr ? tabs->GetItem(group - 1) : nullptr;
    // The old item is found through the former group, so m_current changes only after that lookup.
    m_current = next;
    if (oldItem != nullptr && newItem != nullptr) {
        if (CGUIActionManager* actions = CGUIActionManager::GetCurrent()) {
            // Fades and resizes left from a quick earlier switch would otherwise compete with the
            // ones started below.
            actions->StopActionsInTree(oldItem);
            actions->StopActionsInTree(newItem);
        }
        // Measured on the first switch and kept, as the two widths are the targets group_tab is
        // resized to from then on.
        if (m_collapsedWidth <= 0.0f) {
            if (CElement* e = FindChild(oldItem, "group_tab1")) m_collapsedWidth = e->GetWidth();
            if (CElement* e = FindChild(oldItem, "group_tab2")) m_expandedWidth = e->GetWidth();
        }
        CElement* oldTab = FindChild(oldItem, "group_tab");
        CElement* oldExpanded = FindChild(oldItem, "group_tab2");
        CElement* oldCollapsed = FindChild(oldItem, "group_tab1");
        Campaign::SizeTo(oldTab, m_collapsedWidth, oldTab != nullptr ? oldTab->GetHeight() : 0.0f, kTabTime);
        Campaign::FadeTo(oldExpanded, 255, 0, kTabFadeTime);
        if (oldCollapsed != nullptr) oldCollapsed->SetVisible(true);
        Campaign::FadeTo(oldCollapsed, 0, 255, kTabFadeTime, 0.18f);
        // Made transparent at once, so that the half just set visible does not show at its former
        // alpha before its fade takes hold.
        if (oldCollapsed != nullptr) oldCollapsed->SetAlpha(0.0f);
        CElement* newTab = FindChild(newItem, "group_tab");
        CElement* newExpanded = FindChild(newItem, "group_tab2");
        Campaign::SizeTo(newTab, m_expandedWidth, newTab != nullptr ? newTab->GetHeight() : 0.0f, kTabTime);
        SetVisibleOf(newItem, "group_tab1", false);
        if (newExpanded != nullptr) {
            newExpanded->SetVisible(true);
            for (int t = 1; t <= 3; ++t)
                SetVisibleOf(newExpanded, Format("img_tab%d", t).c_str(), t == m_current->Difficulty);
            SetImageOf(newExpanded, "img_orna",
                       Format("chapter_tab_%d_%d.png", m_current->Difficulty, group));
        }
        Campaign::FadeTo(newExpanded, 0, 255, kTabTime);
    }
    if (scroll) {
        ScrollToChaper(m_current->Id, kTabScrollTime);
        // Changes nothing on screen but keeps m_tabs busy. Until it ends, FollowTabs does not
        // react to the cards the strip passes on its way, which could switch the tab again.
        Campaign::Delay(m_tabs, kTabLock);
    }
}

// ---- Cards ----

void CSceneCampaignChapter::BuildCards() {
    if (m_cards == nullptr || m_current == nullptr) return;
    const CDataSystem* data = m_kernel->GetDataSystem();
    // Emptied first, because a difficulty change builds the cards again and AddItems would append
    // to the old ones.
    m_cards->SetItemCount(0, true);
    for (const SChapterSetting* chapter : m_chapters) {
        // Cards keep the order of m_chapters within one difficulty. ScrollToChaper depends on it,
        // as it turns GetChapterIndex straight into a card position.
        if (chapter->Difficulty != m_current->Difficulty) continue;
        CElement* card = m_cards->AddItems(1);
        if (card == nullptr) break;
        // The card's tag serves FollowTabs and the button's tag below serves OnChapterClick; both
        // hold the chapter id.
        card->SetTag(chapter->Id);
        CElement* body = FindChild(card, "tmp_chapter");
        SetTextureOf(FindChild(body, "img_chapter"), Format("image/chapter/chapter_%d.png", chapter->BaseId));
        SetTextureOf(FindChild(body, "img_chapter_frame"), "image/chapter/chapter_frame.png");
        SetTextKey(FindChild(body, "lbl_chapter"), Format("chapter_name_%d", chapter->BaseId));
        SetImageOf(body, "img_chapter_no", Format("ui_ico_vesk_%d.png", GetChapterIndex(*data, chapter->Id)));
        const bool unlocked = m_stage != nullptr && m_stage->IsChapterUnlocked(chapter->Id);
        SetVisibleOf(body, "group_lock", !unlocked);
        SetVisibleOf(body, "img_stage", unlocked);
        if (CElement* button = FindChild(body, "btn_chapter")) {
            button->SetTag(chapter->Id);
            button->SetEnable(unlocked);
        }
        if (unlocked) {
            const int count = static_cast<int>(Campaign::ChapterStages(data, chapter->Id).size());
            SetRawText(FindChild(body, "lbl_stage"),
                       Format("%d/%d", Campaign::ClearedStageCount(data, m_stage, chapter->Id), count));
        }
        SetVisibleOf(body, "group_comingsoon", Campaign::IsComingSoon(*chapter));
    }
}

void CSceneCampaignChapter::OnChapterClick(CKernel* kernel, CElement* sender, CSceneBase* scene) {
    auto* self = Self(scene);
    if (sender == nullptr || kernel == nullptr || self->m_stage == nullptr) return;
    const int chapterId = sender->GetTag();
    // Asked again although BuildCards disables the button of a locked card, so the handler does
    // not depend on the button's state.
    if (!self->m_stage->IsChapterUnlocked(chapterId)) return;
    const int stageId = Campaign::LastOpenStage(kernel->GetDataSystem(), self->m_stage, chapterId);
    ClearGuide(kernel);
    // CSceneCampaignMain refuses to open with fewer than two arguments and takes the stage from
    // the second.
    CVarSet arguments;
    CVarSet::AddInt(arguments, 0);
    // A chapter without an open stage passes its own id, which the stage
    // screen reads as the chapter's first stage.
    CVarSet::AddInt(arguments, stageId != 0 ? stageId : chapterId);
    if (ISceneManager* manager = scene->GetSceneManager())
        manager->ChangeScene(Campaign::kMainScene, arguments, 2);
}

// Turns an absolute target into relative steps. For card 4 at width 200 and offset -100 the target
// is 50 - 3 * 200 = -550 and the distance -450; progress 0.2 and then 0.5 scrolls by -90 and then
// by -135. The steps add up to the whole distance when progress reaches 1.
void CSceneCampaignChapter::ScrollToChaper(int chapterId, float duration) {
    if (m_strip == nullptr || m_kernel == nullptr) return;
    const int index = GetChapterIndex(*m_kernel->GetDataSystem(), chapterId);
    const float offset = m_strip->GetScrollOffset().x;
    const float distance = ScrollTarget(index, m_cardWidth) - offset;
    m_scrollProgress = 0.0f;
    CScrollViewer* strip = m_strip;
    // Progress is kept in a member because the callback can run after this function has returned,
    // when a local would be gone.
    float* previous = &m_scrollProgress;
    Campaign::Interval(m_form, duration, [strip, previous, distance](float t) {
        strip->ScrollBy({(t - *previous) * distance, 0.0f}, false);
        *previous = t;
    });
}

void CSceneCampaignChapter::FollowTabs() {
    if (m_strip == nullptr || m_cards == nullptr || m_cardWidth <= 0.0f || Campaign::HasRunningAction(m_tabs))
        return;
    // The offset is negative once the strip has moved forward. Forward, offset -450 and width 200
    // give k = 2.25; 0.25 is under 0.6, so item 2, the third card, decides. Back, the same offset
    // in a strip 900 wide gives k = 6.75; 0.75 is over 0.4, so item 6 decides. At rest the tabs
    // stay as they are.
    const float offset = m_strip->GetScrollOffset().x;
    const float motion = m_strip->GetVelocity().x;
    float k = 0.0f;
    if (motion < 0.0f) {
        k = -offset / m_cardWidth;
        if (k - std::floor(k) >= kFollowForward) return;
    } else if (motion > 0.0f) {
        k = -(offset - m_strip->GetWidth()) / m_cardWidth;
        if (k - std::floor(k) <= kFollowBack) return;
    } else {
        return;
    }
    const CElement* card = m_cards->GetItem(static_cast<int>(std::floor(k)));
    const SChapterSetting* chapter =
        card != nullptr ? Campaign::FindChapter(m_kernel->GetDataSystem(), card->GetTag()) : nullptr;
    // SwitchGroup returns early when the group is unchanged, so calling it on each frame of a
    // scroll does not restart the tab animation.
    if (chapter != nullptr) SwitchGroup(chapter->Group, false);
}

// ---- Difficulty ----

void CSceneCampaignChapter::LayoutBadges() {
    CElement* group = FindElement("group_difficult");
    if (group == nullptr || m_current == nullptr) return;
    int order[3];
    BadgeOrder(m_current->Difficulty, order);
    PlaceBadge(Badge(group, "img_difficult", order[1]), kNextSlot);
    PlaceBadge(Badge(group, "img_difficult", order[2]), kBackSlot);
    PlaceBadge(Badge(group, "img_difficult", order[0]), kFrontSlot);
    // The slots lie closer together than the front badge is wide, so the badges overlap and the
    // front one has to be raised above the other two.
    BringToFront(Badge(group, "img_difficult", order[0]));
    for (int i = 1; i <= 3; ++i) {
        SetVisibleOf(group, Format("ani_difficuty%d", i).c_str(), i == order[0]);
        if (CElement* fire = Badge(group, "ani_difficulty_fire", i))
            fire->SetAlpha(i == order[0] ? 1.0f : 0.0f);
    }
    SetTextKey(FindChild(group, "lbl_diffculty"), DifficultyName(order[0]));
    // Raised last, so that the badge just brought forward does not end up above the button.
    if (CElement* button = FindChild(group, "btn_difficult")) BringToFront(button);
}

void CSceneCampaignChapter::GuiEvent_OnBtnDifficultClick(CKernel* kernel, CElement* /*sender*/,
                                                         CSceneBase* scene) {
    auto* self = Self(scene);
    CElement* group = self->FindElement("group_difficult");
    if (group == nullptr || self->m_current == nullptr || kernel == nullptr ||
        Campaign::HasRunningAction(group))
        return;
    // Taken from the old m_current: order[0] is the difficulty being left and order[1] the one
    // that arrives. From 2 the order is 2, 3, 1, so badge 3 comes to the front, 2 goes to the back
    // and 1 becomes the next.
    int order[3];
    BadgeOrder(self->m_current->Difficulty, order);
    CElement* front = Badge(group, "img_difficult", order[0]);
    CElement* next = Badge(group, "img_difficult", order[1]);
    CElement* back = Badge(group, "img_difficult", order[2]);
    BringToFront(next);
    if (CElement* button = FindChild(group, "btn_difficult")) BringToFront(button);
    Campaign::MoveTo(front, kBackSlot.x, kBackSlot.y, kBadgeTime);
    Campaign::SizeTo(front, kBackSlot.size, kBackSlot.size, kBadgeTime);
    Campaign::SizeTo(FindChild(front, "img_mask"), kBackSlot.size, kBackSlot.size, kBadgeTime);
    Campaign::FadeTo(FindChild(front, "img_mask"), 0, 255, kBadgeTime);
    Campaign::MoveTo(next, kFrontSlot.x, kFrontSlot.y, kBadgeTime);
    Campaign::SizeTo(next, kFrontSlot.size, kFrontSlot.size, kBadgeTime);
    Campaign::SizeTo(FindChild(next, "img_mask"), kFrontSlot.size, kFrontSlot.size, kBadgeTime);
    Campaign::FadeTo(FindChild(next, "img_mask"), 255, 0, kBadgeTime);
    // The next and back slots share size 60 and mask alpha 255, so this badge only has to move.
    Campaign::MoveTo(back, kNextSlot.x, kNextSlot.y, kBadgeTime);
    // Keeps the group busy for the length of the slide; the HasRunningAction test at the top turns
    // taps away until then.
    Campaign::Delay(group, kBadgeTime);

    const SChapterSetting* chosen = FindChapter(*kernel->GetDataSystem(), Campaign::kCampaignChapterType,
                                                self->m_current->Group, order[1]);
    if (chosen != nullptr) self->m_current = chosen;
    self->BuildTabs();
    self->BuildCards();

    SetVisibleOf(group, Format("ani_difficuty%d", order[0]).c_str(), false);
    if (CElement* mark = Badge(group, "ani_difficuty", order[1])) {
        // Hidden until progress reaches 1, so the mark appears when its badge has arrived in
        // front.
        mark->SetVisible(false);
        Campaign::Interval(mark, kBadgeTime, [mark](float t) {
            if (t >= 1.0f) mark->SetVisible(true);
        });
    }
    Campaign::FadeTo(Badge(group, "ani_difficulty_fire", order[0]), 255, 0, kTabFadeTime);
    Campaign::FadeTo(Badge(group, "ani_difficulty_fire", order[1]), 0, 255, kTabFadeTime);
    if (CElement* third = Badge(group, "ani_difficulty_fire", order[2])) third->SetAlpha(0.0f);
    auto* label = FindChild<CLabel>(group, "lbl_diffculty");
    // The two label fades take 0.15 s each, together the 0.3 s of the badge slide. The text
    // changes at the dim point between them.
    Campaign::FadeTo(label, 255, 50, kTabFadeTime);
    // Captured by value below, because the callback outlives this local.
    const std::string name = DifficultyName(order[1]);
    Campaign::Interval(label, kTabFadeTime, [label, name](float t) {
        if (t < 1.0f) return;
        SetTextKey(label, name);
        Campaign::FadeTo(label, 50, 255, kTabFadeTime);
    });
    self->SetScrollPicture(kNormalFade);
}

void CSceneCampaignChapter::SetScrollPicture(float duration) {
    if (m_current == nullptr) return;
    SetTextureOf(FindElement("chapter_scroll"),
                 Format("image/chapter/chapter_scroll_%d.png", m_current->Difficulty));
    // The fades start from a fixed alpha, not from the element's present one. An element of
    // another difficulty that is already at zero is therefore skipped; fading it from 255 would
    // make it flash.
    for (const SAmbience& row : kAmbience) {
        CElement* element = FindElement(row.element);
        if (element == nullptr) continue;
        if (row.difficulty == m_current->Difficulty) {
            element->SetVisible(true);
            Campaign::FadeTo(element, 0, 255, duration);
        } else if (element->GetAlpha() > 0.0f) {
            Campaign::FadeTo(element, 255, 0, duration);
        }
    }
}

// ---- Gift and frame ----

void CSceneCampaignChapter::OnLoadClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    // Same mode and index as the ShowSavedGameInfo call in OnEntry, so the battle loaded is the
    // one the panel was filled for.
    if (CEntityStage* stage = Self(scene)->m_stage)
        stage->LoadBattleSave(GameModeToInt(EGameMode::kCampaign), 0);
}

void CSceneCampaignChapter::OnGiftClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    std::vector<IActivities::SRecord> running;
    // With no running activity found for 900 to 999 the call does nothing, also when OnEntry makes
    // it for the gift mode.
    if (!GetRunningActivities(kernel, kGiftLow, kGiftHigh, running) || running.empty()) return;
    if (auto* manager = dynamic_cast<CSceneManager*>(scene->GetSceneManager()))
        manager->OpenSceneWithServerTime("SceneLimitTimeGift", CVarSet());
}

void CSceneCampaignChapter::OnUpdate(CKernel* kernel, float /*dt*/) {
    // The width may still be zero at entry. FollowTabs stays idle until it is positive, so it is
    // fetched again before that call.
    if (m_cards != nullptr && m_cardWidth <= 0.0f) m_cardWidth = m_cards->GetItemWidth();
    FollowTabs();
    UpdateLimitTimeGiftCountdown(kernel, m_form);
}
