/*
 * Shows the legend chapters as a strip of cards, chosen by two pieces of state: m_tab and the
 * difficulty of m_selected. Init sorts the chapters into two groups and registers the clicks, and
 * OnEntry picks a first chapter and draws everything. A tap changes the state first and then calls
 * the Refresh methods that depend on it. Buttons carry their tab index or chapter id as a tag,
 * which links the drawn items back to the data for the click handlers, the scrolling and the
 * badges.
 */
#include "empire/CSceneLibrary.h"

#include <algorithm>
#include <functional>
#include <set>

#include "CElement.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "SGuiEventRecord.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/LocalText.h"
#include "campaign/CampaignParts.h"
#include "data/CDataSystem.h"
#include "data/StageTables.h"
#include "dialogs/CSceneTip.h"
#include "empire/CEntityEmpire.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityStage.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr float kTipWidth = 360.0f;
constexpr float kTipHeight = 100.0f;
constexpr float kTipY = 300.0f;
constexpr int kMaskShown = 255;

CSceneLibrary* Self(CSceneBase* scene) { return static_cast<CSceneLibrary*>(scene); }

// A two-way toggle: 1 gives 2, and 2 or another value gives 1.
int Other(int difficulty) {
    return difficulty == CSceneLibrary::kNormal ? CSceneLibrary::kHard : CSceneLibrary::kNormal;
}

// Opening with server time exists on the concrete CSceneManager, so the port is cast to it.
// Another manager gets a plain OpenScene, and a null one does nothing.
void OpenWithServerTime(ISceneManager* manager, const char* name, const IVarSet& arguments) {
    if (auto* scenes = dynamic_cast<CSceneManager*>(manager)) {
        scenes->OpenSceneWithServerTime(name, arguments);
    } else if (manager != nullptr) {
        manager->OpenScene(name, arguments);
    }
}

void OpenChapter(ISceneManager* manager, const char* scene, int chapterId, bool withServerTime) {
    CVarSet arguments;
    CVarSet::AddInt(arguments, chapterId);
    if (withServerTime) {
        OpenWithServerTime(manager, scene, arguments);
    } else if (manager != nullptr) {
        manager->OpenScene(scene, arguments);
    }
}

// Writes total on each call, even without data, when both numbers are 0. Without a stage entity
// the total still counts and cleared stays 0.
int CountCleared(const CDataSystem* data, const CEntityStage* stage, int chapterId, int& total) {
    std::vector<const SStageSetting*> stages;
    if (data != nullptr) GetStagesOfChapter(*data, stages, chapterId);
    total = static_cast<int>(stages.size());
    int cleared = 0;
    for (const SStageSetting* row : stages)
        if (stage != nullptr && stage->IsStageCleared(row->Id)) ++cleared;
    return cleared;
}

}  // namespace

// ---- Life ----

bool CSceneLibrary::Init(CKernel* kernel) {
    // Either entity may come out null here, so the methods below test for it or rely on IsOpen
    // having done so.
    m_stage =
        kernel != nullptr ? dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName)) : nullptr;
    m_empire =
        kernel != nullptr ? dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName)) : nullptr;
    if (const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr) {
        std::vector<const SChapterSetting*> chapters;
        GetChaptersOfType(*data, chapters, kLegendChapterType);
        for (const SChapterSetting* chapter : chapters) {
            if (chapter == nullptr) continue;
            // Difficulty minus 1 is the index into m_groups: 1 goes to slot 0 and 2 to slot 1.
            // Another value would index outside the two slots, so such a chapter is logged and
            // left out.
            if (chapter->Difficulty == kNormal || chapter->Difficulty == kHard) {
                m_groups[chapter->Difficulty - 1].push_back(chapter);
            } else {
                KN_LOG_WARNING("SceneLibrary: legend chapter %d has difficulty %d", chapter->Id,
                               chapter->Difficulty);
            }
        }
    }
    // One registration by element name serves all tabs or cards. The handler tells them apart by
    // the sender's tag, which BuildTabs and RefreshCards set.
    RegisterGuiEvent(kClick, "btn_tab", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SwitchTab(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_difficult",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->SwitchDifficulty(); });
    RegisterGuiEvent(kClick, "btn_chapter", [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
        const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
        if (sender != nullptr && data != nullptr)
            Self(scene)->TapChapter(FindChapterById(*data, sender->GetTag()), sender);
    });
    RegisterGuiEvent(kClick, "btn_sweep", [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
        const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
        if (sender != nullptr && data != nullptr)
            Self(scene)->Sweep(FindChapterById(*data, sender->GetTag()));
    });
    return true;
}

bool CSceneLibrary::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SChapterSetting* asked = nullptr;
    if (arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypeInt && data != nullptr) {
        asked = FindChapterById(*data, arguments.GetInt(0));
        // An id can be unknown, belong to another chapter type or have a difficulty without a
        // group. In these cases the scene logs it and opens as if no argument had been given.
        if (asked == nullptr || asked->Type != kLegendChapterType ||
            (asked->Difficulty != kNormal && asked->Difficulty != kHard)) {
            KN_LOG_WARNING("SceneLibrary: %d is no legend chapter", arguments.GetInt(0));
            asked = nullptr;
        }
    }
    if (asked != nullptr) {
        // Tab and selection both come from the asked chapter, so the strip behind the opened
        // legend shows that chapter's tab and difficulty.
        m_selected = asked;
        m_tab = asked->TabIndex;
        OpenChapter(GetSceneManager(), "SceneGeneralLegend", asked->Id, false);
    } else {
        // The tab has to be set before DefaultChapter, which filters by m_tab.
        m_tab = 0;
        m_selected = DefaultChapter(kNormal);
    }
    // Order matters: the backs and badges read the tags that BuildTabs sets, and RefreshScroll
    // looks for the selected chapter among the cards that RefreshCards makes.
    BuildTabs();
    RefreshTabBacks();
    RefreshCards();
    RefreshDifficulty();
    RefreshScroll();
    RefreshTabBadges();
    return true;
}

// ---- Rules ----

const std::vector<const SChapterSetting*>& CSceneLibrary::Group(int difficulty) const {
    return m_groups[difficulty == kHard ? 1 : 0];
}

int CSceneLibrary::SelectedDifficulty() const {
    return m_selected != nullptr ? m_selected->Difficulty : kNormal;
}

// A hard chapter 205 with BaseId 105 is open only when 205 and 105 are both unlocked. Without a
// stage entity nothing is open, so a true result also tells the caller that m_stage is not null.
bool CSceneLibrary::IsOpen(const SChapterSetting& chapter) const {
    if (m_stage == nullptr || !m_stage->IsChapterUnlocked(chapter.Id)) return false;
    return chapter.Difficulty != kHard || m_stage->IsChapterUnlocked(chapter.BaseId);
}

// The new mark goes away for either of two reasons: the first stage (index 0) is cleared, or
// TapChapter has recorded a click on the chapter.
bool CSceneLibrary::IsNew(const SChapterSetting& chapter) const {
    return m_stage != nullptr && m_empire != nullptr && m_stage->IsChapterUnlocked(chapter.Id) &&
           !m_stage->IsChapterStageCleared(chapter.Id, 0) && !m_empire->IsLegendClicked(chapter.Id);
}

const SChapterSetting* CSceneLibrary::DefaultChapter(int difficulty) const {
    const auto& group = Group(difficulty);
    const auto inTab = [this](const SChapterSetting* c) { return c->TabIndex == m_tab; };
    const auto unlocked = [this](const SChapterSetting* c) {
        return m_stage != nullptr && m_stage->IsChapterUnlocked(c->Id);
    };
    const auto completed = [this](const SChapterSetting* c) {
        return m_stage != nullptr && m_stage->IsChapterCompleted(c->Id);
    };
    // In order of preference: new in this tab, unlocked but not completed in this tab, any in this
    // tab, any at all. The last test ignores m_tab, so the result can belong to another tab.
    const std::function<bool(const SChapterSetting*)> tests[] = {
        [&](const SChapterSetting* c) { return inTab(c) && IsNew(*c); },
        [&](const SChapterSetting* c) { return inTab(c) && unlocked(c) && !completed(c); },
        inTab,
        [](const SChapterSetting*) { return true; },
    };
    // The tests are the outer loop, so the whole group is searched for one test before the next is
    // tried. If the first chapter is merely unfinished and the fourth is new, the fourth wins.
    for (const auto& test : tests) {
        const auto found = std::find_if(group.begin(), group.end(), test);
        if (found != group.end()) return *found;
    }
    return nullptr;
}

// ---- Looks ----

void CSceneLibrary::BuildTabs() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    if (tabs == nullptr) return;
    // The set drops duplicates and sorts: chapters with tab indices 2, 0, 2 give two tabs, 0 and
    // then 2. Both difficulties count, so the tabs stay the same when the difficulty is switched.
    std::set<int> indices;
    for (const auto& group : m_groups)
        for (const SChapterSetting* chapter : group) indices.insert(chapter->TabIndex);
    tabs->SetItemCount(0, true);
    for (int index : indices) {
        CElement* tab = tabs->AddItems(1);
        if (tab == nullptr) break;
        // The tag holds the TabIndex, not the position in the repeater. The two differ when an
        // index is unused, so other code must compare tags and not positions.
        if (CElement* button = FindChild(tab, "btn_tab")) button->SetTag(index);
        // Icon names count from 1: tab index 0 takes ui_ico_vesk_1.png.
        SetImageOf(tab, "img_tab_icon", Format("ui_ico_vesk_%d.png", index + 1));
    }
}

void CSceneLibrary::RefreshTabBacks() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    if (tabs == nullptr) return;
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        CElement* tab = tabs->GetItem(i);
        const CElement* button = FindChild(tab, "btn_tab");
        const bool current = button != nullptr && button->GetTag() == m_tab;
        SetImageOf(tab, "img_tab_back", current ? "ui_bg_tab_3_sel.png" : "ui_bg_tab_3.png");
    }
}

void CSceneLibrary::RefreshCards() {
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_items"));
    if (cards == nullptr || m_selected == nullptr) return;
    std::vector<const SChapterSetting*> shown;
    for (const SChapterSetting* chapter : Group(m_selected->Difficulty))
        if (chapter->TabIndex == m_tab) shown.push_back(chapter);
    // This return comes before the clearing below, so with nothing to show the strip keeps the
    // cards it had.
    if (shown.empty()) return;
    const CDataSystem* data = m_kernel->GetDataSystem();
    cards->SetItemCount(0, true);
    for (const SChapterSetting* chapter : shown) {
        CElement* card = cards->AddItems(1);
        if (card == nullptr) break;
        const bool open = IsOpen(*chapter);
        // IsOpen is false without m_stage, so the test of open also guards the call through the
        // pointer, here and at the new mark below.
        const bool completed = open && m_stage->IsChapterCompleted(chapter->Id);
        SetTextKey(FindChild(card, "lbl_chapter"), Format("general_legend_%d", chapter->Id));
        CElement* scroll = FindChild(card, "img_scroll");
        SetImageName(scroll, Format("library_scroll_%d.png", chapter->Difficulty));
        if (auto* image = dynamic_cast<CImage*>(scroll)) image->SetGray(!open);
        SetVisibleOf(card, "img_lock", !open);
        // Both buttons carry the chapter id, since each click handler looks the chapter up from
        // its own sender. RefreshScroll also finds the selected card by the tag of btn_chapter.
        for (const char* name : {"btn_chapter", "btn_sweep"})
            if (CElement* button = FindChild(card, name)) button->SetTag(chapter->Id);
        SetVisibleOf(card, "btn_sweep", completed);
        SetVisibleOf(card, "img_ok", completed);
        int total = 0;
        const int cleared = CountCleared(data, m_stage, chapter->Id, total);
        SetRawText(FindChild(card, "lbl_num"), Format("%d/%d", cleared, total));
        if (open && !m_stage->IsChapterStageCleared(chapter->Id, 0))
            SetVisibleOf(card, "img_new", m_empire == nullptr || !m_empire->IsLegendClicked(chapter->Id));
    }
    // The repeater is made exactly as wide as its cards: 4 cards of width 200 give 800. The layout
    // pass afterwards applies it.
    cards->SetWidth(cards->GetItemWidth() * static_cast<float>(shown.size()));
    if (m_form != nullptr) m_form->DoLayout();
}

void CSceneLibrary::RefreshDifficulty() {
    const int current = SelectedDifficulty();
    const int other = Other(current);
    CElement* front = FindElement(Format("img_difficult%d", current));
    CElement* back = FindElement(Format("img_difficult%d", other));
    // Drawing order belongs to the parent, so the current difficulty's card is raised through it.
    if (front != nullptr && front->GetParent() != nullptr) front->GetParent()->BringToFront(front);
    for (int d : {kNormal, kHard}) {
        SetVisibleOf(m_form, Format("ani_difficuty%d", d).c_str(), d == current);
        if (CElement* fire = FindElement(Format("ani_difficulty_fire%d", d))) {
            fire->SetVisible(d == current);
            fire->SetAlpha(d == current ? 1.0f : 0.0f);
        }
    }
    SetTextKey(FindElement("lbl_diffculty"), current == kNormal ? "normal" : "hard");
    if (front == nullptr || back == nullptr) return;
    // The larger size and its margin belong to the current difficulty. The two cards swap only
    // when the front one is the narrower, so a repeated call changes nothing: widths 80 and 120
    // become 120 and 80, and the next call finds 120 in front.
    if (front->GetWidth() < back->GetWidth()) {
        const float width = front->GetWidth();
        const float height = front->GetHeight();
        const SGuiEdges margin = front->GetMarginRect();
        front->SetWidth(back->GetWidth());
        front->SetHeight(back->GetHeight());
        front->SetMargin(back->GetMarginRect());
        back->SetWidth(width);
        back->SetHeight(height);
        back->SetMargin(margin);
        // The masks are separate elements and have to be given their card's new size by hand.
        for (CElement* card : {front, back}) {
            if (CElement* mask = FindChild(card, "img_mask")) {
                mask->SetWidth(card->GetWidth());
                mask->SetHeight(card->GetHeight());
            }
        }
    }
    // The mask covers the card that is not current. SetAlpha takes 0 to 1 here, while the fades in
    // SwitchDifficulty run from 0 to 255.
    if (CElement* mask = FindChild(front, "img_mask")) mask->SetAlpha(0.0f);
    if (CElement* mask = FindChild(back, "img_mask")) mask->SetAlpha(1.0f);
    if (m_form != nullptr) m_form->DoLayout();
}

void CSceneLibrary::RefreshScroll() {
    auto* strip = dynamic_cast<CScrollViewer*>(FindElement("sclv_chapter"));
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_items"));
    if (strip == nullptr || cards == nullptr) return;
    // ScrollBy is relative, so the strip goes back to its start first. A selected card at index 3
    // with item width 200 then scrolls by 600. Card 0 needs no scrolling, which is why the loop
    // starts at 1.
    strip->ScrollToStart(0, true);
    for (int i = 1; i < cards->GetItemCount(); ++i) {
        const CElement* button = FindChild(cards->GetItem(i), "btn_chapter");
        if (m_selected != nullptr && button != nullptr && button->GetTag() == m_selected->Id) {
            strip->ScrollBy({cards->GetItemWidth() * static_cast<float>(i), 0.0f}, true);
            break;
        }
    }
}

void CSceneLibrary::RefreshTabBadges() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (tabs == nullptr || data == nullptr) return;
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        CElement* tab = tabs->GetItem(i);
        const CElement* button = FindChild(tab, "btn_tab");
        std::vector<int> ids;
        // A tab without its button has no tag to look up, so its id list stays empty and its dot
        // is hidden.
        if (button != nullptr)
            GetChapterIdsAt(*data, ids, button->GetTag(), kLegendChapterType, SelectedDifficulty());
        const bool dot = std::any_of(ids.begin(), ids.end(), [this, data](int id) {
            const SChapterSetting* chapter = FindChapterById(*data, id);
            return chapter != nullptr && IsNew(*chapter);
        });
        SetVisibleOf(tab, "img_tab_dot", dot);
    }
}

// ---- Taps ----

void CSceneLibrary::SwitchTab(int tab) {
    // Tapping the current tab does nothing, which keeps the selection and the scroll position.
    if (tab < 0 || tab == m_tab || IsClosing()) return;
    m_tab = tab;
    RefreshTabBacks();
    // Needs the new m_tab. When the group is empty the old selection stays, so m_selected does not
    // become null here.
    if (const SChapterSetting* chapter = DefaultChapter(SelectedDifficulty())) m_selected = chapter;
    RefreshCards();
    RefreshScroll();
}

void CSceneLibrary::SwitchDifficulty() {
    CElement* group = FindElement("group_difficult");
    // The Delay started on this group further down is the running action tested here. It blocks a
    // second tap until the tweens are over, as they would otherwise start from half-changed sizes.
    if (IsClosing() || Campaign::HasRunningAction(group)) return;
    const int current = SelectedDifficulty();
    const int other = Other(current);
    CElement* from = FindElement(Format("img_difficult%d", current));
    CElement* to = FindElement(Format("img_difficult%d", other));
    if (from != nullptr && to != nullptr) {
        if (to->GetParent() != nullptr) to->GetParent()->BringToFront(to);
        // The two trade places; their sizes follow over the switch.
        const SGuiEdges fromMargin = from->GetMarginRect();
        // Kept as copies, because from is sent towards the size of to before to is sent towards
        // the old size of from.
        const float fromW = from->GetWidth();
        const float fromH = from->GetHeight();
        from->SetMargin(to->GetMarginRect());
        to->SetMargin(fromMargin);
        // Each card's cover follows its card's size.
        for (CElement* element : {from, FindChild(from, "img_mask")})
            Campaign::SizeTo(element, to->GetWidth(), to->GetHeight(), kSwitchTime);
        for (CElement* element : {to, FindChild(to, "img_mask")})
            Campaign::SizeTo(element, fromW, fromH, kSwitchTime);
        // The card that goes back is covered while the one that comes forward is uncovered.
        Campaign::FadeTo(FindChild(from, "img_mask"), 0, kMaskShown, kSwitchTime);
        Campaign::FadeTo(FindChild(to, "img_mask"), kMaskShown, 0, kSwitchTime);
    }
    // Holds the group busy for the length of the switch, even when the two cards are not found and
    // nothing else moves.
    Campaign::Delay(group, kSwitchTime);
    SetVisibleOf(m_form, Format("ani_difficuty%d", current).c_str(), false);
    // The old glow goes off at once and the new one comes on when t reaches 1, so the two are not
    // visible together.
    if (CElement* glow = FindElement(Format("ani_difficuty%d", other))) {
        Campaign::Interval(glow, kSwitchTime, [glow](float t) {
            if (t >= 1.0f) glow->SetVisible(true);
        });
    }
    // The old fire is gone after half the switch, while the new one takes the full time to come
    // up.
    Campaign::FadeTo(FindElement(Format("ani_difficulty_fire%d", current)), kMaskShown, 0, kSwitchHalfTime);
    if (CElement* fire = FindElement(Format("ani_difficulty_fire%d", other))) {
        fire->SetVisible(true);
        Campaign::FadeTo(fire, 0, kMaskShown, kSwitchTime);
    }
    if (CElement* label = FindElement("lbl_diffculty")) {
        // The label dims from 255 to 50 in the first 0.15 s and returns in the second. Its text
        // changes at the turn, where it is faintest.
        Campaign::FadeTo(label, kMaskShown, 50, kSwitchHalfTime);
        Campaign::FadeTo(label, 50, kMaskShown, kSwitchHalfTime, kSwitchHalfTime);
        const char* key = other == kNormal ? "normal" : "hard";
        Campaign::Interval(label, kSwitchHalfTime, [label, key](float t) {
            if (t >= 1.0f) SetTextKey(label, key);
        });
    }
    if (m_form != nullptr) m_form->DoLayout();
    // The selection carries the difficulty, so it has to move before the three refreshes below,
    // which read it. RefreshDifficulty is not called, as the tweens above already bring the two
    // cards to their new places.
    if (const SChapterSetting* chapter = DefaultChapter(other)) m_selected = chapter;
    RefreshCards();
    RefreshScroll();
    RefreshTabBadges();
}

void CSceneLibrary::TapChapter(const SChapterSetting* chapter, const CElement* button) {
    if (chapter == nullptr || IsClosing()) return;
    ISceneManager* manager = GetSceneManager();
    if (IsOpen(*chapter)) {
        // The click is recorded before the badges are refreshed, because IsNew reads it. The
        // card's own mark is hidden directly, which saves rebuilding the strip and keeps its
        // scroll position.
        if (m_empire != nullptr) m_empire->SetLegendClicked(chapter->Id);
        if (button != nullptr) SetVisibleOf(button, "img_new", false);
        OpenChapter(manager, "SceneGeneralLegend", chapter->Id, false);
    } else {
        ShowLockTip(*chapter, button);
    }
    RefreshTabBadges();
}

void CSceneLibrary::ShowLockTip(const SChapterSetting& chapter, const CElement* button) {
    ISceneManager* manager = GetSceneManager();
    auto* tip = manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                                   : nullptr;
    if (tip == nullptr) return;
    // For a hard chapter the tip names the normal chapter it is based on; for a normal one it
    // names the chapter itself.
    const bool hard = chapter.Difficulty == kHard;
    const std::string name =
        Localise(m_kernel, Format("general_legend_%d", hard ? chapter.BaseId : chapter.Id));
    const std::string text =
        FormatLocal(m_kernel, hard ? "unlock_need_chapter" : "unlock_need_general", {name});
    const SGuiRect bounds = button != nullptr ? button->GetDesignBounds() : SGuiRect{};
    // The tip is centred on the button: x 100 and width 60 give 130. Its height on the screen is
    // then overwritten with kTipY, so just the horizontal place follows the button.
    tip->ShowNameTip(text, bounds.x + bounds.w * 0.5f, bounds.y, false, kTipWidth, kTipHeight, 0xffffffffu);
    if (CElement* form = tip->GetForm()) form->SetPosition(form->GetX(), kTipY);
}

// Completion is not tested here: the method relies on RefreshCards showing btn_sweep for completed
// chapters only.
void CSceneLibrary::Sweep(const SChapterSetting* chapter) {
    if (chapter == nullptr || IsClosing()) return;
    OpenChapter(GetSceneManager(), "SceneSweep", chapter->Id, true);
}
