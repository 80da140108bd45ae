/*
 * Runs the button bars at the side and bottom of the mode screens: their clicks, visibility, red
 * dots and entrance. The Bind functions and InitModeSideButtons attach handlers to a scene; the
 * Refresh functions then read the player's state from entities the kernel finds by name, and
 * switch the dots to match. The rewarded video service is the one piece of state held here, and
 * all scenes share it. RefreshAdButton has to run before RefreshCollapsedBarDot, which has the
 * last word on the ad button and gathers the side dots into one for the collapsed bar.
 */
#include "builders/ModeBarBuilders.h"

#include "CGuiManager.h"
#include "CKernel.h"
#include "CSceneBase.h"
#include "SceneEvent.h"
#include "anim/CGUIActionManager.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/RedDotBuilders.h"
#include "builders/TipBuilders.h"
#include "builders/TroopTabBuilders.h"
#include "data/RewardTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneTip.h"
#include "ports/IPlayerRecords.h"
#include "ports/IProfileDots.h"
#include "ports/IProgress.h"
#include "ports/ISceneManager.h"
#include "ports/IUserActions.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemInfo.h"
#include "profile/CItemStorage.h"
#include "profile/CTroopBank.h"
#include "util/CVarSet.h"
#include "widgets/CVGroup.h"

namespace PublicMethod {

namespace {

constexpr int kClick = 2;
// The order is the order in which the groups pop in. A name the scene doesn't have is skipped.
constexpr const char* kSideGroups[] = {
    "gbox_left_btn_fetters",       "gbox_left_btn_conquest_tutorial",
    "gbox_left_btn_battle_report", "gbox_left_btn_conquest_rank",
    "gbox_left_btn_reward",        "gbox_left_btn_ad",
    "gbox_left_btn_achievement",   "gbox_left_btn_empire_guide",
};
constexpr const char* kBottomGroups[] = {
    "gbox_bottom_btn_barracks",  "gbox_bottom_btn_soldier", "gbox_bottom_btn_item",
    "gbox_bottom_btn_luck_draw", "gbox_bottom_btn_shop",
};
constexpr int kShopFacilityType = 6;
constexpr int kSecondChapter = 2;

// Null for a missing kernel, an unknown name or an entity that lacks the interface T. A result
// that isn't null therefore also proves the kernel isn't null, which later code relies on.
template <class T>
T* EntityOf(CKernel* kernel, const char* name) {
    return kernel != nullptr ? dynamic_cast<T*>(kernel->GetEntity(name)) : nullptr;
}

constexpr const char* kSideColumnAd = "korvanix";
// Holds the side column's own unit too, so that its first click may already find a video ready.
constexpr const char* kPreloadedAds[] = {"korvanix", "mission", "victory"};

// Built on first use and shared by the whole program. Its callbacks may be unset, so they are
// tested before they are called.
SRewardedVideoService& AdService() {
    static SRewardedVideoService service;
    return service;
}

void Open(CSceneBase* scene, const char* name, const CVarSet& arguments = CVarSet()) {
    if (ISceneManager* manager = scene != nullptr ? scene->GetSceneManager() : nullptr)
        manager->OpenScene(name, arguments);
}

// The screens the mode bars open count in the statistics as kind 2.
constexpr int kModeBarSceneAction = 2;

// The action is posted before the screen opens, and also when the scene has no manager to open it
// with.
void PostAndOpen(CKernel* kernel, CSceneBase* scene, const char* name, const CVarSet& arguments = CVarSet()) {
    if (IUserActions* actions = GetUserActions(kernel))
        actions->PostSceneAction(kModeBarSceneAction, name, 0);
    Open(scene, name, arguments);
}

CElement* InScene(CSceneBase* scene, const char* name) {
    return scene != nullptr ? scene->FindElement(name) : nullptr;
}

void SetVisible(CElement* element, bool visible) {
    if (element != nullptr) element->SetVisible(visible);
}

// A bar button goes with the group that holds its place in the bar, so that
// the bar closes up around a hidden one.
void ShowBarButton(const CElement* root, const char* name, bool visible) {
    CElement* button = root != nullptr ? root->FindElement(name) : nullptr;
    if (button == nullptr) return;
    button->SetVisible(visible);
    CElement* slot = button->GetParent();
    // The id test keeps a button that sits straight in some larger container from hiding that
    // container and everything else in it.
    if (slot != nullptr &&
        (slot->GetId().starts_with("gbox_left_btn_") || slot->GetId().starts_with("gbox_bottom_btn_")))
        slot->SetVisible(visible);
}

// The user pointer is cast without a check, so this handler may only be subscribed where user is a
// CSceneBase. The same holds for the handlers below that use it.
void OnSceneEventRefreshBar(CKernel* kernel, const char* /*name*/, void* /*data*/, void* user) {
    RefreshCollapsedBarDot(kernel, static_cast<CSceneBase*>(user));
}

// The button and its dot first; the collapsed bar then hides a button with no views left.
void OnSceneEventAd(CKernel* kernel, const char* /*name*/, void* /*data*/, void* user) {
    RefreshAdButton(kernel, static_cast<CSceneBase*>(user));
    RefreshCollapsedBarDot(kernel, static_cast<CSceneBase*>(user));
}

void OnSceneEventRefreshAchievement(CKernel* kernel, const char* /*name*/, void* /*data*/, void* user) {
    RefreshAchievementDot(kernel, static_cast<CSceneBase*>(user));
}

void OnSceneEventIgnored(CKernel* /*kernel*/, const char* /*name*/, void* /*data*/, void* /*user*/) {}

// Opens the screen while chapter 2 is open, else the tip that asks for it.
GuiEventCallback OpenAfterSecondChapter(const char* sceneName) {
    // Only the pointer to the name is captured, so callers must pass a string that lives as long
    // as the binding, such as a literal.
    return [sceneName](CKernel* kernel, CElement* sender, CSceneBase* scene) {
        const auto* stage = EntityOf<IChapterProgress>(kernel, "Stage");
        // Without a "Stage" entity the chapter counts as locked and the tip is shown.
        if (stage != nullptr && stage->IsChapterUnlocked(kSecondChapter)) {
            PostAndOpen(kernel, scene, sceneName);
            return;
        }
        ISceneManager* manager = scene != nullptr ? scene->GetSceneManager() : nullptr;
        auto* tip = manager != nullptr
                        ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                        : nullptr;
        if (tip == nullptr || sender == nullptr) return;
        // The tip is anchored to the middle of the button's top edge: a button at x 100 with width
        // 80 gives x 140.
        const SGuiRect bounds = sender->GetDesignBounds();
        tip->ShowNameTip("need_pass_chapter", bounds.x + bounds.w * 0.5f, bounds.y, true, 260.0f, 0.0f,
                         0xffffffffu);
    };
}

}  // namespace

void BindModeSideButtons(CSceneBase* scene) {
    if (scene == nullptr) return;
    scene->RegisterGuiEvent(kClick, "btn_achievement", [](CKernel* kernel, CElement*, CSceneBase* owner) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, 1);
        PostAndOpen(kernel, owner, "SceneAchievement", arguments);
    });
    scene->RegisterGuiEvent(kClick, "btn_stage_reward", [](CKernel* kernel, CElement*, CSceneBase* owner) {
        PostAndOpen(kernel, owner, "SceneStageReward");
    });
    // This button and the empire guide use plain Open, so their clicks are not posted as scene
    // actions.
    scene->RegisterGuiEvent(kClick, "btn_fetters",
                            [](CKernel*, CElement*, CSceneBase* owner) { Open(owner, "SceneFetters"); });
    scene->RegisterGuiEvent(kClick, "btn_empire_guide", [](CKernel*, CElement*, CSceneBase* owner) {
        Open(owner, "SceneEmpireMapLegend");
    });
    // Opens no screen itself: the click hands the old and new ranking values to
    // SendConquestRankingSync along with the scene.
    scene->RegisterGuiEvent(kClick, "btn_conquest_rank", [](CKernel* kernel, CElement*, CSceneBase* owner) {
        const auto* conquest = EntityOf<IConquestRanking>(kernel, "Conquest");
        if (conquest == nullptr) return;
        int oldValue = 0;
        int newValue = 0;
        conquest->GetRankingSyncValues(oldValue, newValue);
        SendConquestRankingSync(kernel, oldValue, newValue, owner);
    });
}

// Replaces all callbacks at once. Set it before InitModeSideButtons, which preloads with whatever
// service is in place at that moment.
void SetRewardedVideoService(SRewardedVideoService service) { AdService() = std::move(service); }

const SRewardedVideoService& GetRewardedVideoService() { return AdService(); }

void OnClickAdButton(CKernel* kernel, CSceneBase* scene) {
    const SRewardedVideoService& ads = AdService();
    if (ads.isReady && ads.isReady(kSideColumnAd)) {
        PostAndOpen(kernel, scene, "SceneRewardedVideo");
        return;
    }
    // Asks for the video now, so that a later click can find it ready; this click only gets a tip
    // at the last touch.
    if (ads.preload) ads.preload(kSideColumnAd);
    CSceneTip* tip = OpenTipScene(kernel);
    if (tip == nullptr) return;
    const CGuiManager::SLastTouch& touch = CGuiManager::GetInstance()->GetLastTouch();
    tip->ShowTextTip("ad_unready", touch.x, touch.y, true, 1, 0);
}

void RefreshAdButton(CKernel* kernel, CSceneBase* scene) {
    CElement* button = InScene(scene, "btn_ad");
    const auto* ads = EntityOf<IRewardedAdCounts>(kernel, "RewardedAd");
    if (button == nullptr || ads == nullptr) return;
    // Shows the button even when no views are left. RefreshCollapsedBarDot hides it again in that
    // case, so with the two calls swapped a used-up button would stay in the bar.
    ShowBarButton(scene->GetForm(), "btn_ad", true);
    SetVisibleOf(button, "img_ad_dot", ads->GetViewsUsed() < ads->GetDailyLimit());
}

void InitModeSideButtons(CKernel* kernel, CSceneBase* scene) {
    if (scene == nullptr) return;
    scene->RegisterGuiEvent(kClick, "btn_ad", [](CKernel* owner, CElement*, CSceneBase* screen) {
        OnClickAdButton(owner, screen);
    });
    if (AdService().preload) {
        for (const char* unit : kPreloadedAds) AdService().preload(unit);
    }
    scene->SubscribeSceneEvent("SceneEvent_AD", &OnSceneEventAd);
    // Raised after the subscription, so that this scene is among the receivers.
    RaiseSceneEvent("SceneEvent_AD", nullptr);
    scene->SubscribeSceneEvent("SceneEvent_StageReward", &OnSceneEventRefreshBar);
    scene->SubscribeSceneEvent("SceneEvent_ConquestRanking", &OnSceneEventRefreshBar);
    scene->SubscribeSceneEvent("SceneEvent_AchieveChange", &OnSceneEventRefreshAchievement);
    scene->SubscribeSceneEvent("SceneEvent_GeneralBank", &OnSceneEventIgnored);
    scene->SubscribeSceneEvent("SceneEvent_BankGeneralChanged", &OnSceneEventIgnored);
    // Sets the first state directly; the subscriptions above only cover later changes. The ad
    // button again comes before the collapsed bar.
    RefreshAdButton(kernel, scene);
    RefreshCollapsedBarDot(kernel, scene);
    RefreshAchievementDot(kernel, scene);
    auto* progress = EntityOf<IProgress>(kernel, "Progress");
    // "conquestTutorialInit" marks that the tutorial tip was handed out once. On later visits only
    // "conquestTutorial" decides the dot, and once that tip is removed it isn't added again here.
    if (progress != nullptr && !progress->HasProgressTip("conquestTutorialInit")) {
        progress->AddProgressTip("conquestTutorialInit");
        progress->AddProgressTip("conquestTutorial");
    }
    SetVisible(InScene(scene, "img_conquest_tutorial_dot"),
               progress != nullptr && progress->HasProgressTip("conquestTutorial"));
}

void RefreshCollapsedBarDot(CKernel* kernel, CSceneBase* scene) {
    CElement* ad = InScene(scene, "btn_ad");
    const auto* ads = EntityOf<IRewardedAdCounts>(kernel, "RewardedAd");
    // A daily limit of 0 means no views, and so does a missing entity. With a limit of 5, a fifth
    // view used turns this false.
    const bool viewsLeft =
        ads != nullptr && ads->GetDailyLimit() > 0 && ads->GetViewsUsed() < ads->GetDailyLimit();
    if (scene != nullptr) ShowBarButton(scene->GetForm(), "btn_ad", viewsLeft);
    // Read after ShowBarButton, so it sees the visibility just set.
    const bool adCounts = ad != nullptr && ad->IsVisible() && viewsLeft;
    // The call must stay on the left of "||". On the right it would be skipped whenever the ad
    // counts, and the stage reward's own dot would go stale.
    bool dot = RefreshStageRewardDot(kernel, scene) || adCounts;
    const CElement* rank = InScene(scene, "btn_conquest_rank");
    // A hidden rank button must not light the collapsed bar's dot, so its reward isn't even looked
    // up.
    if (rank != nullptr && rank->IsVisible() && RefreshConquestRankDot(kernel, scene)) dot = true;
    SetVisible(InScene(scene, "img_down_dot"), dot);
}

bool RefreshStageRewardDot(CKernel* kernel, CSceneBase* scene) {
    const auto* rewards = EntityOf<IStageRewardDots>(kernel, "StageReward");
    const bool shown =
        rewards != nullptr && (rewards->HasClaimableReward(1) || rewards->HasClaimableReward(2));
    SetVisibleOf(InScene(scene, "btn_stage_reward"), "img_stage_reward_dot", shown);
    return shown;
}

// Row i of achievement class 2 is reward i + 1, and bit i + 1 of the mask says it was claimed; bit
// 0 is not used. With X of 10, 20 and 30 and a value of 25, two rewards are reached: mask 2 leaves
// the second one open and gives true, mask 6 gives false.
bool HasUnclaimedRankingReward(CKernel* kernel, int value, long long mask) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return false;
    std::vector<const SAchievementSetting*> rows;
    GetAchievementsOfClass(*kernel->GetDataSystem(), 2, rows);
    int reached = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The last row that is met sets the count, and all rows before it count as reached. This
        // expects the rows in rising order of X.
        if (rows[i] != nullptr && value >= rows[i]->X) reached = static_cast<int>(i) + 1;
    }
    // Stopping at 62 keeps the shift clear of the sign bit of a 64-bit value.
    for (int k = 1; k <= reached && k < 63; ++k) {
        if ((mask & (1LL << k)) == 0) return true;
    }
    return false;
}

bool RefreshConquestRankDot(CKernel* kernel, CSceneBase* scene) {
    const auto* conquest = EntityOf<IConquestRanking>(kernel, "Conquest");
    const bool shown = conquest != nullptr &&
                       HasUnclaimedRankingReward(kernel, conquest->GetRankingValue(),
                                                 static_cast<long long>(conquest->GetClaimedRankingMask()));
    SetVisibleOf(InScene(scene, "btn_conquest_rank"), "img_conquest_rank_dot", shown);
    return shown;
}

bool RefreshAchievementDot(CKernel* kernel, CSceneBase* scene, int battleMode, int stageId) {
    const auto* achievements = EntityOf<IAchievementDots>(kernel, "Achievement");
    bool shown = false;
    // In battle mode 1 only the achievements at this stage's level count; otherwise any claimable
    // one lights the dot. Mode 1 without a data system falls through to the general test.
    if (achievements != nullptr && battleMode == 1 && kernel->GetDataSystem() != nullptr) {
        for (int type : GetAchievementTypesAtLevel(*kernel->GetDataSystem(), 2, stageId)) {
            if (achievements->CanClaim(2, type)) shown = true;
        }
    } else if (achievements != nullptr) {
        shown = achievements->HasClaimableAchievement();
    }
    SetVisibleOf(InScene(scene, "btn_achievement"), "img_achievement_dot", shown);
    return shown;
}

// Decided by the first screen inset alone, not by the screen's width or aspect.
bool IsWideLayout(CKernel* kernel) { return kernel != nullptr && kernel->GetScreen().insets[0] > 0.0f; }

void LayoutModeSideButtons(CElement* root, int mode, bool wide) {
    if (root == nullptr) return;
    // All five are hidden first, so a change of mode leaves none of the former mode's buttons
    // behind. btn_conquest_rank is shown by no branch below. The ad button is left to the ad
    // refresh functions.
    for (const char* name : {"btn_achievement", "btn_conquest_rank", "btn_conquest_tutorial",
                             "btn_battle_report", "btn_empire_guide"})
        ShowBarButton(root, name, false);
    auto* column = FindChild<CVGroup>(root, "gbox_btns");
    if (mode == kSideColumnConquest) {
        ShowBarButton(root, "btn_conquest_tutorial", true);
        ShowBarButton(root, "btn_battle_report", true);
        if (column != nullptr) column->SetGap(20.0f);
    } else if (mode == kSideColumnEmpire) {
        ShowBarButton(root, "btn_achievement", true);
        ShowBarButton(root, "btn_empire_guide", true);
        CElement* border = FindChild(root, "gbox_btns_border_left");
        if (!wide && border != nullptr) {
            // This is a copy, so the new top takes effect only through SetMargin; the other three
            // edges keep their values.
            SGuiEdges margin = border->GetMarginRect();
            margin.top = 76.0f;
            border->SetMargin(margin);
            border->SetVAlign(CElement::kAlignBottom);
        }
    } else {
        ShowBarButton(root, "btn_achievement", true);
        if (column != nullptr) column->SetGap(15.0f);
    }
    // Must come after the branches, since it replaces their gap of 20 or 15. In empire mode it is
    // the only gap set.
    if (wide && column != nullptr) column->SetGap(25.0f);
    // Laid out last, once the visible buttons and the gap are settled.
    root->DoLayout();
}

void BindModeBottomButtons(CSceneBase* scene) {
    if (scene == nullptr) return;
    // These three go through the chapter gate, matching the three locks that RefreshBottomBarDots
    // sets. Items and shop open at once.
    scene->RegisterGuiEvent(kClick, "btn_bottom_luck_draw", OpenAfterSecondChapter("SceneGeneralLuckyDraw"));
    scene->RegisterGuiEvent(kClick, "btn_bottom_barracks", OpenAfterSecondChapter("SceneBarracks"));
    scene->RegisterGuiEvent(kClick, "btn_bottom_soldier", OpenAfterSecondChapter("SceneTroopMain"));
    scene->RegisterGuiEvent(kClick, "btn_bottom_item", [](CKernel* kernel, CElement*, CSceneBase* owner) {
        PostAndOpen(kernel, owner, "ScenePack");
    });
    scene->RegisterGuiEvent(kClick, "btn_bottom_shop", [](CKernel* kernel, CElement*, CSceneBase* owner) {
        PostAndOpen(kernel, owner, "SceneItemShop");
    });
    scene->SubscribeSceneEvent("SceneEvent_PACK", &OnSceneEventIgnored);
}

void RefreshBottomBarDots(CKernel* kernel, CSceneBase* scene) {
    if (scene == nullptr) return;
    CElement* bar = scene->FindElement("gbox_bottom_btns_border");
    bool barracks = false;
    // Two reasons light the barracks dot: a general whose title can be raised, or fragments that
    // can be merged. The fragments are searched only when no general qualifies.
    if (const CGeneralBank* bank = GetGeneralBank(kernel)) {
        std::vector<CBankGeneralInfo*> generals;
        bank->GetGenerals(generals, false);
        for (const CBankGeneralInfo* general : generals) {
            if (general->CanUpgradeTitle()) barracks = true;
        }
    }
    if (!barracks) barracks = AnyFragmentMergeable(kernel);
    SetVisibleOf(bar, "img_barracks_red_point", barracks);

    bool soldier = false;
    const auto* progress = EntityOf<IProgress>(kernel, "Progress");
    // First reason for the soldier dot: an unlocked troop still has its progress tip,
    // "unlockTroop12" for id 12.
    if (progress != nullptr && kernel->GetDataSystem() != nullptr) {
        if (const CTroopBank* troops = GetTroopBank(kernel)) {
            for (const auto& [id, row] : GetDataTable<STroopTable>(*kernel->GetDataSystem()).Map) {
                if (troops->IsUnlocked(id) && progress->HasProgressTip(Format("unlockTroop%d", id)))
                    soldier = true;
            }
        }
    }
    // Second reason: a troop type could be unlocked now. One list of unlocks serves all the checks
    // of the loop.
    if (!soldier) {
        const STroopUnlockList unlocks = GetTroopUnlocks(kernel);
        for (const auto& [id, record] : unlocks.records) {
            if (CanUnlockTroopType(kernel, unlocks, id)) soldier = true;
        }
    }
    SetVisibleOf(bar, "img_soldier_red_point", soldier);

    bool fresh = false;
    const auto* records = EntityOf<IPlayerRecords>(kernel, "Multiplayer");
    if (const CItemStorage* bag = records != nullptr ? records->GetPlayerItemStorage() : nullptr) {
        for (const auto& stack : bag->GetAllItems()) {
            // A new stack whose item has no setting row doesn't light the dot.
            if (stack->GetItemSetting() != nullptr && stack->IsNew()) fresh = true;
        }
    }
    SetVisibleOf(bar, "img_item_red_point", fresh);
    ShowBarButton(bar, "btn_bottom_shop", EmpireHasFacilityType(kernel, kShopFacilityType));

    // The buttons that wait for the second chapter carry a lock until then.
    const auto* stage = EntityOf<IChapterProgress>(kernel, "Stage");
    // The same test as in OpenAfterSecondChapter, so a button carries its lock exactly when its
    // click would bring up the tip. Change the two together.
    const bool open = stage != nullptr && stage->IsChapterUnlocked(kSecondChapter);
    for (const char* lock : {"img_barracks_lock", "img_soldier_lock", "img_luck_draw_lock"})
        SetVisibleOf(bar, lock, !open);
}

bool EmpireHasFacilityType(CKernel* kernel, int facilityType) {
    const auto* empire = EntityOf<IEmpireDots>(kernel, "Empire");
    if (empire == nullptr) return false;
    std::vector<int> types;
    empire->GetFacilityTypes(types);
    for (int type : types) {
        if (type == facilityType) return true;
    }
    return false;
}

void PlaySideButtonsEntrance(CSceneBase* scene) {
    std::vector<CElement*> groups;
    for (const char* name : kSideGroups) groups.push_back(InScene(scene, name));
    PlayButtonsEntrance(groups);
}

void PlayBottomButtonsEntrance(CSceneBase* scene) {
    std::vector<CElement*> groups;
    for (const char* name : kBottomGroups) groups.push_back(InScene(scene, name));
    PlayButtonsEntrance(groups);
    // Plays once for the whole bar, even if no group was visible; the side column has no sound.
    if (CKernel* kernel = scene != nullptr ? scene->GetKernel() : nullptr) kernel->PlaySound("sfx_flip.wav");
}

void PlayButtonsEntrance(const std::vector<CElement*>& groups) {
    // The delay grows only for groups that pop in, so hidden ones leave no pause. Visible, hidden,
    // visible start after one and two steps.
    float delay = kPopInStep;
    for (CElement* group : groups) {
        if (group == nullptr) continue;
        const CElement* parent = group->GetParent();
        if (group->IsVisible() && parent != nullptr && parent->IsVisible()) {
            PopInElement(group, delay);
            delay += kPopInStep;
        } else {
            // A group that isn't shown now gets its full size, so that it doesn't appear shrunken
            // if it is made visible later.
            group->SetScale(1.0f);
        }
    }
}

void PopInElement(CElement* element, float delay) {
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    if (actions == nullptr || element == nullptr) return;
    // Shrunk before the wait begins, or the element would stand at full size during its delay and
    // then jump.
    element->SetScale(kPopInStartScale);
    // Ends an entrance still running, which would otherwise fight the new one over the scale.
    actions->StopActionsOf(element);
    auto* wait = actions->CreateAction(12);
    // The cast is unchecked, so action type 8 has to be a CUIScale.
    auto* scale = static_cast<CUIScale*>(actions->CreateAction(8));
    if (wait == nullptr || scale == nullptr) return;
    wait->Prepare(delay);
    scale->Prepare(kPopInDuration);
    scale->fromX = scale->fromY = kPopInStartScale;
    scale->toX = scale->toY = 1.0f;
    // The delta is the end minus the start: a start scale of 0.6 would give 0.4. Keep it in step
    // with the two lines above.
    scale->deltaX = scale->deltaY = 1.0f - kPopInStartScale;
    CVarSet steps;
    // The order added is the order played: first the wait, then the growth.
    CVarSet::AddPointer(steps, wait);
    CVarSet::AddPointer(steps, scale);
    if (CUIAction* sequence = actions->CreateSequence(steps)) sequence->Run(element);
}

}  // namespace PublicMethod
