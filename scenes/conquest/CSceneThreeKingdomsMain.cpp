/*
 * Shows the chapters of one tab as cards and the stages of the chosen chapter as a list, with
 * three flags that turn to change the tab. The state is m_tab, m_chapter and m_selected; the
 * actions change them in that order, and the Refresh and Fill methods draw from them. A null
 * m_selected means that nothing can be fought, and it switches the fight and reward buttons off.
 * The flags' slide is separate: PlaceFlags records start and target places, and OnUpdate moves the
 * flags between them.
 */
#include "conquest/CSceneThreeKingdomsMain.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGuideSystem.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "campaign/CampaignParts.h"
#include "data/CDataSystem.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEntityStage.h"
#include "profile/CGeneralBank.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr uint32_t kChosenColour = 0xff3fcefd;
// Black does not read on the locked stage plate; the campaign list uses this grey too.
constexpr uint32_t kLockedColour = 0xffb8b8b8;
constexpr uint32_t kOpenColour = 0xffffffff;
// The index in this array is the flag number that FlagOrder returns and that m_from and m_to are
// indexed by, so the order must not change alone.
constexpr const char* kFlags[] = {"gbox_shu", "gbox_wei", "gbox_wu"};
// The background's base size, from which OnEntry works out one scale for both sides.
constexpr float kBackWidth = 1772.0f;
constexpr float kBackHeight = 1100.0f;

CSceneThreeKingdomsMain* Self(CSceneBase* scene) { return static_cast<CSceneThreeKingdomsMain*>(scene); }

}  // namespace

// ---- Pure parts ----

int CSceneThreeKingdomsMain::NextTab(int tab) {
    // Steps round from the last tab to the first. A value outside the range also leads to the
    // first tab.
    return tab >= kLastTab || tab < kFirstTab ? kFirstTab : tab + 1;
}

// The result is indexed by place, with 0 the front, and holds flag numbers. Tab 102 gives {1, 2,
// 0}: gbox_wei in front, gbox_wu second and gbox_shu at the back. The three orders are turns of
// one ring, so a step to the next tab moves each flag up one place and the front one to the back.
std::array<int, 3> CSceneThreeKingdomsMain::FlagOrder(int tab) {
    switch (tab) {
        case 102:
            return {1, 2, 0};
        case 103:
            return {2, 0, 1};
        default:
            return {0, 1, 2};
    }
}

std::vector<const SChapterSetting*> CSceneThreeKingdomsMain::ChaptersOfTab(CKernel* kernel, int tab) {
    std::vector<const SChapterSetting*> out;
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return out;
    // The chapters keep the table's order, and callers take the first as the tab's default. The
    // pointers lead into the table's own rows, so they hold no longer than the table does.
    for (const auto& row : GetDataTable<SChapterTable>(*data).Owned) {
        if (row->TabIndex == tab) out.push_back(row.get());
    }
    return out;
}

// A chapter can be played when its general is in the bank and not locked. A missing bank or
// general counts as not playable.
bool CSceneThreeKingdomsMain::IsPlayable(const SChapterSetting& chapter) const {
    const CGeneralBank* bank = GetGeneralBank(m_kernel);
    const CBankGeneralInfo* general = bank != nullptr ? bank->GetGeneral(chapter.GeneralId) : nullptr;
    return general != nullptr && !general->IsLocked();
}

// ---- Life ----

bool CSceneThreeKingdomsMain::Init(CKernel* kernel) {
    SetupTopBar();
    // Looked up once and kept while the scene lives. When it is null the stages draw as locked,
    // and the fight and reward clicks do nothing.
    m_stage =
        kernel != nullptr ? dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName)) : nullptr;
    RegisterGuiEvent(kClick, "btn_chapter", &CSceneThreeKingdomsMain::OnChapterClick);
    RegisterGuiEvent(kClick, "btn_stage", &CSceneThreeKingdomsMain::OnStageClick);
    RegisterGuiEvent(kClick, "btn_stage_fight", &CSceneThreeKingdomsMain::OnFightClick);
    RegisterGuiEvent(kClick, "btn_reward_box", &CSceneThreeKingdomsMain::OnRewardClick);
    RegisterGuiEvent(kClick, "btn_flag", &CSceneThreeKingdomsMain::OnFlagClick);
    return true;
}

bool CSceneThreeKingdomsMain::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneThreeKingdomsMain::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // Set back on each entry, so a tab, a choice or a slide from an earlier visit doesn't carry
    // over.
    m_tab = kFirstTab;
    m_chapter = nullptr;
    m_selected = nullptr;
    m_animating = false;
    // The first argument, when there is one, is the id of the stage to open on.
    if (data != nullptr && arguments.GetCount() > 0) {
        m_selected = FindStageById(*data, arguments.GetInt(0));
        m_chapter = m_selected != nullptr ? FindChapterById(*data, m_selected->ChapterId) : nullptr;
        // The stage from the argument is taken only if its chapter exists and lies on one of the
        // tabs. Otherwise both pointers are dropped together, so that the selection can't belong
        // to a chapter that isn't shown.
        if (m_chapter != nullptr && m_chapter->TabIndex >= kFirstTab && m_chapter->TabIndex <= kLastTab) {
            m_tab = m_chapter->TabIndex;
        } else {
            m_chapter = nullptr;
            m_selected = nullptr;
        }
    }
    // Reached without an argument or after a rejected one: the tab's first chapter opens and
    // ChooseStage picks its stage.
    if (m_chapter == nullptr) {
        const std::vector<const SChapterSetting*> chapters = ChaptersOfTab(m_kernel, m_tab);
        m_chapter = chapters.empty() ? nullptr : chapters.front();
        ChooseStage();
    }
    // ChooseStage applies this rule by itself, but a stage that came as an argument has not passed
    // through it.
    if (m_chapter != nullptr && !IsPlayable(*m_chapter)) m_selected = nullptr;
    if (CElement* back = FindElement("img_back"); back != nullptr && m_kernel != nullptr) {
        const SScreenLayout& screen = m_kernel->GetScreen();
        const float width = static_cast<float>(screen.sizeWidth > 0 ? screen.sizeWidth : kDesignWidth);
        const float height = static_cast<float>(screen.sizeHeight > 0 ? screen.sizeHeight : 750);
        // The larger ratio covers the screen on both sides. For 1920 x 1080 the ratios are about
        // 1.084 and 0.982, so the picture becomes 1920 wide and about 1192 high.
        const float scale = std::max(width / kBackWidth, height / kBackHeight);
        back->SetWidth(kBackWidth * scale);
        back->SetHeight(kBackHeight * scale);
    }
    // The flags go straight to their places on entry; they slide only after a press.
    PlaceFlags(false);
    RefreshAll();
    RefreshPurchaseDot(this);
    return true;
}

void CSceneThreeKingdomsMain::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (!m_animating) return;
    m_tweenTime += dt;
    // The back flags move first, the new front flag last.
    const std::array<int, 3> order = FlagOrder(m_tab);
    const float total = kTweenTime * 3.0f;
    for (int place = 2; place >= 0; --place) {
        const int flag = order[static_cast<size_t>(place)];
        // The three flags move one after the other, each for kTweenTime. The back one starts at 0,
        // the second after one kTweenTime and the front one after two. Halfway through, the back
        // flag has arrived, the second is half way and the front one has not moved.
        const float start = static_cast<float>(2 - place) * kTweenTime;
        // The clamp holds a flag at its start before its turn and at its target afterwards, so one
        // formula serves the whole slide.
        const float t = std::clamp((m_tweenTime - start) / kTweenTime, 0.0f, 1.0f);
        CElement* element = Flag(flag);
        if (element == nullptr) continue;
        const SPlace& a = m_from[static_cast<size_t>(flag)];
        const SPlace& b = m_to[static_cast<size_t>(flag)];
        SGuiEdges margin = element->GetMarginRect();
        // At the end the target itself is used, so no rounding error stays behind in the flag's
        // place.
        margin.left = t >= 1.0f ? b.x : a.x + (b.x - a.x) * t;
        margin.top = t >= 1.0f ? b.y : a.y + (b.y - a.y) * t;
        element->SetMargin(margin);
        element->SetScale(t >= 1.0f ? b.scale : a.scale + (b.scale - a.scale) * t);
    }
    // Tested after the loop, so the frame that passes the end still sets the flags on their
    // targets.
    if (m_tweenTime >= total) m_animating = false;
}

bool CSceneThreeKingdomsMain::OnBack(CKernel* kernel) {
    if (kernel == nullptr) kernel = m_kernel;
    // The guide is cleared while this screen is still current, before the change of scene.
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
    if (ISceneManager* manager = GetSceneManager()) manager->ChangeScene("SceneEmpireGame", CVarSet(), 2);
    return true;
}

// ---- Drawing ----

CElement* CSceneThreeKingdomsMain::Flag(int index) const { return FindElement(kFlags[index]); }

void CSceneThreeKingdomsMain::PlaceFlags(bool tween) {
    // Depends on m_tab, so a new tab must be set before the call.
    const std::array<int, 3> order = FlagOrder(m_tab);
    for (size_t place = 0; place < order.size(); ++place) {
        const int flag = order[place];
        CElement* element = Flag(flag);
        if (element == nullptr) continue;
        const SGuiEdges margin = element->GetMarginRect();
        // The slide starts from where the flag stands now. Start and target are stored by flag
        // number, while kPlaces is indexed by place. One scale number is enough, as the flags are
        // scaled evenly.
        m_from[static_cast<size_t>(flag)] = {margin.left, margin.top, element->GetScale().x};
        m_to[static_cast<size_t>(flag)] = kPlaces[place];
        // With a slide nothing is moved here; OnUpdate does it from the recorded places.
        if (!tween) {
            SGuiEdges placed = margin;
            placed.left = kPlaces[place].x;
            placed.top = kPlaces[place].y;
            element->SetMargin(placed);
            element->SetScale(kPlaces[place].scale);
        }
    }
    // The second and then the front flag come forward.
    if (CElement* group = FindElement("gbox_flag_anim")) {
        // The one brought forward last ends on top, so the front flag must come second. The
        // drawing order changes at once, before the slide begins.
        if (CElement* second = Flag(order[1])) group->BringToFront(second);
        if (CElement* front = Flag(order[0])) group->BringToFront(front);
    }
    if (tween) {
        m_tweenTime = 0.0f;
        m_animating = true;
    }
}

// Sets m_selected for the current m_chapter, which must be set before. It ends as null without a
// chapter or data, for a chapter without stages and for one that can't be played.
void CSceneThreeKingdomsMain::ChooseStage() {
    m_selected = nullptr;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (m_chapter == nullptr || data == nullptr) return;
    std::vector<const SStageSetting*> stages;
    data->GetChapterStageSettings(stages, m_chapter->Id);
    std::sort(stages.begin(), stages.end(),
              [](const SStageSetting* a, const SStageSetting* b) { return a->Id < b->Id; });
    // No break on purpose of the result: the last unlocked stage in id order wins. With the
    // statuses 1, 0 and -1 for three stages, the second one is chosen.
    for (const SStageSetting* stage : stages) {
        if (m_stage != nullptr && m_stage->GetStatus(stage->Id) != -1) m_selected = stage;
    }
    // With nothing unlocked the first stage is chosen, although it is locked. FillStages can
    // therefore meet a stage that is both chosen and locked.
    if (m_selected == nullptr && !stages.empty()) m_selected = stages.front();
    if (!IsPlayable(*m_chapter)) m_selected = nullptr;
}

void CSceneThreeKingdomsMain::RefreshAll() {
    // 0 matches none of the three levels, so without a chapter the fires and reward pictures are
    // all hidden.
    const int difficulty = m_chapter != nullptr ? m_chapter->Difficulty : 0;
    for (int d = 1; d <= 3; ++d) {
        SetVisibleOf(m_form, Format("ani_fire%d", d).c_str(), d == difficulty);
        SetVisibleOf(m_form, Format("img_reward%d", d).c_str(), d == difficulty);
    }
    SetTextureOf(FindElement("img_back"), Format("image/chapter/ui_bg_three_kingdoms_%d.png", m_tab));
    SetImageOf(m_form, "img_flag_back_1", Format("ui_pnl_group_flag_1_%d.png", m_tab));
    SetImageOf(m_form, "img_flag_back_2", Format("ui_pnl_group_flag_2_%d.png", m_tab));
    SetTextKey(FindElement("lbl_tab_name"), Format("three_kingdoms_tab_%d", m_tab));
    FillChapters();
    FillStages();
    RefreshButtons();
    // Laid out once at the end, after the lists have their new items and the texts are set.
    if (m_form != nullptr) m_form->DoLayout();
}

void CSceneThreeKingdomsMain::FillChapters() {
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_chapter"));
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (cards == nullptr || data == nullptr) return;
    // The card list returns to its start with each fill, and so also after a click on a card.
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_chapter")))
        viewer->ScrollToStart(1, true);
    // Emptied before the cards are added one by one, so that the last tab's cards don't stay.
    cards->SetItemCount(0, true);
    const auto& generals = GetDataTable<SGeneralTable>(*data).Map;
    for (const SChapterSetting* chapter : ChaptersOfTab(m_kernel, m_tab)) {
        CElement* card = cards->AddItems(1);
        if (card == nullptr) continue;
        const auto general = generals.find(chapter->GeneralId);
        // Without a row for the general the card still appears and can be clicked, but it is not
        // given the general's data.
        if (general != generals.end()) FillGeneralSettingCard(m_kernel, card, general->second);
        // The click handler reads the tag of the sender alone and doesn't climb to a parent, so
        // the button needs the id as well as the card.
        card->SetTag(chapter->Id);
        if (CElement* button = FindChild<CElement>(card, "btn_chapter")) button->SetTag(chapter->Id);
        const bool playable = IsPlayable(*chapter);
        SetVisibleOf(card, "img_lock", !playable);
        SetVisibleOf(card, "lbl_stage_unlock_tips", !playable);
        // Compared by pointer, which works as long as m_chapter is the table's own row and not a
        // copy.
        ShowGeneralSelectMarks(card, chapter == m_chapter);
    }
}

void CSceneThreeKingdomsMain::FillStages() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_stage"));
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_stage"));
    if (list == nullptr || data == nullptr) return;
    if (viewer != nullptr) viewer->ScrollToStart(1, true);
    std::vector<const SStageSetting*> stages;
    if (m_chapter != nullptr) data->GetChapterStageSettings(stages, m_chapter->Id);
    // Sorted by id as in ChooseStage, so the stage chosen there as the last unlocked one is also
    // the last unlocked one in the list.
    std::sort(stages.begin(), stages.end(),
              [](const SStageSetting* a, const SStageSetting* b) { return a->Id < b->Id; });
    list->SetItemCount(static_cast<int>(stages.size()), true);
    const bool playable = m_chapter != nullptr && IsPlayable(*m_chapter);
    // Forgotten before the fill, because the old label may now show another stage or none.
    m_selectedLabel = nullptr;
    int chosenPosition = 0;
    for (size_t i = 0; i < stages.size(); ++i) {
        const SStageSetting* stage = stages[i];
        CElement* item = list->GetItem(static_cast<int>(i));
        if (item == nullptr) continue;
        const int state = m_stage != nullptr ? m_stage->GetStatus(stage->Id) : -1;
        // A chapter that can't be played locks all of its stages, whatever their own status.
        const bool locked = state == -1 || !playable;
        const bool chosen = stage == m_selected && playable;
        // Counted from 1, so that 0 can mean that no stage is chosen.
        if (chosen) chosenPosition = static_cast<int>(i) + 1;
        SetVisibleOf(item, "img_sel", chosen);
        if (auto* button = FindChild<GUI::CButton>(item, "btn_stage")) {
            const std::string back =
                locked ? "chapter_stage_bg0.png" : Format("chapter_stage_bg%d.png", stage->Difficulty);
            button->SetNormalImage(back);
            button->SetPressedImage(back);
            button->SetEnable(!locked);
            button->SetTag(stage->Id);
        }
        // The stars show for a status above 0. An unlocked stage with status 0 has none.
        SetVisibleOf(item, "img_stars", state > 0);
        SetImageOf(
            item, "img_stars",
            Campaign::IsStagePerfect(data, m_stage, stage->Id) ? "stage_star2.png" : "stage_star1.png");
        if (auto* label = FindChild<CLabel>(item, "lbl_stage")) {
            // The name comes from BaseId and not from Id, so stages with the same BaseId share one
            // text.
            SetTextKey(label, Format("stage_name_%d", stage->BaseId));
            // Chosen is tested before locked, so a locked first stage picked by ChooseStage still
            // gets the chosen colour, while its font is that of a locked one.
            label->SetTextColor(chosen ? kChosenColour : locked ? kLockedColour : kOpenColour);
            label->SetFont(locked ? "font_text_3" : "font_text_3o");
            if (!locked) label->SetFont2("font_text_2o");
            if (chosen) m_selectedLabel = label;
        }
        SetVisibleOf(item, "img_lock", locked);
    }
    // The list was set to its start above. From position kScrollFromItem on, the chosen stage
    // calls for the end of the list instead.
    if (viewer != nullptr && chosenPosition >= kScrollFromItem) viewer->ScrollToEnd(1, true);
}

void CSceneThreeKingdomsMain::RefreshButtons() {
    // Both buttons act on m_selected, so they are off while it is null.
    for (const char* name : {"btn_reward_box", "btn_stage_fight"}) {
        if (CElement* button = FindElement(name)) button->SetEnable(m_selected != nullptr);
    }
}

// ---- Actions ----

bool CSceneThreeKingdomsMain::SelectChapter(int chapterId) {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SChapterSetting* chapter = data != nullptr ? FindChapterById(*data, chapterId) : nullptr;
    // An unknown id or the chapter already shown changes nothing, and the stage picked in that
    // chapter stays.
    if (chapter == nullptr || chapter == m_chapter) return false;
    m_chapter = chapter;
    // The stage must be chosen anew before drawing, or m_selected would still point into the old
    // chapter.
    ChooseStage();
    RefreshAll();
    return true;
}

bool CSceneThreeKingdomsMain::SelectStage(int stageId) {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SStageSetting* stage = data != nullptr ? FindStageById(*data, stageId) : nullptr;
    // A null m_selected marks a chapter that can't be played or has no stages, so a click on a
    // stage can't select one there.
    if (m_selected == nullptr || stage == nullptr || stage == m_selected) return false;
    m_selected = stage;
    // The chapter is unchanged, so the stages and the two buttons are drawn again and the cards
    // keep their scroll position.
    FillStages();
    RefreshButtons();
    return true;
}

bool CSceneThreeKingdomsMain::PressFlag() {
    // A press during the slide is ignored. A new tab then would change the flag order that
    // OnUpdate reads in the middle of the movement.
    if (m_animating) return false;
    // The order of the steps counts: PlaceFlags and ChaptersOfTab read the new tab, ChooseStage
    // needs the new chapter, and RefreshAll draws the outcome.
    m_tab = NextTab(m_tab);
    PlaceFlags(true);
    const std::vector<const SChapterSetting*> chapters = ChaptersOfTab(m_kernel, m_tab);
    m_chapter = chapters.empty() ? nullptr : chapters.front();
    ChooseStage();
    RefreshAll();
    return true;
}

void CSceneThreeKingdomsMain::OnChapterClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->SelectChapter(sender->GetTag());
}

void CSceneThreeKingdomsMain::OnStageClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->SelectStage(sender->GetTag());
}

void CSceneThreeKingdomsMain::OnFightClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    CSceneThreeKingdomsMain* self = Self(scene);
    // The selection can be null even though the button is switched off then, so the click checks
    // it again before using it.
    if (self->m_selected == nullptr || self->m_stage == nullptr) return;
    if (kernel != nullptr) kernel->PlaySound("sfx_war.wav");
    self->m_stage->StartStage(self->m_selected->Id);
}

void CSceneThreeKingdomsMain::OnRewardClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneThreeKingdomsMain* self = Self(scene);
    if (self->m_selected == nullptr || self->m_stage == nullptr) return;
    // Without rewards for the stage no pop-up opens. The list is a member because the pop-up
    // receives its address, which must stay valid after this handler returns.
    if (!self->m_stage->GetStageRewards(self->m_selected->Id, 0, 0, self->m_rewards)) return;
    CVarSet arguments;
    CVarSet::AddPointer(arguments, &self->m_rewards);
    CVarSet::AddString(arguments, "");
    // The arguments are told apart by position: the rewards come first and the stage id third.
    CVarSet::AddInt(arguments, self->m_selected->Id);
    if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene("SceneRewardInfo", arguments);
}

void CSceneThreeKingdomsMain::OnFlagClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    Self(scene)->PressFlag();
}

// Nothing hangs on the end of an animation here; the flags' slide is timed in OnUpdate.
void CSceneThreeKingdomsMain::OnAnimFinished(UI_ANIM::VCUIAnimState* /*state*/) {}
