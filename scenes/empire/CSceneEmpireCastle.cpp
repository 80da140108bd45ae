/*
 * Shows the capital's buildings over a picture stretched to cover the form, and sends each tap to
 * the building's own screen, its construction screen or a tip. Init subscribes to the
 * building-changed event and binds the buttons; OnEntry then loads the form, tags each button with
 * its building type and fills levels, marks and dots. Levels come from the Empire entity, which
 * may be null, in which case every building counts as not owned. Screens asked for by the entry
 * arguments may have to wait for OnReady. OnUpdate ends the construction burst and refreshes the
 * dots once a period.
 */
#include "empire/CSceneEmpireCastle.h"

#include <algorithm>

#include "CKernel.h"
#include "CSceneManager.h"
#include "SGuiEventRecord.h"
#include "anim/CGuideSystem.h"
#include "builders/BuilderTools.h"
#include "builders/ModeBarBuilders.h"
#include "builders/RedDotBuilders.h"
#include "daily/CEntityDailyTask.h"
#include "data/DataTableAccess.h"
#include "data/EmpireTables.h"
#include "data/TableLoad.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "empire/CEntityEmpire.h"
#include "empire/EmpireCastleRules.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// Added to the button's top edge when the requirement tip is placed; zero puts the tip right at
// that edge.
constexpr float kTipDrop = 0.0f;
// First entry argument that asks for the library; the chapter id must follow it, so (4, 12) opens
// chapter 12.
constexpr int kLibraryArgument = 4;
// Back from a famous family's map: the library and its family list over it.
constexpr int kFamousFamilyArgument = 5;

// One building's two buttons and its screen. The order of the rows must follow EType, since
// lookups use type - 1: kSmithy is 2 and reads row 1.
struct SBuildingRow {
    const char* image;
    const char* label;
    const char* scene;  // opened when owned ("" : nothing)
};
// Type = position + 1.
constexpr SBuildingRow kBuildings[CSceneEmpireCastle::kPrincess] = {
    {"btn_img_castle", "btn_lbl_castle", "SceneEmpireConstructBuilding"},
    {"btn_img_smithy", "btn_lbl_smithy", "SceneForge"},
    {"btn_img_office", "btn_lbl_office", "SceneDailyTask"},
    {"btn_img_library", "btn_lbl_library", "SceneLibraryMain"},
    {"btn_img_collection", "btn_lbl_collection", "SceneCollectionRoom"},
    {"btn_img_treasure", "btn_lbl_treasure", "SceneItemShop"},
    {"btn_img_arena", "btn_lbl_arena", ""},
    {"btn_img_princess", "btn_lbl_princess", "ScenePrincess"},
};

// Unchecked cast: it holds because the handler using it is registered by this scene for its own
// form.
CSceneEmpireCastle* Self(CSceneBase* scene) { return static_cast<CSceneEmpireCastle*>(scene); }

// Uses the server-time opening when the manager is a CSceneManager and falls back to a plain
// OpenScene for another implementation. A null manager fails the cast and is then stopped by the
// second test, so nothing opens.
void OpenWithServerTime(ISceneManager* manager, const std::string& name, const IVarSet& arguments) {
    if (auto* scenes = dynamic_cast<CSceneManager*>(manager)) {
        scenes->OpenSceneWithServerTime(name, arguments);
    } else if (manager != nullptr) {
        manager->OpenScene(name, arguments);
    }
}

// A null kernel or a guide system of another class ends up as a null cast, and the call does
// nothing.
void ClearGuide(CKernel* kernel) {
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
}

}  // namespace

// Static, so the time gathered so far carries over when the castle is left and entered again.
float CSceneEmpireCastle::s_dotsTime = 0.0f;

// Types outside 1..8 give an empty name instead of reading past the table.
const char* CSceneEmpireCastle::ImageButton(int type) {
    return type >= kCastle && type <= kPrincess ? kBuildings[type - 1].image : "";
}

const char* CSceneEmpireCastle::LabelButton(int type) {
    return type >= kCastle && type <= kPrincess ? kBuildings[type - 1].label : "";
}

// ---- Life ----

bool CSceneEmpireCastle::Init(CKernel* kernel) {
    // Raised by the construction screen after a build. Layout runs first so that PlayBuilt
    // measures buttons already scaled. The data points to the built type and is read here at once;
    // the sender passes the address of a local, so the pointer must not be kept.
    SubscribeSceneEvent(kChangedEvent, [](CKernel*, const char*, void* data, void* self) {
        auto* castle = static_cast<CSceneEmpireCastle*>(self);
        castle->Layout();
        castle->RefreshBuildings();
        if (data != nullptr) castle->PlayBuilt(*static_cast<const int*>(data));
    });
    SetupTopBar();
    BindModeSideButtons(this);
    BindModeBottomButtons(this);
    // The arena has no screen: its buttons stay unbound (and disabled).
    for (int type = kCastle; type <= kPrincess; ++type) {
        if (type == kArena) continue;
        RegisterGuiEvent(kClick, ImageButton(type), &CSceneEmpireCastle::OnBuildingClick);
        RegisterGuiEvent(kClick, LabelButton(type), &CSceneEmpireCastle::OnBuildingClick);
    }
    // Stays null without a kernel or the entity; the methods below test for that before they read
    // levels.
    m_empire = kernel != nullptr ? dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName)) : nullptr;
    return true;
}

bool CSceneEmpireCastle::OnEntry(const IVarSet& arguments) {
    // The form has to be loaded before any FindElement, as the cached pointers belong to its
    // elements.
    if (!LoadForm(kForm, true)) return false;
    m_background = FindElement("img_background");
    m_buildings = FindElement("group_building_image");
    m_smoke = FindElement("anim_smoke");
    m_build = FindElement("anim_build");
    for (int type = kCastle; type <= kPrincess; ++type) {
        for (const char* name : {ImageButton(type), LabelButton(type)}) {
            if (CElement* button = FindElement(name)) {
                // OnBuildingClick reads this tag back as the building type, so image and label of
                // one building act alike.
                button->SetTag(type);
                button->SetEnable(type != kArena);
            }
        }
    }
    Layout();
    RefreshPurchaseDot(this);
    RefreshBuildings();
    RefreshCastleDots();
    LayoutModeSideButtons(m_form, kSideColumnEmpire, IsWideLayout(m_kernel));
    InitModeSideButtons(m_kernel, this);
    RefreshBottomBarDots(m_kernel, this);
    m_libraryChapter = 0;
    // The chapter id is read only when a second argument exists.
    if (arguments.GetCount() > 1 && arguments.GetInt(0) == kLibraryArgument) {
        // Under a change's cover the library waits until the castle is ready:
        // the change closes every screen but the castle as it uncovers.
        ISceneManager* manager = GetSceneManager();
        if (manager != nullptr && manager->GetModalScene() != nullptr) {
            m_libraryChapter = arguments.GetInt(1);
        } else {
            OpenLibrary(arguments.GetInt(1));
        }
    }
    // Opened once the change is over: its cover closes what opens before.
    m_openFamilies = arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypeInt &&
                     arguments.GetInt(0) == kFamousFamilyArgument;
    return true;
}

// Opens the main library screen first and the chapter over it, so closing the chapter leads back
// to the library and not to the castle.
void CSceneEmpireCastle::OpenLibrary(int chapterId) {
    ISceneManager* manager = GetSceneManager();
    if (manager == nullptr) return;
    manager->OpenScene("SceneLibraryMain", CVarSet());
    CVarSet library;
    CVarSet::AddInt(library, chapterId);
    manager->OpenScene("SceneLibrary", library);
}

void CSceneEmpireCastle::OnReady() {
    if (m_openFamilies) {
        // Cleared before opening, so that a later OnReady does not open the same screens again.
        m_openFamilies = false;
        if (ISceneManager* manager = GetSceneManager()) {
            manager->OpenScene("SceneLibraryMain", CVarSet());
            manager->OpenScene("SceneFamousFamily", CVarSet());
        }
    }
    PlaySideButtonsEntrance(this);
    PlayBottomButtonsEntrance(this);
    // Zero means no chapter is waiting. The id is copied and the field reset before the library
    // opens, for the same reason as the flag above.
    if (m_libraryChapter != 0) {
        const int chapter = m_libraryChapter;
        m_libraryChapter = 0;
        OpenLibrary(chapter);
    }
}

// Runs two independent timers. The burst counts down from kBuildBurstTime: with steps of 0.4 it
// goes 1.0, 0.6, 0.2, -0.2 and is hidden on the third. The dots' timer counts up to kDotsPeriod
// and restarts from zero, dropping any excess.
void CSceneEmpireCastle::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_buildLeft > 0.0f) {
        m_buildLeft -= dt;
        if (m_buildLeft <= 0.0f && m_build != nullptr) m_build->SetVisible(false);
    }
    s_dotsTime += dt;
    if (s_dotsTime < kDotsPeriod) return;
    s_dotsTime = 0.0f;
    RefreshCastleDots();
}

// Whatever the closed screen was, it may have claimed or changed something a dot depends on, so
// the dots are refreshed without waiting for the timer.
void CSceneEmpireCastle::OnChildSceneClosed(const std::string& /*name*/) {
    RefreshBottomBarDots(m_kernel, this);
    RefreshCastleDots();
}

bool CSceneEmpireCastle::OnBack(CKernel* kernel) {
    ClearGuide(kernel != nullptr ? kernel : m_kernel);
    if (ISceneManager* manager = GetSceneManager()) manager->ChangeScene("SceneEmpireGame", CVarSet(), 1);
    return true;
}

// ---- Looks ----

void CSceneEmpireCastle::Layout() {
    // The changed event can call this too, so a form or background that is not there yet is
    // tolerated.
    if (m_form == nullptr || m_background == nullptr) return;
    const float formW = m_form->GetWidth();
    const float formH = m_form->GetHeight();
    const float backW = m_background->GetWidth();
    const float backH = m_background->GetHeight();
    // Rules out division by zero in the ratios below.
    if (formW <= 0.0f || formH <= 0.0f || backW <= 0.0f || backH <= 0.0f) return;
    // Picks the larger of the two scales, so the picture covers the form and may overflow on one
    // axis. A 2000x1000 form with a 1000x800 picture compares 2.0 with 1.25 and takes k = 2: the
    // picture becomes 2000x1600.
    const float k = formW / formH >= backW / backH ? formW / backW : formH / backH;
    // Sizes are scaled in place, so a repeated call measures the already fitted picture and gets a
    // k of 1, or within rounding of it. Without measuring the current size each call would enlarge
    // the buildings again.
    if (k == 1.0f) return;
    m_background->SetWidth(backW * k);
    m_background->SetHeight(backH * k);
    // Margins are positions on the picture; scaling them by the same k keeps each element over the
    // same spot of it.
    const auto scaleMargin = [k](CElement* element) {
        if (element == nullptr) return;
        SGuiEdges margin = element->GetMarginRect();
        margin.left *= k;
        margin.top *= k;
        margin.right *= k;
        margin.bottom *= k;
        element->SetMargin(margin);
    };
    scaleMargin(m_smoke);
    for (int type = kCastle; type <= kPrincess; ++type) {
        CElement* button = FindElement(ImageButton(type));
        if (button == nullptr) continue;
        scaleMargin(button);
        button->SetWidth(button->GetWidth() * k);
        button->SetHeight(button->GetHeight() * k);
        // The label is looked up inside its image button. Only its margin is scaled; its size
        // stays.
        scaleMargin(button->FindElement(LabelButton(type)));
    }
    m_form->DoLayout();
}

void CSceneEmpireCastle::RefreshBuildings() {
    for (int type = kCastle; type <= kPrincess; ++type) {
        // Level 0 means not built, and is also what a missing Empire entity gives. The upgrade
        // mark asks about the level after this one, so for an unbuilt building it tells whether
        // level 1 can be built.
        const int level = m_empire != nullptr ? m_empire->GetBuildingLevel(type) : 0;
        SetImageName(FindElement(ImageButton(type)), CastleBuildingImage(type, level));
        // The arena has no screen to build it from: no upgrade mark on it.
        const bool up = type != kArena && m_empire != nullptr && m_empire->CanBuild(type, level + 1);
        if (CElement* label = FindElement(LabelButton(type))) SetVisibleOf(label, "img_up_icon", up);
    }
    if (m_smoke != nullptr) m_smoke->SetVisible(m_empire != nullptr && m_empire->GetBuildingLevel(kSmithy) > 0);
}

// Centres the burst over the button and aligns their tops. With a button at left 200 and width 100
// and a burst 60 wide, the left margin is 200 + 50 - 30 = 220. A second build restarts the
// countdown.
void CSceneEmpireCastle::PlayBuilt(int type) {
    const CElement* button = FindElement(ImageButton(type));
    if (m_build == nullptr || button == nullptr || m_buildings == nullptr) return;
    SGuiEdges margin = m_build->GetMarginRect();
    margin.left = button->GetMarginRect().left + button->GetWidth() * 0.5f - m_build->GetWidth() * 0.5f;
    margin.top = button->GetMarginRect().top;
    m_build->SetMargin(margin);
    m_build->SetVisible(true);
    m_buildLeft = kBuildBurstTime;
    if (m_form != nullptr) m_form->DoLayout();
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_lvup3.wav");
}

void CSceneEmpireCastle::RefreshCastleDots() {
    RefreshAchievementDot(m_kernel, this);
    // Dots sit inside the label buttons; a label that is not found is skipped.
    const auto dot = [this](int type, bool shown) {
        if (CElement* label = FindElement(LabelButton(type))) SetVisibleOf(label, "img_red_point", shown);
    };
    // Also guards the entity: the princess line dereferences m_empire only after this has returned
    // true.
    const auto owned = [this](int type) { return m_empire != nullptr && m_empire->GetBuildingLevel(type) > 0; };
    dot(kCollection, owned(kCollection) && HasEquipTeamRewardReady(m_kernel));
    // The office check has no pending state yet.
    dot(kOffice, false);
    dot(kLibrary, owned(kLibrary) && (HasLegendChapterTip(m_kernel) || HasFamousFamilyTip(m_kernel)));
    dot(kArena, false);
    // Shows when more princesses are obtained than the stored number: 3 against 2 lights the dot,
    // 3 against 3 does not.
    dot(kPrincess, owned(kPrincess) && m_empire->CountObtainedPrincesses() >
                                           static_cast<int>(m_empire->GetLastPrincessNum()));
}

// ---- Taps ----

void CSceneEmpireCastle::OnBuildingClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->TapBuilding(sender->GetTag());
}

void CSceneEmpireCastle::TapBuilding(int type) {
    // This method is public, so it checks the range itself; OpenOwned indexes the table with the
    // type and relies on it.
    if (type < kCastle || type > kPrincess || type == kArena || m_empire == nullptr || IsClosing()) return;
    if (m_empire->GetBuildingLevel(type) > 0) {
        OpenOwned(type);
        return;
    }
    ISceneManager* manager = GetSceneManager();
    const SEmpireBuildingSetting* first = m_empire->FindBuildingRow(type, 1);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (first == nullptr || data == nullptr || manager == nullptr) return;
    // A building without a requirement, or whose required row is not in the table, goes on to the
    // construction screen.
    const SEmpireBuildingSetting* required =
        first->ReqBuildingId != 0 ? FindRow(GetDataTable<SEmpireBuildingTable>(*data).Map, first->ReqBuildingId)
                                  : nullptr;
    if (required == nullptr || m_empire->GetBuildingLevel(required->Type) >= required->Level) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, type);
        manager->OpenScene("SceneEmpireConstructBuilding", arguments);
        return;
    }
    auto* tip = dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()));
    const CElement* button = FindElement(ImageButton(type));
    if (tip == nullptr || button == nullptr) return;
    // The tip is anchored at the middle of the button's top edge. The kernel is known to be set
    // here, since its data system was found above.
    const SGuiRect bounds = button->GetDesignBounds();
    tip->ShowNameTip(m_kernel->FormatText("empire_required_building_desc", required->Level),
                     bounds.x + bounds.w * 0.5f, bounds.y + kTipDrop, false, 0.0f, 0.0f, 0xffffffffu);
}

// Expects an owned building with a type already checked by TapBuilding. Types without a case of
// their own open their table's screen with no arguments.
void CSceneEmpireCastle::OpenOwned(int type) {
    ISceneManager* manager = GetSceneManager();
    if (manager == nullptr) return;
    const std::string scene = kBuildings[type - 1].scene;
    CVarSet arguments;
    switch (type) {
        case kCastle:
            CVarSet::AddInt(arguments, kCastle);
            manager->OpenScene(scene, arguments);
            break;
        case kOffice: {
            auto* tasks = dynamic_cast<CEntityDailyTask*>(m_kernel->GetEntity(CEntityDailyTask::kName));
            // Refreshed first so that the test below sees the current list.
            if (tasks != nullptr) tasks->RefreshTasks();
            // std::all_of is true for an empty list, hence the separate empty test: no tasks opens
            // the task screen, not the message box.
            const bool allDone = tasks != nullptr && !tasks->GetTasks().empty() &&
                                 std::all_of(tasks->GetTasks().begin(), tasks->GetTasks().end(),
                                             [](const auto& task) { return task.starttime() > 0; });
            if (allDone) {
                ShowMessageBox(this, kAllTasksDoneBox, "remind", "daily_task_all_complete", true, false);
            } else {
                OpenWithServerTime(manager, scene, arguments);
            }
            break;
        }
        case kTreasure:
            OpenWithServerTime(manager, scene, arguments);
            break;
        case kPrincess:
            ClearGuide(m_kernel);
            // Replaces the castle instead of opening over it, unlike the other buildings.
            manager->ChangeScene(scene, arguments, 0);
            break;
        default:
            manager->OpenScene(scene, arguments);
            break;
    }
}
