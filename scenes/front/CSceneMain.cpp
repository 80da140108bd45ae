/*
 * Runs the main menu: its buttons, locks, dots, background and the prompts that may appear over
 * it. Init binds the handlers, OnEntry loads and dresses the form, OnReady starts the activity
 * request and the title animations, and OnUpdate polls the dots and the request's timeout. The
 * member m_activityWait links the last steps: negative means that no wait is running, otherwise it
 * counts seconds until the retry prompt. Callbacks that can outlive the menu hold an alive handle
 * and do nothing once the scene is gone.
 */
#include "front/CSceneMain.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "CElement.h"
#include "CSceneManager.h"
#include "CUserSystem.h"
#include "HomeFeed.h"
#include "IEntity.h"
#include "SAppConfig.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/FontBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/StageTables.h"
#include "dev/CSceneTestText.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "front/ActivityRefresh.h"
#include "front/CSceneDailyGift.h"
#include "front/FrontTools.h"
#include "input/knSystemLinks.h"
#include "platform/knDeviceIdentity.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IActivities.h"
#include "ports/IGuideSystem.h"
#include "ports/IHeadquarters.h"
#include "ports/IProfileDots.h"
#include "ports/ISceneManager.h"
#include "ports/IScheduler.h"
#include "systems/CAudioSystem.h"
#include "systems/CSoundManager.h"
#include "systems/CTextSystem.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CSkeletonAnimation.h"

using namespace FrontEnd;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kSecondChapter = 2;
constexpr int kFifthChapter = 5;
constexpr uint32_t kOpenColour = 0xFFCDE1E5u;
// Dimmed, but still readable on the card's dark caption plate.
constexpr uint32_t kLockedColour = 0xFF969696u;
constexpr float kTipShiftX = 25.0f;
constexpr float kTipShiftY = 27.0f;
constexpr float kBackgroundWidth = 4000.0f;
constexpr float kBackgroundHeight = 2529.0f;
constexpr const char* kConfirmSP = "SceneConfirmSP";
constexpr const char* kDefaultTestBattle = "battle/test.btlx";
constexpr const char* kDefaultTemplate = "battle/template2.btlx";

CSceneMain* AsMain(CSceneBase* scene) { return static_cast<CSceneMain*>(scene); }

// GetModalScene and OpenSceneWithServerTime are called on the concrete manager, hence the cast.
// The result is null for a null scene or another kind of manager, so callers test it.
CSceneManager* ManagerOf(const CSceneBase* scene) {
    return scene != nullptr ? dynamic_cast<CSceneManager*>(scene->GetSceneManager()) : nullptr;
}

// A click handler that posts the analytics name and opens or changes to a screen.
struct SModeRow {
    const char* button;
    const char* posted;
    const char* scene;
    // -1: opened over the menu; else changed to with this mode.
    int changeMode;
    // Opened once the server time is known.
    bool needsTime;
    // Opened or changed to with the int 0.
    bool zeroArgument;
};

// The changeMode column is decided first, and needsTime counts only when it is -1. So
// "btn_campaign" changes to its scene with mode 1 and the argument 0, "btn_gift" opens once the
// time is known, and "btn_cloud" opens at once without arguments.
const SModeRow kModeRows[] = {
    {"btn_campaign", "SceneCampaignChapter", "SceneCampaignChapter", 1, false, true},
    {"btn_option", "SceneOption", "SceneOption", -1, false, true},
    {"btn_cloud", "SceneCloudStorage", "SceneCloudStorage", -1, false, false},
    {"btn_gift", "SceneDailyGift", "SceneDailyGift", -1, true, false},
    {"btn_privilege_info", "ScenePrivilegeInfo", "ScenePrivilegeInfo", -1, true, false},
    {"btn_activity", "SceneActivity", "SceneActivity", -1, false, false},
};

}  // namespace

// Kept for the whole process rather than per scene, because the menu is built anew on each return
// and must not show the waiting box each time. It starts at 0, so the first menu counts as being
// on a later day.
int64_t& CSceneMain::LastActivityRefresh() {
    static int64_t last = 0;
    return last;
}

bool CSceneMain::Init(CKernel* kernel) {
    m_activities = EntityOf<IActivities>(kernel, "Activity");
    auto* players = EntityOf<CEntityMultiplayer>(kernel, "Multiplayer");
    m_corps = players != nullptr ? players->GetCurrentCorps() : nullptr;
    BindPlayerButtons();
    BindDeveloperButtons();
    // All message boxes answer through the same event, so the handler reads "MsgBoxId" to see
    // which one was answered. Boxes with other ids, such as the failed connection with id 0, fall
    // through here unless their id matches.
    const auto quit = [](CKernel* kernel, CElement*, CSceneBase*) {
        const int box = kernel != nullptr ? kernel->GetSettings().GetInt("MsgBoxId") : 0;
        if (box == kQuitBoxId || box == kDeletedBoxId) QuitGame(kernel);
    };
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk), quit);
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerCancel),
                     [](CKernel* kernel, CElement*, CSceneBase*) {
                         // Cancelling quits only for the deleted account, where both answers leave
                         // the game; cancelling the quit box keeps the menu open.
                         if (kernel != nullptr && kernel->GetSettings().GetInt("MsgBoxId") == kDeletedBoxId)
                             QuitGame(kernel);
                     });
    // The menu is built again in the new language.
    SubscribeSceneEvent("LanguageChanged", [](CKernel*, const char*, void*, void* user) {
        ISceneManager* manager = static_cast<CSceneMain*>(user)->GetSceneManager();
        if (manager != nullptr) manager->ChangeScene(kName, CVarSet(), 0);
    });
    SubscribeSceneEvent("BoundAccount", [](CKernel*, const char*, void*, void* user) {
        static_cast<CSceneMain*>(user)->RefreshBoundLabel();
    });
    SubscribeSceneEvent("SceneEvent_DailyGift", [](CKernel*, const char*, void*, void* user) {
        static_cast<CSceneMain*>(user)->RefreshDailyGift();
    });
    return true;
}

// Binds the buttons meant for players. The table covers those that merely open or change to a
// scene; the rest need a chapter check, a platform hook or a link and have handlers of their own.
void CSceneMain::BindPlayerButtons() {
    for (const SModeRow& row : kModeRows) {
        // The row is captured by reference, which is valid because kModeRows has static storage; a
        // table local to this method would be gone by the time of a click.
        RegisterGuiEvent(kClick, row.button, [&row](CKernel* kernel, CElement*, CSceneBase* scene) {
            PostSceneAction(kernel, 1, row.posted, 0);
            CVarSet arguments;
            if (row.zeroArgument) CVarSet::AddInt(arguments, 0);
            auto* self = AsMain(scene);
            if (row.changeMode >= 0) {
                ChangeTo(self, row.scene, arguments, row.changeMode);
            } else if (row.needsTime) {
                self->OpenOnceTimeKnown(row.scene, arguments);
            } else if (ISceneManager* manager = self->GetSceneManager()) {
                manager->OpenScene(row.scene, arguments);
            }
        });
    }
    // Conquest and empire wait for the second chapter, the battles for the fifth.
    RegisterGuiEvent(kClick, "btn_conquest", [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
        const auto* stage = EntityOf<IChapterProgress>(kernel, "Stage");
        // The lock is checked on the click because RefreshLocks changes only the look of a card
        // and leaves its button enabled. A missing stage entity counts as locked. The return comes
        // before the post, so a tap on a locked card is not reported.
        if (stage == nullptr || !stage->IsChapterUnlocked(kSecondChapter)) {
            AsMain(scene)->ShowChapterTip(sender, true);
            return;
        }
        PostSceneAction(kernel, 1, "SceneConquestMain", 0);
        ChangeTo(scene, "SceneConquestMain", 1);
    });
    RegisterGuiEvent(kClick, "btn_empire", [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
        const auto* stage = EntityOf<IChapterProgress>(kernel, "Stage");
        if (stage == nullptr || !stage->IsChapterUnlocked(kSecondChapter)) {
            AsMain(scene)->ShowChapterTip(sender, true);
            return;
        }
        PostSceneAction(kernel, 1, "SceneEmpireGame", 0);
        ChangeTo(scene, "SceneEmpireGame", 2);
    });
    RegisterGuiEvent(kClick, "btn_pvp", [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
        const auto* stage = EntityOf<IChapterProgress>(kernel, "Stage");
        if (stage == nullptr || !stage->IsChapterUnlocked(kFifthChapter)) {
            AsMain(scene)->ShowChapterTip(sender, false);
            return;
        }
        PostSceneAction(kernel, 1, "SceneBattleHome", 0);
        // The battles need a synchronised clock. Without one the player gets the message and the
        // time is requested again, so a later tap can succeed after the answer.
        if (kernel != nullptr && kernel->IsSynchronised()) {
            ChangeTo(scene, "SceneBattleHome", 2);
            return;
        }
        ShowMessageBox(scene, 0, "error", "connectingfail", true, true);
        scene->RequestServerTime(0);
    });
    RegisterGuiEvent(kClick, "btn_rank", [](CKernel*, CElement*, CSceneBase*) {
        // The hook is empty on a platform without leaderboards, and calling an empty function
        // would throw. OnEntry hides the button by the same test.
        if (GetPlatform().showLeaderboard) GetPlatform().showLeaderboard(kLeaderboard);
    });
    RegisterGuiEvent(kClick, "btn_language", [](CKernel*, CElement*, CSceneBase*) {});
    RegisterGuiEvent(kClick, "btn_homepage", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        PostSceneAction(kernel, 1, "SceneHomepage", 0);
        // Without online features the website replaces the home page scene, and the headquarters
        // are not saved on that path.
        if (!GetAppConfig().onlineFeatures) {
            OpenURL(GetLinks().webSite.c_str());
            return;
        }
        if (auto* headquarters = EntityOf<IHeadquarters>(kernel, "Headquarters")) headquarters->SaveGame();
        if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene("SceneHomePage", CVarSet());
    });
    RegisterGuiEvent(kClick, "btn_help", [](CKernel* kernel, CElement*, CSceneBase*) {
        const std::string language = kernel != nullptr ? kernel->GetSettings().GetString("Language") : "";
        OpenURL(ManualLink(language).c_str());
    });
}

void CSceneMain::BindDeveloperButtons() {
    const auto change = [](const char* name, int mode) {
        // The name is captured as a bare pointer, so only strings that live as long as the handler
        // may be passed; the literals below do.
        return [name, mode](CKernel*, CElement*, CSceneBase* scene) { ChangeTo(scene, name, mode); };
    };
    RegisterGuiEvent(kClick, "btn_spine", change("SceneSpine", 0));
    RegisterGuiEvent(kClick, "btn_test_conquest", change("SceneConquestMain", 1));
    RegisterGuiEvent(kClick, "btn_test_empire", change("SceneEmpireGame", 2));
    RegisterGuiEvent(kClick, "btn_test", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        // A path set in the kernel wins over the default test battle.
        const std::string file = kernel == nullptr || kernel->GetTestBattlePath().empty()
                                     ? std::string(kDefaultTestBattle)
                                     : kernel->GetTestBattlePath();
        std::vector<const SStageSetting*> stages;
        if (CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr) {
            // Several stages can share one battle file, so all matches are collected before one is
            // chosen.
            data->GetStageSettings(stages, [&file](const SStageSetting* stage) { return stage->BattleFile == file; });
        }
        CVarSet arguments;
        CVarSet::AddString(arguments, file.c_str());
        // The table keeps no order: the first stage is the lowest id.
        const auto first = std::min_element(stages.begin(), stages.end(),
                                            [](const SStageSetting* a, const SStageSetting* b) { return a->Id < b->Id; });
        // With matching ids 12 and 7 the battle gets the file and 7. Without a match it gets the
        // file alone, so the receiver has to cope with one argument.
        if (first != stages.end()) CVarSet::AddInt(arguments, (*first)->Id);
        ChangeTo(scene, "SceneBattleGame", arguments, 2);
    });
    RegisterGuiEvent(kClick, "btn_edit", [](CKernel*, CElement*, CSceneBase* scene) {
        CVarSet arguments;
        CVarSet::AddString(arguments, kDefaultTemplate);
        ChangeTo(scene, "SceneBattleEdit", arguments, 1);
    });
    RegisterGuiEvent(kClick, "btn_sound", [](CKernel*, CElement*, CSceneBase* scene) {
        if (ISceneManager* manager = scene->GetSceneManager())
            manager->OpenScene("SceneTestSound", CVarSet());
    });
    // Every language text that holds a "#", in key order.
    RegisterGuiEvent(kClick, "btn_text", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        ISceneManager* manager = scene->GetSceneManager();
        if (manager == nullptr) return;
        std::map<std::string, std::string> texts;
        // The texts are copied into a map of their own, so adding lines to the screen does not
        // depend on the live string table.
        if (CTextSystem* text = kernel != nullptr ? kernel->GetTextSystem() : nullptr)
            texts = text->GetStringTable().CopyOrdered();
        auto* screen = dynamic_cast<CSceneTestText*>(manager->OpenScene(CSceneTestText::kName, CVarSet()));
        if (screen == nullptr) return;
        for (const auto& [key, value] : texts) {
            if (value.find('#') != std::string::npos) screen->AddLine(key + " : " + value);
        }
    });
    // The account switch, only with the developer's account setting.
    RegisterGuiEvent(kClick, "btn_talk", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        ISceneManager* manager = scene->GetSceneManager();
        if (manager == nullptr || kernel == nullptr ||
            kernel->GetSettings().GetInt(CUserSystem::kDeveloperAccountsSetting) == 0)
            return;
        CVarSet arguments;
        CVarSet::AddInt(arguments, 1);
        manager->OpenScene("SceneRedeem", arguments);
    });
    RegisterGuiEvent(kClick, "btn_test_famous", [](CKernel*, CElement*, CSceneBase* scene) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, 0);
        ChangeTo(scene, "SceneBattleFame", arguments, 2);
    });
    RegisterGuiEvent(kClick, "btn_test_rogue", [](CKernel*, CElement*, CSceneBase* scene) {
        AsMain(scene)->OpenOnceTimeKnown("SceneRogue", CVarSet());
    });
}

bool CSceneMain::Exit(CKernel* /*kernel*/) { return true; }

// Loads the form and sets up all that must be right before the menu is shown; sounds, prompts and
// the activity request are left to OnReady. If the form does not load, it returns false before
// anything else is touched.
bool CSceneMain::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    // Hidden until OnServerTime knows from the server's clock whether the player has the
    // privilege.
    SetVisibleOf(m_form, "gbox_privilege_info", false);
    if (CUI_ANIM* player = m_form != nullptr ? m_form->GetAnimPlayer() : nullptr) {
        player->AddEventReceiver(this);
        // The player is remembered so that OnExit can unregister from the same one it was added
        // to.
        m_animPlayer = player;
    }
    CSceneManager* manager = ManagerOf(this);
    if (manager != nullptr && manager->GetModalScene() != nullptr) {
        // RefreshDailyGiftButton returns without effect under a modal scene, so the call is put
        // off until OnUpdate finds none.
        m_giftRefreshPending = true;
    } else {
        RefreshDailyGift();
    }
    RequestServerTime(1);
    if (m_form != nullptr) m_form->DoLayout();
    // Looked up once, because RefreshPrivilegeRedPoint uses it on every update.
    m_privilegeDot = FindElement("img_privilege_red_point");
    RefreshPrivilegeRedPoint();

    CVarSet fonts;
    CVarSet::AddString(fonts, "font_text_4o");
    CVarSet scales;
    CVarSet::AddFloat(scales, 0.75f);
    PublicMethod::ApplyLanguageFontToElements(
        m_kernel, m_form,
        {"lbl_gift", "lbl_activity", "lbl_cloud", "lbl_option", "lbl_homepage", "lbl_privilege"}, &fonts,
        &scales, "font_text_3o", 1.0f);

    if (CElement* background = FindElement("gbox_background"); background != nullptr && m_kernel != nullptr) {
        const SScreenLayout& screen = m_kernel->GetScreen();
        // The larger ratio makes the picture cover the screen in both directions. At 2000 x 1500
        // the ratios are 0.5 and about 0.593; with 0.593 the height fits and the width of about
        // 2372 runs over the edges. The smaller ratio would leave a strip bare.
        const float scale = std::max(static_cast<float>(screen.sizeWidth) / kBackgroundWidth,
                                     static_cast<float>(screen.sizeHeight) / kBackgroundHeight);
        background->SetScale(scale);
    }
    // Both skeletons stand still until OnReady starts them through PlayAnim.
    StopAnim("Skel_3");
    StopAnim("Skel_5");
    SetVisibleOf(m_form, "btn_build_test", false);
    SetVisibleOf(m_form, "gbox_developer", GetAppConfig().developer);
    // A platform without leaderboards has nothing to show behind the button.
    SetVisibleOf(m_form, "btn_rank", static_cast<bool>(GetPlatform().showLeaderboard));

    if (m_kernel != nullptr) {
        if (CAudioSystem* audio = m_kernel->GetAudioSystem()) audio->SetVolume(1, 100);
        if (CSoundManager* sound = CSoundManager::GetInstance())
            sound->SetMusicVolume(m_kernel->GetSettings().GetInt("MusicVol"));
        // The setting is raised to 1 as the music starts, so coming back to the menu does not
        // start the track again while it stays 1.
        if (m_kernel->GetSettings().GetInt("FirstBegin") == 0) {
            m_kernel->SetIntProperty("FirstBegin", 1, false);
            m_kernel->PlayMusic("begin.mp3", true);
        }
        if (auto* title = dynamic_cast<CSkeletonAnimation*>(FindElement("skel_title"))) {
            PublicMethod::ShowSkeletonEffect(m_kernel, title, "form_main_title",
                                             m_kernel->GetSettings().GetString("Language"), 1, nullptr);
        }
    }
    RefreshLocks();
    auto* users =
        dynamic_cast<CUserSystem*>(m_kernel != nullptr ? m_kernel->GetSystem("UserSystem") : nullptr);
    // The scene opens only for a disabled account that also has a user id.
    if (users != nullptr && users->IsAccountDisabled() && !users->GetUserID().empty() && manager != nullptr) {
        manager->OpenScene("SceneAccountDisabled", CVarSet());
    }
    if (m_kernel != nullptr) m_kernel->SendRequest(7, nullptr, nullptr, true);
    return true;
}

// Brings each card's lock and caption colour in line with the chapter progress. Without the stage
// entity the form keeps the look it was loaded with. The chapters here must match those the click
// handlers in BindPlayerButtons test.
void CSceneMain::RefreshLocks() {
    const auto* stage = EntityOf<IChapterProgress>(m_kernel, "Stage");
    if (stage == nullptr) return;
    // Each card's lock, image and caption, with the chapter that opens it.
    struct SModeLock {
        const char* lock;
        const char* label;
        int chapter;
    };
    static constexpr SModeLock kLocks[] = {
        {"img_lock_conquest", "lbl_conquest", kSecondChapter},
        {"img_lock_empire", "lbl_empire", kSecondChapter},
        {"img_lock_pvp", "lbl_pvp", kFifthChapter},
    };
    for (const SModeLock& row : kLocks) {
        const bool open = stage->IsChapterUnlocked(row.chapter);
        SetVisibleOf(m_form, row.lock, !open);
        if (auto* label = dynamic_cast<CLabel*>(FindElement(row.label)))
            label->SetTextColor(open ? kOpenColour : kLockedColour);
    }
}

void CSceneMain::OnExit() {
    // The menu unregisters before the base class leaves the scene, so the player is still there to
    // be told and keeps no pointer to a scene that has gone.
    if (m_animPlayer != nullptr) m_animPlayer->RemoveEventReceiver(this);
    m_animPlayer = nullptr;
    CSceneBase::OnExit();
}

void CSceneMain::OnAnimEvent(UI_ANIM::VCUIAnimState* /*state*/, const SUIAnimEvent& event) {
    // An event may carry several commands, separated by ';'.
    size_t begin = 0;
    // For "a;b" the passes compare "a" (0 to 1) and "b" (2 to 3), then begin is 4, past the size
    // of 3, and the loop ends. A missing ';' gives npos, which min cuts to the size. The limit on
    // begin also matters for compare, which throws for a start beyond the end.
    while (begin <= event.commands.size()) {
        const size_t end = std::min(event.commands.find(';', begin), event.commands.size());
        // The whole command must match; one that merely contains kAnimOk does not count.
        if (event.commands.compare(begin, end - begin, kAnimOk) == 0) {
            RefreshDailyGift();
            return;
        }
        begin = end + 1;
    }
}

void CSceneMain::RefreshDailyGift() { CSceneDailyGift::RefreshDailyGiftButton(m_kernel, this); }

void CSceneMain::OnReady() {
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_conquest.wav");
    RefreshBoundLabel();
    CheckAccountDeletion();
    if (GetAppConfig().onlineFeatures) HomeFeed::RefreshHomeButtonDot(m_kernel);
    // Whole server days are compared, not elapsed time: a refresh shortly before the day changes
    // is outdated shortly after it. Only then does the waiting box appear; the request below is
    // sent on each OnReady.
    const int64_t today = ServerDay(ServerNow(m_kernel));
    const int64_t last = ServerDay(LastActivityRefresh());
    ISceneManager* manager = GetSceneManager();
    m_activityWait = -1.0f;
    if (today > last && manager != nullptr) {
        // The box is opened under its own name so that OnActivityReply and OpenRetryPrompt can
        // remove it without holding a pointer to it.
        if (auto* box = dynamic_cast<CSceneConfirm*>(manager->OpenScene(kConfirmSP, CVarSet()))) {
            SetTextKey(box->GetInfoLabel(), "update_activities_waiting");
            box->ShowOnly(box->GetCancelButton());
            box->SetCancelAction(
                [alive = GetAliveHandle()] {
                    // Cancelling stops only the clock. The request goes on, and its reply is still
                    // handled if the menu is open.
                    if (CSceneBase* scene = alive.Get()) AsMain(scene)->m_activityWait = -1.0f;
                },
                "");
        }
        // The clock starts even if the box could not be opened, so the timeout works either way.
        // It is set before the request: a reply that came at once would otherwise have its value
        // overwritten.
        m_activityWait = 0.0f;
    }
    UpdateActivitiesFromServer(
        m_kernel,
        [alive = GetAliveHandle()](int count, int minimumVersion) {
            if (CSceneBase* scene = alive.Get()) AsMain(scene)->OnActivityReply(count, minimumVersion);
        },
        true);
    if (m_kernel != nullptr && m_kernel->GetSettings().GetInt("ShowAgreement") == 1 && manager != nullptr) {
        manager->OpenScene("SceneAgreement", CVarSet());
    }
    PlayAnim("Skel_3");
    PlayAnim("Skel_5");
}

// Takes the result of the activity request: a negative count means that the server could not be
// reached, 0 that nothing is running. The menu is updated only while it is the open one, the
// activity screen whenever it is found.
void CSceneMain::OnActivityReply(int count, int minimumVersion) {
    ISceneManager* manager = GetSceneManager();
    const bool open = manager != nullptr && manager->FindScene(kName) == this;
    if (open) {
        LastActivityRefresh() = ServerNow(m_kernel);
        manager->RemoveScene(kConfirmSP);
        // A failure sets the clock to its limit, so the next update with a positive dt exceeds it
        // and opens the retry prompt. Success stops the clock.
        m_activityWait = count < 0 ? kActivityWait : -1.0f;
        // Shown only while the server runs an activity: not when it cannot be reached.
        if (CElement* button = FindElement("btn_activity");
            button != nullptr && button->GetParent() != nullptr)
            button->GetParent()->SetVisible(count > 0);
        SetVisibleOf(m_form, "img_double", m_activities != nullptr && m_activities->IsActivityOpen(3));
        SetVisibleOf(m_form, "img_act_red_dot", IsActivityRedDot(m_kernel));
        if (minimumVersion > kClientVersion) ShowMessageBox(this, 0, "remind", "update_desc", true, true);
    }
    if (manager != nullptr) {
        // This stands outside the check for the open menu, because the activity screen may be
        // waiting for the same reply and must leave its waiting state even after a failure.
        if (auto* activity = dynamic_cast<CSceneBase*>(manager->FindScene("SceneActivity"))) {
            SetVisibleOf(activity->GetForm(), "gbox_wait", false);
            SetVisibleOf(activity->GetForm(), "gbox_detail", true);
        }
    }
}

void CSceneMain::OnUpdate(CKernel* /*kernel*/, float dt) {
    CSceneManager* manager = ManagerOf(this);
    // Makes up for the refresh that OnEntry put off; the flag is cleared after it, so it runs
    // once.
    if (m_giftRefreshPending && (manager == nullptr || manager->GetModalScene() == nullptr)) {
        RefreshDailyGift();
        m_giftRefreshPending = false;
    }
    RefreshPrivilegeRedPoint();
    SetVisibleOf(m_form, "img_act_red_dot", IsActivityRedDot(m_kernel));
    const IGuideSystem* guide = m_kernel != nullptr ? m_kernel->GetGuideSystem() : nullptr;
    // The corps check waits until the gift refresh is done and no guide step has a target.
    if (!m_giftRefreshPending && (guide == nullptr || !guide->HasTarget()) && m_corps != nullptr) {
        m_corps->TryValidateVersion();
    }
    // A negative value must leave before dt is added, or an idle clock would creep up to 0 and
    // begin a wait nobody asked for.
    if (m_activityWait < 0.0f) return;
    m_activityWait += dt;
    if (m_activityWait > kActivityWait) OpenRetryPrompt();
}

void CSceneMain::OpenRetryPrompt() {
    // Stopped first, so that the next update does not open a second prompt, even when the method
    // returns early.
    m_activityWait = -1.0f;
    ISceneManager* manager = GetSceneManager();
    if (manager == nullptr) return;
    manager->RemoveScene(kConfirmSP);
    auto* box = dynamic_cast<CSceneConfirm*>(manager->OpenScene("SceneConfirm", CVarSet()));
    if (box == nullptr) return;
    SetTextKey(box->GetInfoLabel(), "update_activities_retry");
    const CSceneAliveHandle alive = GetAliveHandle();
    box->SetApplyAction(
        [alive] {
            // Retrying changes to the menu itself, so a new entry and OnReady send the request
            // again.
            if (CSceneBase* scene = alive.Get()) ChangeTo(scene, kName, 1);
        },
        "");
    box->SetCancelAction(
        [alive] {
            if (CSceneBase* scene = alive.Get()) AsMain(scene)->m_activityWait = -1.0f;
        },
        "");
}

void CSceneMain::OnChildSceneClosed(const std::string& name) {
    // The account's deletion state is checked again after the options close, by the same path as
    // in OnReady.
    if (name == "SceneOption") CheckAccountDeletion();
    if (name == "SceneHomePage" && GetAppConfig().onlineFeatures) HomeFeed::RefreshHomeButtonDot(m_kernel);
    // The gift that waited for the agreement may open now.
    if (name == "SceneAgreement") RefreshDailyGift();
}

bool CSceneMain::OnBack(CKernel* /*kernel*/) {
    // The box only asks. The quitting happens in the answer handler bound in Init, which knows the
    // box by kQuitBoxId; true reports the back key as handled.
    ShowMessageBox(this, kQuitBoxId, "exit", "exitgame", false, true);
    return true;
}

void CSceneMain::OnServerTime(CKernel* kernel, int64_t /*serverTime*/) {
    bool owned = false;
    if (m_corps != nullptr) {
        int left = -1;
        // Here left starts at -1 and shows whether the call filled it in. If nothing can be
        // claimed but left comes back as 12, the group is shown; if it stays at -1, the group is
        // hidden. The call must stand before the || so that left is read after it.
        owned = m_corps->CanClaimPrivilegeRewards(ServerNow(kernel), &left) || left >= 0;
    }
    SetVisibleOf(m_form, "gbox_privilege_info", owned);
}

// Runs on every update, so the dot follows the server's clock without an event. It does nothing
// before OnEntry has found the dot or when there is no corps.
void CSceneMain::RefreshPrivilegeRedPoint() {
    if (m_privilegeDot == nullptr || m_corps == nullptr) return;
    m_privilegeDot->SetVisible(m_corps->CanClaimPrivilegeRewards(ServerNow(m_kernel), nullptr));
}

void CSceneMain::RefreshBoundLabel() {
    auto* users =
        dynamic_cast<CUserSystem*>(m_kernel != nullptr ? m_kernel->GetSystem("UserSystem") : nullptr);
    CElement* label = FindElement("lbl_bound");
    if (label == nullptr) return;
    label->SetVisible(true);
    // A missing user system and an empty user id both give the unbound text.
    SetTextKey(label,
               users != nullptr && !users->GetUserID().empty() ? "bound_gamecenter" : "unbound_gamecenter");
}

void CSceneMain::CheckAccountDeletion() {
    // A delete time of 0 means that no deletion was requested.
    if (m_corps == nullptr || m_corps->GetDeleteTime() == 0) return;
    const int64_t age = ServerNow(m_kernel) - m_corps->GetDeleteTime();
    // Past the grace period the box shows the device id, and both of its answers quit the game. Up
    // to and including the last second of the period, the player is offered to cancel the deletion
    // instead.
    if (age > kDeletionGrace) {
        std::string device;
        GetDeviceIdentifier(device);
        const std::string text =
            m_kernel != nullptr ? m_kernel->FormatText("account_has_deleted", device) : device;
        ShowMessageBoxText(this, kDeletedBoxId, "remind", text, true, true);
        return;
    }
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneAccountDeleteCancel", CVarSet());
}

void CSceneMain::ShowChapterTip(CElement* sender, bool moved) {
    ISceneManager* manager = GetSceneManager();
    auto* tip = manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                                   : nullptr;
    if (tip == nullptr || sender == nullptr) return;
    const SGuiRect bounds = sender->GetDesignBounds();
    // The tip is anchored at the middle of the button's top edge: with x = 100 and w = 60 it
    // points at 130. The extra shift for the conquest and empire cards comes afterwards, since it
    // moves the form from the place it was given here.
    tip->ShowNameTip("need_pass_chapter", bounds.x + bounds.w * 0.5f, bounds.y, true, 0.0f, 0.0f,
                     0xffffffffu);
    if (moved) tip->MoveFormBy(kTipShiftX, kTipShiftY);
}

void CSceneMain::OpenOnceTimeKnown(const std::string& name, const IVarSet& arguments) {
    if (CSceneManager* manager = ManagerOf(this)) manager->OpenSceneWithServerTime(name, arguments);
}

// Plays "Cast" once from its start and then changes to "Wait" in a loop. The change hangs on a
// scheduled callback as long as the "Cast" clip, so without a scheduler the second animation does
// not start.
void CSceneMain::PlayAnim(const char* name) {
    auto* skeleton = dynamic_cast<CSkeletonAnimation*>(FindElement(name));
    if (skeleton == nullptr) return;
    skeleton->Rewind();
    skeleton->SetSkin("default");
    skeleton->SetAnimation("Cast", false);
    skeleton->Play();
    auto* scheduler = dynamic_cast<IScheduler*>(m_kernel != nullptr ? m_kernel->GetScheduler() : nullptr);
    if (scheduler == nullptr) return;
    // The callback keeps the name in a string of its own, as the pointer need not last that long.
    // It looks the element up again instead of keeping the skeleton, which may have been unloaded
    // with the form by then.
    const std::string element = name;
    scheduler->ScheduleCallback(
        PublicMethod::GetSkeletonAnimationDuration(skeleton, "Cast"), [alive = GetAliveHandle(), element] {
            CSceneBase* scene = alive.Get();
            if (scene == nullptr) return;
            if (auto* found = dynamic_cast<CSkeletonAnimation*>(scene->FindElement(element)))
                found->SetAnimation("Wait", true);
        });
}

void CSceneMain::StopAnim(const char* name) {
    if (auto* skeleton = dynamic_cast<CSkeletonAnimation*>(FindElement(name))) skeleton->Stop();
}

std::map<std::string, std::string> CSceneMain::GetDebugValues() const {
    char text[32];
    // Two decimals, bounded by the buffer; an idle clock reads "-1.00".
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(m_activityWait));
    return {{"UpdateActivityElapse", text}};
}
