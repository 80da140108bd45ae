/*
 * Shows one rogue stage at a time and lets the player step through the stages, claim the shown
 * stage's bonus, and start or resume a run. OnEntry builds the stage list sorted by id and picks
 * m_index; the panels then read the shown stage through Current(), so m_index must change before
 * they are refreshed. OnUpdate repeats the timer and bonus checks about once a second. The button
 * handlers are static and reach the screen through the scene they are handed.
 */
#include "rogue/CSceneRogue.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "GameMode.h"
#include "SGuiEventRecord.h"
#include "anim/CGuideSystem.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneTip.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityRogue.h"
#include "profile/CEntityStage.h"
#include "profile/CGeneralBank.h"
#include "progress/CEntityProgress.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// The form's flames are named ani_fire0 to ani_fire2, one for each of the first three list
// positions.
constexpr int kFires = 3;
constexpr int kHoursPerDay = 24;
constexpr const char* kWarSound = "sfx_war.wav";
constexpr const char* kEmpireScene = "SceneEmpireGame";
constexpr const char* kHandbookScene = "SceneRogueHandbook";
constexpr const char* kReportScene = "SceneBattleReportRogue";

// An unchecked downcast: it holds because the handlers using it are registered by CSceneRogue
// itself.
CSceneRogue* Self(CSceneBase* scene) { return static_cast<CSceneRogue*>(scene); }

// What the screen changed goes to the saves at once.
void SaveProfile(CKernel* kernel) {
    if (CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr) data->SaveAll();
}

CEntityProgress* ProgressOf(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CEntityProgress*>(kernel->GetEntity("Progress")) : nullptr;
}

}  // namespace

// ---- Pure parts ----

std::string CSceneRogue::FormatTimeLeft(CKernel* kernel, int secondsLeft) {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    // Negative time is shown as zero. 90061 seconds split into 25 h 1 min 1 s, which takes the day
    // form with 1 day and "01", "01", "01"; 3661 seconds take the short form with 1 hour, "01" and
    // "01".
    SplitSeconds(std::max(secondsLeft, 0), hours, minutes, seconds);
    const std::string mm = Format("%02d", minutes);
    const std::string ss = Format("%02d", seconds);
    if (kernel == nullptr) return {};
    if (hours >= kHoursPerDay) {
        const std::string hh = Format("%02d", hours % kHoursPerDay);
        return kernel->FormatText("rogue_reward_left_time2", hours / kHoursPerDay, hh.c_str(), mm.c_str(),
                                  ss.c_str());
    }
    return kernel->FormatText("rogue_reward_left_time1", hours, mm.c_str(), ss.c_str());
}

const char* CSceneRogue::LoadIconOf(int position) {
    // Positions count from 0, so the first stage shares the default icon with -1, the position of
    // a save whose stage is not in the list.
    switch (position) {
        case 1:
            return "ui_ico_load_2.png";
        case 2:
            return "ui_ico_load_3.png";
        default:
            return "ui_ico_load.png";
    }
}

float CSceneRogue::PhotoScale(float width, float height) {
    // A box without height has no ratio, so the picture keeps its own size.
    if (height <= 0.0f) return 1.0f;
    // Picks the larger of the two ratios, so the scaled picture covers the box and may overhang it
    // on one axis. A box of 1506 x 498 is wider than the picture, giving 1506 / 753 = 2 and a
    // picture of 1506 x 996; a box of 753 x 996 gives 996 / 498 = 2 by height.
    return width / height > kPhotoWidth / kPhotoHeight ? width / kPhotoWidth : height / kPhotoHeight;
}

// ---- Life ----

bool CSceneRogue::Init(CKernel* kernel) {
    // Looked up once and kept for the screen's life. It may be null, so each use tests it first.
    m_rogue =
        kernel != nullptr ? dynamic_cast<CEntityRogue*>(kernel->GetEntity(CEntityRogue::kName)) : nullptr;
    RegisterGuiEvent(kClick, "btn_left", &CSceneRogue::OnLeftClick);
    RegisterGuiEvent(kClick, "btn_right", &CSceneRogue::OnRightClick);
    RegisterGuiEvent(kClick, "btn_hand_book", &CSceneRogue::OnHandbookClick);
    RegisterGuiEvent(kClick, "btn_load", &CSceneRogue::OnLoadClick);
    RegisterGuiEvent(kClick, "btn_report", &CSceneRogue::OnReportClick);
    RegisterGuiEvent(kClick, "btn_fight", &CSceneRogue::OnFightClick);
    RegisterGuiEvent(kClick, "btn_general_head", &CSceneRogue::OnGeneralHeadClick);
    SetupTopBar();
    return true;
}

bool CSceneRogue::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneRogue::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    if (auto* relics = dynamic_cast<CRepeater*>(FindElement("rpt_relic"))) relics->SetItemCount(0, true);
    // Laid out before the plates are measured, as the title's width below is derived from their
    // bounds.
    if (m_form != nullptr) m_form->DoLayout();
    CElement* title = FindElement("img_title_back");
    const CElement* arena = FindElement("img_bg_arena");
    if (title != nullptr && arena != nullptr) {
        // Widens the title plate to end 170 beyond the arena's right edge and never narrows it.
        // With the arena at x 100 and 300 wide the reach is 570; a title at x 50 that ends short
        // of that becomes 520 wide.
        const float reach = arena->GetDesignBounds().x + arena->GetWidth() + kTitleReach;
        const float right = title->GetDesignBounds().x + title->GetWidth();
        if (right < reach) title->SetWidth(reach - title->GetDesignBounds().x);
    }
    m_stages.clear();
    if (const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr)
        GetStagesOfChapterType(*data, m_stages, CEntityRogue::kRogueChapterType);
    // The order by id fixes what a list position means: the arrows step through it, and the flames
    // and the saved run's badge are chosen by it.
    std::sort(m_stages.begin(), m_stages.end(),
              [](const SStageSetting* a, const SStageSetting* b) { return a->Id < b->Id; });
    // An absent or unknown stage shows the first.
    m_index = 0;
    const int wanted = arguments.GetCount() > 0 ? arguments.GetInt(0) : 0;
    for (size_t i = 0; i < m_stages.size(); ++i)
        if (m_stages[i]->Id == wanted) m_index = static_cast<int>(i);
    RefreshArrows();
    RefreshStagePanel();
    RefreshTimer();
    RefreshBonuses();
    RefreshBonusCard();
    RefreshLoadButton();
    return true;
}

void CSceneRogue::OnUpdate(CKernel* /*kernel*/, float dt) {
    // Gathers frame times until a second has passed. The excess is dropped at the reset, so the
    // refreshes lie a second or slightly more apart.
    m_tick += dt;
    if (m_tick < 1.0f) return;
    m_tick = 0.0f;
    RefreshTimer();
    // The card is redrawn and the profile saved just when a new offer was drawn, not on every
    // tick.
    if (RefreshBonuses()) {
        RefreshBonusCard();
        SaveProfile(m_kernel);
    }
}

bool CSceneRogue::OnBack(CKernel* kernel) {
    if (kernel == nullptr) kernel = m_kernel;
    // The guide is cleared before the scene changes, while this screen is still the one being
    // left.
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
    if (ISceneManager* manager = GetSceneManager()) manager->ChangeScene(kEmpireScene, CVarSet(), 2);
    return true;
}

int64_t CSceneRogue::Now() const {
    const CEntityProgress* progress = ProgressOf(m_kernel);
    // Without the progress entity the time is 0, so the timer would count from the offer's full
    // refresh time.
    return progress != nullptr ? progress->GetCurrentTime() : 0;
}

const SStageSetting* CSceneRogue::Current() const {
    // Null while the list is empty, since m_index then rests at 0 with nothing behind it. Callers
    // must test the result.
    return m_index >= 0 && m_index < static_cast<int>(m_stages.size())
               ? m_stages[static_cast<size_t>(m_index)]
               : nullptr;
}

// ---- Panels ----

void CSceneRogue::ShowIndex(int index) {
    // The arrow handlers pass m_index - 1 or + 1 unchecked and rely on this test, so stepping past
    // either end does nothing and never wraps around. The load button is not refreshed here
    // because it depends on the saved run, not on the shown stage.
    if (index < 0 || index >= static_cast<int>(m_stages.size()) || index == m_index) return;
    m_index = index;
    RefreshArrows();
    RefreshStagePanel();
    RefreshTimer();
    RefreshBonuses();
    RefreshBonusCard();
}

void CSceneRogue::RefreshArrows() {
    // Kept as a signed int: with no stages count - 1 is -1 and the right arrow hides, where an
    // unsigned size would wrap to a huge number.
    const int count = static_cast<int>(m_stages.size());
    SetVisibleOf(m_form, "btn_left", m_index > 0 && count > 0);
    SetVisibleOf(m_form, "btn_right", m_index < count - 1);
}

void CSceneRogue::RefreshStagePanel() {
    const SStageSetting* stage = Current();
    if (stage == nullptr) return;
    SetTextKey(FindElement("lbl_stage_title"), Format("stage_name_rich_%d", stage->Id));
    CElement* photo = FindElement("img_back_photo");
    const CElement* content = FindElement("gbox_center_content");
    const CElement* info = FindElement("gbox_info");
    if (photo != nullptr && content != nullptr && info != nullptr && m_kernel != nullptr) {
        SetTextureOf(photo, Format("image/luckdraw/rogue_stage_back_%d.png", stage->Id));
        const SGuiEdges& margin = info->GetMarginRect();
        // The room for the picture is the content's width and the screen's height, each less the
        // info box's margins. A content 1000 wide with side margins of 20 and 30 leaves 950.
        const float width = content->GetWidth() - margin.left - margin.right;
        const float height =
            static_cast<float>(m_kernel->GetScreen().sizeHeight) - margin.top - margin.bottom;
        const float scale = PhotoScale(width, height);
        photo->SetSize(kPhotoWidth * scale, kPhotoHeight * scale);
    }
    // Lights the flame of the shown position and puts out the others; from the fourth stage on,
    // none is lit.
    for (int i = 0; i < kFires; ++i) SetVisibleOf(m_form, Format("ani_fire%d", i).c_str(), i == m_index);
    if (m_form != nullptr) m_form->DoLayout();
}

void CSceneRogue::RefreshTimer() {
    const SStageSetting* stage = Current();
    const CEntityRogue::SBonus* bonus =
        m_rogue != nullptr && stage != nullptr ? m_rogue->FindBonus(stage->Id) : nullptr;
    CElement* label = FindElement("lbl_time_info");
    if (bonus == nullptr || label == nullptr) return;
    // Subtracted in 64 bits and held at 0, so an offer whose time has passed shows zero until it
    // is redrawn.
    const int64_t left = std::max<int64_t>(static_cast<int64_t>(bonus->refreshTime) - Now(), 0);
    SetRawText(label, FormatTimeLeft(m_kernel, static_cast<int>(left)));
    if (m_form != nullptr) m_form->DoLayout();
    auto* typed = dynamic_cast<CLabel*>(label);
    if (CElement* back = FindElement("gbox_time_back"); back != nullptr && typed != nullptr) {
        // The plate follows the text: a text 120 wide gives plate and label 170 each. The width is
        // measured after the new text is set, and a second layout then places the resized pair.
        const float width = typed->GetTextWidth(true) + kTimeBackPadding;
        back->SetWidth(width);
        label->SetWidth(width);
        if (m_form != nullptr) m_form->DoLayout();
    }
}

bool CSceneRogue::RefreshBonuses() {
    CEntityProgress* progress = ProgressOf(m_kernel);
    // The entity tests come first, so nothing is drawn unless both the rogue and the progress
    // entity exist. The result tells the caller whether the card is out of date.
    return m_rogue != nullptr && progress != nullptr && progress->RefreshRogueBonuses();
}

void CSceneRogue::RefreshBonusCard() {
    const SStageSetting* stage = Current();
    // Looked up afresh on each call, so the card shows the offer as it stands after a claim or a
    // redraw.
    const CEntityRogue::SBonus* bonus =
        m_rogue != nullptr && stage != nullptr ? m_rogue->FindBonus(stage->Id) : nullptr;
    CElement* card = FindElement("gbox_general_single");
    if (bonus == nullptr || card == nullptr) return;
    const bool hasItem = bonus->itemId != 0;
    const SGeneralSetting* setting = nullptr;
    if (hasItem && m_kernel != nullptr && m_kernel->GetDataSystem() != nullptr) {
        const auto& generals = m_kernel->GetDataSystem()->GetGeneralTable().Map;
        const auto found = generals.find(bonus->itemId);
        // An item id missing from the general table leaves setting null, and the card is then
        // drawn as unknown, just as for an offer without an item.
        if (found != generals.end()) setting = found->second;
    }
    if (setting != nullptr) {
        const CGeneralBank* bank = GetGeneralBank(m_kernel);
        const CBankGeneralInfo* owned = bank != nullptr ? bank->GetGeneral(bonus->itemId) : nullptr;
        // A general the player owns is drawn from the bank's record, any other from the table's
        // setting.
        if (owned != nullptr) {
            FillBankGeneralCard(m_kernel, card, owned);
        } else {
            FillGeneralSettingCard(m_kernel, card, setting);
        }
        SetImageOf(card, "img_fragment_quality", Format("general_fragment_quality_%d.png", setting->Quality));
        // The frame holds the general's head, as the soul items do.
        SetTextureOf(FindChild(card, "img_fragment_head"), GeneralHeadFile(setting->Icon));
        // The same card element serves every stage, so both branches set the same parts to
        // opposite states. A part set in just one branch would keep the look of the stage shown
        // before.
        SetVisibleOf(card, "gbox_fragment_info", true);
        SetRawText(FindChild(card, "lbl_count"), Format("%d", bonus->itemCount));
        SetVisibleOf(card, "img_unknow", false);
        SetVisibleOf(card, "img_head_photo", true);
    } else {
        ClearGeneralCard(card);
        SetVisibleOf(card, "gbox_fragment_info", false);
        SetVisibleOf(card, "img_unknow", true);
        SetVisibleOf(card, "img_head_photo", false);
        SetImageOf(card, "img_quality", "general_quality_2.png");
    }
    // Set for both cases, so the grey of an unknown general is taken off again when a known one
    // follows.
    if (auto* quality = FindChild<CImage>(card, "img_quality")) quality->SetGray(setting == nullptr);
    SetVisibleOf(card, "img_name", false);
    SetVisibleOf(card, "img_lock", !bonus->enabled);
    SetVisibleOf(card, "skel_light", bonus->enabled && setting != nullptr);
    // An earned bonus is taken at once.
    if (bonus->enabled && ClaimBonus()) {
        RefreshBonuses();
        RefreshBonusCard();
    }
}

bool CSceneRogue::ClaimBonus() {
    const SStageSetting* stage = Current();
    CCorps* corps = GetCurrentCorps(m_kernel);
    SBag bag;
    // The entity's claim stands last in the condition, so it is not reached without a corps to
    // receive the bag. On success it has filled the bag; on failure nothing is granted, shown or
    // saved.
    if (m_rogue == nullptr || stage == nullptr || corps == nullptr ||
        !m_rogue->ClaimBonus(stage->Id, Now(), &bag))
        return false;
    corps->ApplyBag(bag);
    corps->ShowBagReward(bag);
    // Saved after the bag is applied, so the save holds the granted items along with the claim.
    SaveProfile(m_kernel);
    RefreshTimer();
    return true;
}

void CSceneRogue::RefreshLoadButton() {
    CElement* load = FindElement("btn_load");
    if (load == nullptr) return;
    // An unreadable save counts as none.
    const bool saved = m_rogue != nullptr && m_rogue->ReadBattleSave();
    load->SetVisible(saved);
    if (!saved) return;
    int position = -1;
    for (size_t i = 0; i < m_stages.size(); ++i)
        if (m_stages[i]->Id == m_rogue->GetSavedStageId()) position = static_cast<int>(i);
    SetImageOf(load, "img_load_ico", LoadIconOf(position));
}

void CSceneRogue::StartRun() {
    const SStageSetting* stage = Current();
    auto* stages =
        m_kernel != nullptr ? dynamic_cast<CEntityStage*>(m_kernel->GetEntity(CEntityStage::kName)) : nullptr;
    // A found entity also proves m_kernel non-null, which the sound call below depends on.
    if (stage == nullptr || stages == nullptr) return;
    m_kernel->PlaySound(kWarSound);
    stages->StartStage(stage->Id);
}

// ---- Buttons ----

void CSceneRogue::OnLeftClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    Self(scene)->ShowIndex(Self(scene)->m_index - 1);
}

void CSceneRogue::OnRightClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    Self(scene)->ShowIndex(Self(scene)->m_index + 1);
}

void CSceneRogue::OnHandbookClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene(kHandbookScene, CVarSet());
}

void CSceneRogue::OnLoadClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* /*scene*/) {
    auto* stages =
        kernel != nullptr ? dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName)) : nullptr;
    if (stages == nullptr) return;
    kernel->PlaySound(kWarSound);
    // Resumes the run held in the save, whatever stage is shown; the arrows have no say in it.
    stages->LoadBattleSave(GameModeToInt(EGameMode::kRogue), 0);
}

void CSceneRogue::OnReportClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene(kReportScene, CVarSet());
}

void CSceneRogue::OnFightClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneRogue* self = Self(scene);
    const CElement* load = self->FindElement("btn_load");
    // With no saved run on offer there is nothing to overwrite, so the run starts without a
    // question.
    if (load == nullptr || !load->IsVisible()) {
        self->StartRun();
        return;
    }
    // The new run replaces the saved one.
    ISceneManager* manager = scene->GetSceneManager();
    auto* confirm = manager != nullptr
                        ? dynamic_cast<CSceneConfirm*>(manager->OpenScene("SceneConfirm", CVarSet()))
                        : nullptr;
    // If the question cannot be shown, no run starts and the saved one stays.
    if (confirm == nullptr) return;
    SetTextKey(confirm->GetInfoLabel(), "cover_desc");
    confirm->SetApplyAction(
        [alive = self->GetAliveHandle()]() {
            if (CSceneBase* held = alive.Get()) Self(held)->StartRun();
        },
        "");
}

void CSceneRogue::OnGeneralHeadClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    CSceneRogue* self = Self(scene);
    const SStageSetting* stage = self->Current();
    const CEntityRogue::SBonus* bonus =
        self->m_rogue != nullptr && stage != nullptr ? self->m_rogue->FindBonus(stage->Id) : nullptr;
    if (bonus == nullptr) return;
    if (bonus->enabled) {
        // An enabled bonus is claimed by the click and never gets the lock tip, even when the
        // claim fails.
        if (self->ClaimBonus()) {
            self->RefreshBonuses();
            self->RefreshBonusCard();
        }
        return;
    }
    ISceneManager* manager = scene->GetSceneManager();
    auto* tip = manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                                   : nullptr;
    if (tip == nullptr || sender == nullptr) return;
    const SGuiRect bounds = sender->GetDesignBounds();
    // The tip is placed by the middle of the clicked head and 28 below its top edge: a head at x
    // 200, y 100 and 80 wide gives the point 240, 128.
    tip->ShowNameTip("rogue_reward_lock_tip", bounds.x + bounds.w * 0.5f, bounds.y + kTipDrop, true,
                     kTipWidth, 0.0f, 0xffffffffu);
}
