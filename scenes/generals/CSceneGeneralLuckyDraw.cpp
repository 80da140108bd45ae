/*
 * Runs the lucky draw: a list of pools, a panel for the chosen pool, the draw itself and the
 * reveal of its results. RebuildPoolList decides which pool is current and tags the list items;
 * the masks, the picture and the panel read those tags, so it runs before them. A draw goes from
 * TryDraw, through a message box when medals are involved, to PerformDraw, then the summoning
 * animation, ShowResults and OnResultsShown. m_busy is set when the animation starts and cleared
 * when the results have faded in, and the draw, close and back handlers check it in between.
 */
#include "generals/CSceneGeneralLuckyDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/GeneralBuilders.h"
#include "builders/ItemBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/LocalText.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "generals/GeneralScreens.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IScheduler.h"
#include "ports/IUserActions.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemBank.h"
#include "util/CRandom.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// Type numbers for CreateAction. FadeIn casts what comes back to CUIFade and CUICallFunc without a
// check, so each number has to stay paired with its cast.
constexpr int kFadeAction = 6;
constexpr int kDelayAction = 12;
constexpr int kCallAction = 36;
// The size the background is laid out for. Its aspect, 1620 / 750 = 2.16, is the threshold OnEntry
// uses to scale the summoning skeletons.
constexpr float kBackWidth = 1620.0f;
constexpr float kBackHeight = 750.0f;
constexpr float kPhotoWidth = 680.0f;
constexpr const char* kSummonSkeleton = "effect_ui30";
constexpr const char* kSpecialSkeleton = "effect_ui31";
constexpr const char* kCastAnimation = "Cast";

CSceneGeneralLuckyDraw* Self(CSceneBase* scene) { return static_cast<CSceneGeneralLuckyDraw*>(scene); }

CSkeletonAnimation* SkeletonOf(const CElement* root, const char* name) {
    return dynamic_cast<CSkeletonAnimation*>(FindChild(root, name));
}

// A fade of the element from nearly clear to whole, then the callback.
CUIAction* FadeIn(CGUIActionManager* actions, float delay, float seconds, std::function<void()> then) {
    // Builds a sequence of an optional delay, the fade and an optional callback. A null result
    // means that no fade could be made, and the caller then has to finish the job itself, as
    // ShowFading does.
    auto* fade = static_cast<CUIFade*>(actions->CreateAction(kFadeAction));
    if (fade == nullptr) return nullptr;
    fade->Prepare(seconds);
    // Fade values run from 0 to 255, so 3 is about the 0.01 alpha that ShowFading sets beforehand
    // (0.01 * 255 = 2.55), and the fade starts without a visible jump.
    fade->from = 3;
    fade->to = 255;
    fade->delta = fade->to - fade->from;
    CVarSet steps;
    if (delay > 0.0f) {
        if (CUIAction* hold = actions->CreateAction(kDelayAction)) {
            hold->Prepare(delay);
            CVarSet::AddPointer(steps, hold);
        }
    }
    CVarSet::AddPointer(steps, fade);
    if (then) {
        auto* call = static_cast<CUICallFunc*>(actions->CreateAction(kCallAction));
        if (call != nullptr) {
            call->callback = std::move(then);
            CVarSet::AddPointer(steps, call);
        }
    }
    return actions->CreateSequence(steps);
}

void ShowFading(CElement* element, float delay, float seconds, std::function<void()> then) {
    if (element == nullptr) return;
    // The alpha is lowered before the element becomes visible; the other way round it could appear
    // whole before the fade begins.
    element->SetAlpha(0.01f);
    element->SetVisible(true);
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    // Without an action manager the element is shown whole and the callback runs at once, so the
    // step that waits for the fade still happens.
    if (actions == nullptr) {
        element->SetAlpha(1.0f);
        if (then) then();
        return;
    }
    // Ends a fade still running on this element, so that two of them don't set its alpha against
    // each other.
    actions->StopActionsOf(element);
    // The callback is passed as a copy, not moved, because the fallback below still has to call it
    // when no sequence was built.
    CUIAction* run = FadeIn(actions, delay, seconds, then);
    if (run == nullptr) {
        element->SetAlpha(1.0f);
        if (then) then();
        return;
    }
    run->Run(element);
}

// Serves both watched item properties and offers the changed name to both boxes. This is how the
// counts stay current after OnEntry has written them, since RefreshCosts doesn't touch these
// labels.
void RollOtherCost(CKernel* kernel, const char* name, const IVarSet&, const IVarSet&, void* user) {
    auto* scene = static_cast<CSceneBase*>(user);
    if (scene == nullptr || name == nullptr) return;
    for (const char* box : {"gbox_cost_other_info", "gbox_cost_other_info_2"})
        CSceneTmpForm::RollOtherCostLabel(kernel, scene->FindElement(box), name);
}

void MedalChanged(CKernel*, const char*, const IVarSet&, const IVarSet&, void* user) {
    auto* scene = static_cast<CSceneGeneralLuckyDraw*>(user);
    if (scene != nullptr && scene->GetForm() != nullptr) scene->RefreshCosts();
}

}  // namespace

// Pools 0 and 1 have names of their own, for example "pool_1"; pool 820 gives "pool_limit_820".
std::string CSceneGeneralLuckyDraw::PoolNameKey(int pool) {
    return pool == 0 || pool == 1 ? Format("pool_%d", pool) : Format("pool_limit_%d", pool);
}

// Pools 818 to 821 share one fixed picture whatever their place in the list. For the others the
// picture follows the index handed out by RebuildPoolList, so index 2 gives luck_draw_2.png.
std::string CSceneGeneralLuckyDraw::PoolImage(int pool, int imageIndex) {
    if (pool >= 818 && pool <= 821) return "image/luckdraw/luck_draw_4.png";
    return Format("image/luckdraw/luck_draw_%d.png", imageIndex);
}

// Shows the box and fills in icon and count. The label's tag keeps the item id, which ties the
// label to its item for later updates. An id below 1 leaves the box as it was.
void CSceneGeneralLuckyDraw::SetOtherCostBox(CKernel* kernel, CElement* box, int itemId, int count) {
    if (box == nullptr || itemId < 1) return;
    box->SetVisible(true);
    if (CElement* label = FindChild(box, "lbl_other_cost_num")) {
        SetRawText(label, Format("%d", count));
        label->SetTag(itemId);
    }
    PublicMethod::SetItemIconById(kernel, FindChild(box, "img_other_cost_ico"), itemId);
}

bool CSceneGeneralLuckyDraw::Init(CKernel* kernel) {
    SetupTopBar();
    RegisterGuiEvent(kClick, "btn_close", [](CKernel*, CElement*, CSceneBase* scene) {
        if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(kName);
    });
    RegisterGuiEvent(kClick, "btn_tips", [](CKernel*, CElement*, CSceneBase* scene) {
        if (CElement* tips = scene->FindElement("tmp_tips")) tips->SetVisible(!tips->IsVisible());
    });
    // The button's tag is the pool number written by RebuildPoolList.
    RegisterGuiEvent(kClick, "btn_pool", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectPool(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_general_item_shop", [](CKernel*, CElement*, CSceneBase* scene) {
        if (ISceneManager* manager = scene->GetSceneManager())
            manager->OpenScene("SceneGeneralItemShop", CVarSet());
    });
    RegisterGuiEvent(kClick, "btn_general_handbook", [](CKernel*, CElement*, CSceneBase* scene) {
        if (ISceneManager* manager = scene->GetSceneManager())
            manager->OpenScene("SceneGeneralHandbook", CVarSet());
    });
    RegisterGuiEvent(kClick, "btn_get_general_info",
                     [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
                         // The tag is the general id that ShowCurrentPool put on the button.
                         // Source type 2 leads to the purchase page and type 1 to the stage
                         // rewards; other types do nothing.
                         const int id = sender != nullptr ? sender->GetTag() : 0;
                         const SGeneralSetting* general = id > 0 ? Self(scene)->GeneralRow(id) : nullptr;
                         if (general == nullptr) return;
                         if (general->SourceType == 2) {
                             PublicMethod::OpenPurchasePage(kernel, id);
                         } else if (general->SourceType == 1) {
                             if (ISceneManager* manager = scene->GetSceneManager())
                                 manager->OpenScene("SceneStageReward", CVarSet());
                         }
                     });
    // Makes one handler per draw size, shared by the pool panel and the result panel. A tap during
    // the reveal is dropped, so a second draw can't replace m_results while the first is being
    // shown.
    const auto draw = [](int count) {
        return [count](CKernel*, CElement*, CSceneBase* scene) {
            if (!Self(scene)->IsBusy()) Self(scene)->TryDraw(count);
        };
    };
    RegisterGuiEvent(kClick, "btn_one", draw(1));
    RegisterGuiEvent(kClick, "btn_result_one", draw(1));
    RegisterGuiEvent(kClick, "btn_ten", draw(10));
    RegisterGuiEvent(kClick, "btn_result_ten", draw(10));
    RegisterGuiEvent(kClick, "btn_result_close", [](CKernel*, CElement*, CSceneBase* scene) {
        if (!Self(scene)->IsBusy()) Self(scene)->CloseResult();
    });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
        const int id = sender != nullptr ? sender->GetTag() : 0;
        if (Self(scene)->IsBusy() || id <= 0) return;
        PublicMethod::ShowGeneralBattleInfo(kernel, Self(scene)->GeneralRow(id));
    });
    // The first argument selects the kind of description and the second, where present, the pool.
    // The pool is read at the moment of the tap, not at registration, so it follows the current
    // selection.
    const auto describe = [](int mode, bool withPool) {
        return [mode, withPool](CKernel*, CElement*, CSceneBase* scene) {
            CVarSet arguments;
            CVarSet::AddInt(arguments, mode);
            if (withPool) CVarSet::AddInt(arguments, Self(scene)->GetCurrentPool());
            if (ISceneManager* manager = scene->GetSceneManager())
                manager->OpenScene("SceneGeneralLuckyDrawDesc", arguments);
        };
    };
    RegisterGuiEvent(kClick, "btn_pool_info", describe(0, true));
    RegisterGuiEvent(kClick, "btn_probability_up", describe(1, true));
    RegisterGuiEvent(kClick, "btn_pool_activity_info", describe(2, false));
    // Boxes of this scene share one answer handler; the box id read from the settings tells them
    // apart in OnBoxAnswer.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel != nullptr)
                             Self(scene)->OnBoxAnswer(kernel->GetSettings().GetInt("MsgBoxId"));
                     });
    // A purchase can make the headline general owned, which changes whether the panel offers
    // drawing or the way to obtain the general, so the whole panel is redrawn.
    SubscribeSceneEvent("SceneEvent_Purchase", [](CKernel*, const char*, void*, void* user) {
        auto* self = static_cast<CSceneGeneralLuckyDraw*>(user);
        if (self->GetForm() != nullptr) self->ShowCurrentPool();
    });
    SubscribeSceneEvent("SceneEvent_PACK", [](CKernel*, const char*, void*, void* user) {
        auto* self = static_cast<CSceneGeneralLuckyDraw*>(user);
        if (self->GetForm() != nullptr) self->RefreshCosts();
    });
    ObserveProperty("Medal", &MedalChanged);
    ObserveProperty("Item1003", &RollOtherCost);
    ObserveProperty("Item1004", &RollOtherCost);

    // The bank pointers stay null when there is no current corps, so the methods that use them
    // check first.
    m_corps = GetCurrentCorps(kernel);
    if (m_corps != nullptr) {
        m_itemBank = &m_corps->GetItemBank();
        m_generalBank = &m_corps->GetBanks().GetGeneralBank();
    }
    return true;
}

bool CSceneGeneralLuckyDraw::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneGeneralLuckyDraw::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    PublicMethod::FitElementToScreen(m_kernel, FindElement("img_back"), kBackWidth, kBackHeight);
    // These three are looked up once because OnUpdate needs them on each call. They point into the
    // form, so OnExit clears them before unloading it.
    m_poolScroll = FindElement("sclv_pool");
    m_arrowDown = FindElement("gbox_arrow_down");
    m_poolList = FindElement("rpt_pools");
    if (m_kernel != nullptr) {
        const float width = static_cast<float>(m_kernel->GetScreen().sizeWidth);
        const float height = static_cast<float>(m_kernel->GetScreen().sizeHeight);
        if ((width > kBackWidth || height > kBackHeight) && height > 0.0f) {
            // Takes the larger of the two ratios, so the effect covers the screen both ways. At
            // 2400 x 1080 the aspect is 2.22 and the scale 2400 / 1620 = 1.48; at 1920 x 1080 it
            // is 1.78 and the scale 1080 / 750 = 1.44. Screens no larger than the base size keep
            // the form's scale.
            const float scale = width / height >= 2.16f ? width / kBackWidth : height / kBackHeight;
            for (const char* name : {"skel_anim_blue", "skel_anim_gold"})
                if (CElement* skeleton = FindElement(name)) skeleton->SetScale(scale);
        }
    }
    // The summoning: blue for fragments, gold when a quality-5 general comes.
    PublicMethod::ShowSkeletonEffect(m_kernel, SkeletonOf(GetForm(), "skel_anim_blue"), kSummonSkeleton,
                                     "Style1", 0, nullptr);
    PublicMethod::ShowSkeletonEffect(m_kernel, SkeletonOf(GetForm(), "skel_anim_gold"), kSummonSkeleton,
                                     "Style2", 0, nullptr);
    // Both effects are prepared here but left stopped and hidden. Looping is off because the cast
    // is to play once per draw; PlayResultSpineAnim shows the one it needs.
    for (const char* name : {"skel_anim_blue", "skel_anim_gold"}) {
        if (CSkeletonAnimation* skeleton = SkeletonOf(GetForm(), name)) {
            skeleton->SetLoop(false);
            skeleton->Stop();
            skeleton->SetVisible(false);
        }
    }
    // The order matters: rebuilding sets m_currentPool and the tags that the masks and the panel
    // then look up.
    RebuildPoolList();
    UpdatePoolMasks();
    RefreshCosts();
    ShowCurrentPool();
    SetOtherCostBox(m_kernel, FindElement("gbox_cost_other_info_2"), kSoulItem,
                    m_itemBank != nullptr ? m_itemBank->GetLuckSoul() : 0);
    SetOtherCostBox(m_kernel, FindElement("gbox_cost_other_info"), kTicketItem,
                    m_corps != nullptr ? m_corps->GetItemCount(kTicketItem) : 0);
    SetVisibleOf(GetForm(), "gbox_gold_info", false);
    RefreshPurchaseDot(this);
    return true;
}

void CSceneGeneralLuckyDraw::OnExit() {
    m_poolScroll = nullptr;
    m_arrowDown = nullptr;
    m_poolList = nullptr;
    UnloadForm();
}

// Shows the down arrow while part of the pool list lies below the visible area. The first item's
// height stands for the height of the others, and an empty list has none.
void CSceneGeneralLuckyDraw::OnUpdate(CKernel* kernel, float /*dt*/) {
    auto* list = dynamic_cast<CRepeater*>(m_poolList);
    auto* scroll = dynamic_cast<CScrollViewer*>(m_poolScroll);
    if (list == nullptr || scroll == nullptr || m_arrowDown == nullptr || kernel == nullptr) return;
    const float itemHeight =
        list->GetItemCount() > 0 && list->GetItem(0) != nullptr ? list->GetItem(0)->GetHeight() : 0.0f;
    const float content = static_cast<float>(list->GetItemCount()) * itemHeight - 34.0f;
    // On a screen 750 high the room is 443. Five items of 120 make 5 * 120 - 34 = 566, so the
    // arrow shows until the list has been scrolled by 123.
    const float room = static_cast<float>(kernel->GetScreen().sizeHeight) - 307.0f;
    if (content <= room) {
        m_arrowDown->SetVisible(false);
    } else {
        m_arrowDown->SetVisible(room + std::fabs(scroll->GetScrollOffset().y) < content);
    }
}

// The child scene may have spent or bought tickets, so the ticket colours are worked out again.
void CSceneGeneralLuckyDraw::OnChildSceneClosed(const std::string& /*name*/) {
    if (GetForm() != nullptr) RefreshCosts();
}

// During the reveal the back key does nothing. Otherwise the scene closes itself here, and false
// is returned in both cases.
bool CSceneGeneralLuckyDraw::OnBack(CKernel* /*kernel*/) {
    if (m_busy) return false;
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
    return false;
}

// ---- Pools ----

const SGeneralSetting* CSceneGeneralLuckyDraw::GeneralRow(int generalId) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return nullptr;
    const auto& rows = data->GetGeneralTable().Map;
    const auto found = rows.find(generalId);
    return found != rows.end() ? found->second : nullptr;
}

// Gives the setting held by the player's own general, or null when it is missing or locked.
// Callers prefer it to the table row, so an owned general appears with the setting it has in the
// bank.
const SGeneralSetting* CSceneGeneralLuckyDraw::OwnedSetting(int generalId) const {
    const CBankGeneralInfo* owned = m_generalBank != nullptr ? m_generalBank->GetGeneral(generalId) : nullptr;
    return owned != nullptr && !owned->IsLocked() ? owned->GetSetting() : nullptr;
}

// Chooses at random the general that stands for a pool. The choice is stored by pool and reused,
// so a pool keeps its face through later rebuilds.
void CSceneGeneralLuckyDraw::PickFeaturedGeneral(int pool) {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    std::vector<const SGeneralSetting*> headline;
    // The return value tells a limited pool from an ordinary one. In a limited pool each headline
    // general is a candidate, owned or not.
    const bool limited = data->GetLuckPoolGroups(pool, headline);
    std::vector<const SGeneralSetting*> candidates;
    for (const SGeneralSetting* general : headline) {
        if (limited) {
            const SGeneralSetting* owned = OwnedSetting(general->Id);
            candidates.push_back(owned != nullptr ? owned : general);
            continue;
        }
        if (m_generalBank == nullptr) continue;
        const auto found = data->GetItemTable().Map.find(general->Id);
        const SItemSetting* item = found != data->GetItemTable().Map.end() ? found->second : nullptr;
        if (item == nullptr) continue;
        // In an ordinary pool the general's fragment item decides. Without a needed general the
        // fragment's own general is a candidate; otherwise the needed general takes its place, but
        // only if owned. A fragment 10 that needs general 7 therefore adds 7 for an owner of 7 and
        // nothing for anyone else.
        if (item->NeedGeneralId < 1) {
            const SGeneralSetting* owned = OwnedSetting(item->Id);
            const SGeneralSetting* row = owned != nullptr ? owned : GeneralRow(item->Id);
            if (row != nullptr) candidates.push_back(row);
        } else if (const SGeneralSetting* owned = OwnedSetting(item->NeedGeneralId)) {
            candidates.push_back(owned);
        }
    }
    // Nothing is stored when there are no candidates, so the next rebuild tries this pool again.
    // The check also keeps RandBelow from being asked for a number below 0 items.
    if (candidates.empty()) return;
    m_featuredGenerals[pool] =
        candidates[static_cast<size_t>(RandBelow(static_cast<int>(candidates.size())))]->Id;
}

void CSceneGeneralLuckyDraw::RebuildPoolList() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_pools"));
    if (list != nullptr) list->SetItemCount(0, true);
    if (m_itemBank == nullptr) return;
    // A std::set iterates in ascending order, so the list is sorted by pool number and "first" is
    // the lowest one.
    const std::set<int> pools = m_itemBank->GetOfferedLuckPools();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    int imageIndex = 0;
    int first = -1;
    if (list != nullptr) list->SetItemCount(static_cast<int>(pools.size()), true);
    int index = 0;
    for (const int pool : pools) {
        if (first < 0) first = pool;
        CElement* item = list != nullptr ? list->GetItem(index++) : nullptr;
        if (item != nullptr) {
            if (CElement* button = FindChild(item, "btn_pool")) button->SetTag(pool);
            // The item's tag holds the picture index, while its button's tag holds the pool.
            // CurrentImageIndex reads both to give the large photo the same picture as the small
            // one.
            item->SetTag(imageIndex);
            SetTextKey(FindChild(item, "lbl_pool_name"), PoolNameKey(pool));
            PublicMethod::SetTextureOf(FindChild(item, "img_pool_small_photo"), PoolImage(pool, imageIndex));
        }
        // Done even when the list item is missing, since the panel reads the featured general too.
        if (m_featuredGenerals.count(pool) == 0) PickFeaturedGeneral(pool);
        SetVisibleOf(item, "skel_special_general_pool", false);
        // Advanced before the continue below; otherwise a pool without a featured general would
        // pass its picture on to the next one.
        imageIndex = NextImageIndex(imageIndex);
        const auto featured = m_featuredGenerals.find(pool);
        if (item == nullptr || featured == m_featuredGenerals.end()) continue;
        const SGeneralSetting* general = GeneralRow(featured->second);
        PublicMethod::ShowGeneralBodyImage(m_kernel, item, general, nullptr);
        const char* effect = data != nullptr ? data->GetLuckUIEffect(pool, featured->second) : nullptr;
        if (effect != nullptr && effect[0] != '\0') {
            // The effect was hidden above and becomes visible only if the skeleton could really be
            // set up.
            if (PublicMethod::ShowSkeletonEffect(m_kernel, SkeletonOf(item, "skel_special_general_pool"),
                                                 kSpecialSkeleton, "Style2", 0, nullptr))
                SetVisibleOf(item, "skel_special_general_pool", true);
        }
    }
    // The selection survives a rebuild as long as its pool is still offered. If pool 820 was
    // current and 0 and 1 remain, it falls back to 0; with no pools at all it becomes -1.
    if (pools.empty()) {
        m_currentPool = -1;
    } else if (pools.count(m_currentPool) == 0) {
        m_currentPool = first;
    }
}

void CSceneGeneralLuckyDraw::UpdatePoolMasks() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_pools"));
    if (list == nullptr) return;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        CElement* item = list->GetItem(i);
        const CElement* button = FindChild(item, "btn_pool");
        // Mask and selection frame are opposites. An item without a button can't match the current
        // pool, so it stays masked.
        SetVisibleOf(item, "img_mask", button == nullptr || button->GetTag() != m_currentPool);
        SetVisibleOf(item, "img_pool_sel", button != nullptr && button->GetTag() == m_currentPool);
    }
}

void CSceneGeneralLuckyDraw::SelectPool(int pool) {
    if (pool == m_currentPool) return;
    m_currentPool = pool;
    UpdatePoolMasks();
    ShowCurrentPool();
}

// Finds the current pool's item by its button tag and returns the picture index kept in the item's
// tag, or 0 when there is no such item.
int CSceneGeneralLuckyDraw::CurrentImageIndex() const {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_pools"));
    if (list == nullptr) return 0;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        CElement* item = list->GetItem(i);
        const CElement* button = FindChild(item, "btn_pool");
        if (button != nullptr && button->GetTag() == m_currentPool) return item->GetTag();
    }
    return 0;
}

void CSceneGeneralLuckyDraw::ShowCurrentPool() {
    CElement* panel = FindElement("gbox_pool_info");
    if (panel == nullptr) return;
    // The panel is reused for each pool, so the parts that depend on the pool are reset before
    // they are decided again.
    SetVisibleOf(panel, "btn_probability_up", false);
    CElement* photo = FindChild(panel, "img_pool_big_photo");
    PublicMethod::SetTextureOf(photo, "");
    auto* name = dynamic_cast<CLabel*>(FindChild(panel, "lbl_cur_pool_name"));
    SetTextKey(name, PoolNameKey(m_currentPool));
    // The layout runs after the new name is set and before its width is read for the backing,
    // which is the text width plus 70.
    if (GetForm() != nullptr) GetForm()->DoLayout();
    if (CElement* back = FindChild(panel, "img_cur_pool_name_back"); back != nullptr && name != nullptr)
        back->SetWidth(name->GetTextWidth(false) + 70.0f);
    PublicMethod::SetTextureOf(photo, PoolImage(m_currentPool, CurrentImageIndex()));
    if (CElement* centre = FindElement("gbox_center_content");
        centre != nullptr && photo != nullptr && m_kernel != nullptr) {
        const SGuiEdges margin = centre->GetMarginRect();
        const float room = static_cast<float>(m_kernel->GetScreen().sizeWidth) - margin.left - margin.right;
        // The photo is enlarged to fill the width between the margins but not shrunk: a room of
        // 1020 gives 1020 / 680 = 1.5, and a room of 600 keeps 1.
        photo->SetScale(room > kPhotoWidth ? room / kPhotoWidth : 1.0f);
    }
    SetVisibleOf(GetForm(), "gbox_draw_btns", true);
    SetVisibleOf(GetForm(), "btn_pool_activity_info", true);
    SetVisibleOf(GetForm(), "gbox_get_general_info", false);

    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    std::vector<const SGeneralSetting*> headline;
    if (data != nullptr && data->GetLuckPoolGroups(m_currentPool, headline)) {
        SetVisibleOf(panel, "btn_probability_up", true);
        const SGeneralSetting* first = headline.empty() ? nullptr : headline.front();
        // While the first headline general comes from source type 1 or 2 and isn't owned yet, the
        // draw buttons give way to a hint on how to get it. The button carries the general's id
        // for the handler in Init.
        if (first != nullptr && (first->SourceType == 1 || first->SourceType == 2) &&
            OwnedSetting(first->Id) == nullptr) {
            SetVisibleOf(GetForm(), "gbox_draw_btns", false);
            CElement* get = FindElement("gbox_get_general_info");
            if (get != nullptr) {
                get->SetVisible(true);
                if (CElement* button = FindChild(get, "btn_get_general_info")) button->SetTag(first->Id);
                SetRawText(FindChild(get, "lbl_get_general_info"),
                           PublicMethod::FormatLocal(m_kernel, "lucky_draw_to_get_general_1",
                                                     {PublicMethod::GetGeneralSettingName(m_kernel, first)}));
            }
        }
    } else {
        SetVisibleOf(GetForm(), "btn_pool_activity_info", false);
    }
    SetVisibleOf(panel, "skel_special_general_pool_big", false);
    // Has to follow the limited-pool check above, because the height depends on whether that check
    // made the button visible.
    if (CElement* nameBack = FindChild(panel, "img_general_name_back")) {
        const CElement* up = FindChild(panel, "btn_probability_up");
        nameBack->SetHeight(up != nullptr && up->IsVisible() ? 116.0f : 66.0f);
    }
    const auto featured = m_featuredGenerals.find(m_currentPool);
    // A pool with no featured general hides both forms of the body and clears the name, or those
    // of the previous pool would remain.
    if (featured == m_featuredGenerals.end()) {
        SetVisibleOf(panel, "skel_general", false);
        SetVisibleOf(panel, "img_general_body_photo", false);
        SetRawText(FindChild(panel, "lbl_general_name"), "");
        return;
    }
    const SGeneralSetting* general = GeneralRow(featured->second);
    PublicMethod::ShowGeneralBodyImage(m_kernel, panel, general, nullptr);
    SetRawText(FindChild(panel, "lbl_general_name"), PublicMethod::GetGeneralSettingName(m_kernel, general));
    const char* effect = data != nullptr ? data->GetLuckUIEffect(m_currentPool, featured->second) : nullptr;
    if (effect != nullptr && effect[0] != '\0' &&
        PublicMethod::ShowSkeletonEffect(m_kernel, SkeletonOf(panel, "skel_special_general_pool_big"),
                                         kSpecialSkeleton, "Style1", 0, nullptr))
        SetVisibleOf(panel, "skel_special_general_pool_big", true);
}

// ---- Costs ----

void CSceneGeneralLuckyDraw::FillDrawButtons(CElement* box) {
    if (box == nullptr || m_corps == nullptr) return;
    const int tickets = m_corps->GetItemCount(kTicketItem);
    for (const char* icon : {"img_draw_one_item_icon", "img_draw_ten_item_icon"})
        PublicMethod::SetItemIconById(m_kernel, FindChild(box, icon), kTicketItem);
    if (CElement* one = FindChild(box, "lbl_draw_one_cost")) {
        SetRawText(one, "1");
        one->SetColor(tickets <= 0 ? kCostShortColour : kCostEnoughColour);
    }
    if (CElement* ten = FindChild(box, "lbl_draw_ten_cost")) {
        SetRawText(ten, "10");
        ten->SetColor(tickets < 10 ? kCostShortColour : kCostEnoughColour);
    }
}

void CSceneGeneralLuckyDraw::RefreshCosts() {
    if (m_itemBank == nullptr) return;
    FillDrawButtons(FindElement("gbox_draw_btns"));
    FillDrawButtons(FindElement("gbox_result_draw_btns"));
    PublicMethod::SetItemIconById(m_kernel, FindElement("img_soul"), kSoulItem);
}

// ---- Drawing ----

void CSceneGeneralLuckyDraw::TryDraw(int count) {
    if (m_corps == nullptr) return;
    // Kept in a member because the answer to the message box arrives later, through OnBoxAnswer,
    // and needs the same count.
    m_drawCount = count;
    int tickets = 0;
    int medals = 0;
    const bool ok = m_corps->GetLuckDrawCost(m_currentPool, m_drawCount, &tickets, &medals);
    // No medals involved means that no question is needed, and the draw runs if the cost can be
    // met. From 1 medal up the player is asked first; whether the medals suffice is checked only
    // after the answer.
    if (medals < 1) {
        if (ok) PerformDraw();
        return;
    }
    const std::string text = PublicMethod::FormatLocal(
        m_kernel, "item_not_enough_2", {PublicMethod::GetItemDisplayNameById(m_kernel, kTicketItem), medals});
    ShowMessageBoxText(this, kTopUpBox, "remind", text, false, true);
}

void CSceneGeneralLuckyDraw::OnBoxAnswer(int boxId) {
    if (boxId == kTopUpBox) {
        // The cost is worked out afresh, since the holdings may have changed while the box was
        // open. If it can't be met, a second box follows, whose answer leads to the medal page.
        if (m_corps != nullptr && m_corps->GetLuckDrawCost(m_currentPool, m_drawCount, nullptr, nullptr)) {
            PerformDraw();
        } else {
            ShowMessageBox(this, kMedalShortBox, "remind", "medal_not_enough", false, true);
        }
    } else if (boxId == kMedalShortBox) {
        // The result panel is closed first, so the player comes back from the purchase page to the
        // pools.
        CloseResult();
        PublicMethod::OpenPurchasePage(m_kernel, kMedalPage);
    }
}

void CSceneGeneralLuckyDraw::PerformDraw() {
    // The result panel has layouts for 1 and 10 cards, so no other count is drawn.
    if ((m_drawCount != 1 && m_drawCount != 10) || m_itemBank == nullptr || m_corps == nullptr) return;
    std::vector<SItemRoll> rolls;
    const int pool = m_currentPool;
    // A negative value means the draw failed. Returning here leaves the earlier results and the
    // screen untouched, with nothing posted or saved.
    if (m_corps->LuckDraw(pool, m_drawCount, rolls) < 0) return;
    m_results.clear();
    // The rolled item id is kept as the general id, since fragments share the number of their
    // general.
    for (const SItemRoll& roll : rolls) m_results.push_back({roll.itemId, roll.count});
    if (IUserActions* actions = GetUserActions(m_kernel))
        actions->PostCostAction(kCostType, pool, kCostDo, m_drawCount);
    // Saved before the animation starts, so the outcome doesn't depend on the reveal being watched
    // to its end.
    GeneralScreens::SaveProfile(m_kernel);
    CElement* result = FindElement("gbox_result");
    // When drawing again from the result panel, the old results have to vanish before the
    // summoning plays.
    if (result != nullptr && result->IsVisible()) {
        result->SetVisible(false);
        SetVisibleOf(GetForm(), "img_result", false);
    }
    PlayResultSpineAnim();
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_summon.wav");
}

void CSceneGeneralLuckyDraw::PlayResultSpineAnim() {
    m_busy = true;
    SetVisibleOf(GetForm(), "tmp_title", false);
    SetVisibleOf(GetForm(), "gbox_browse", false);
    // A single quality-5 general among the results is enough for gold, so one in ten colours the
    // whole cast.
    const bool gold = std::any_of(m_results.begin(), m_results.end(), [this](const SResult& result) {
        const SGeneralSetting* general = GeneralRow(result.generalId);
        return general != nullptr && general->Quality == 5;
    });
    SetVisibleOf(GetForm(), "skel_anim_gold", gold);
    SetVisibleOf(GetForm(), "skel_anim_blue", !gold);
    CSkeletonAnimation* shown = SkeletonOf(GetForm(), gold ? "skel_anim_gold" : "skel_anim_blue");
    const float duration = PublicMethod::GetSkeletonAnimationDuration(shown, kCastAnimation);
    if (shown != nullptr) {
        shown->SetAnimation(kCastAnimation, false);
        // The skeleton may still stand at the end of the previous cast, because drawing again from
        // the results doesn't pass through CloseResult.
        shown->Rewind();
        shown->Play();
    }
    auto* scheduler =
        m_kernel != nullptr ? dynamic_cast<IScheduler*>(m_kernel->GetEntity("Scheduler")) : nullptr;
    // Holds a handle instead of this, because the scene may be gone or its form unloaded by the
    // time the animation ends.
    const auto finish = [alive = GetAliveHandle()] {
        auto* scene = alive.Get<CSceneGeneralLuckyDraw>();
        if (scene == nullptr || scene->GetForm() == nullptr) return;
        scene->FadeInResultImage();
        scene->ShowResults();
    };
    // The results wait for the length of the cast. Without a scheduler they appear at once, which
    // keeps m_busy from staying set for want of a callback.
    if (scheduler != nullptr) {
        scheduler->ScheduleCallback(duration, finish);
    } else {
        finish();
    }
}

void CSceneGeneralLuckyDraw::FadeInResultImage() {
    ShowFading(FindElement("img_result"), 0.0f, 0.3f, nullptr);
}

void CSceneGeneralLuckyDraw::FillResultCard(CElement* card, const SResult& result) {
    if (card == nullptr) return;
    const SGeneralSetting* owned = OwnedSetting(result.generalId);
    const SGeneralSetting* general = owned != nullptr ? owned : GeneralRow(result.generalId);
    PublicMethod::FillGeneralSettingCard(m_kernel, card, general);
    SetImageOf(card, "img_name", "general_name_bg_sel.png");
    // Heads stay disabled during the fade; SetHeadsTouchable enables them once the results are
    // shown.
    if (CElement* head = FindChild(card, "btn_general_head")) head->SetEnable(false);
    SetImageOf(
        card, "img_fragment_quality",
        general != nullptr ? Format("general_fragment_quality_%d.png", general->Quality) : std::string());
    SetRawText(FindChild(card, "lbl_count"), Format("%d", result.count));
    // The single card is used again from draw to draw, so the lights of the last result are
    // switched off before the quality picks new ones. Without a general row they stay off.
    for (const char* light : {"skel_anim_light_gold_back", "skel_anim_light_gold", "skel_anim_light_blue"})
        SetVisibleOf(card, light, false);
    if (general == nullptr) return;
    if (general->Quality == 5) {
        SetVisibleOf(card, "skel_anim_light_gold_back", true);
        SetVisibleOf(card, "skel_anim_light_gold", true);
    } else {
        SetVisibleOf(card, "skel_anim_light_blue", true);
    }
}

void CSceneGeneralLuckyDraw::ShowResults() {
    CElement* result = FindElement("gbox_result");
    auto* cards = dynamic_cast<CRepeater*>(FindChild(result, "rpt_generals"));
    // Clearing the grid first means that neither a single draw nor an unexpected count leaves old
    // cards behind.
    if (cards != nullptr) cards->SetItemCount(0, true);
    CElement* single = FindChild(result, "gbox_general_single");
    if (m_results.size() == 10) {
        if (single != nullptr) single->SetVisible(false);
        if (cards != nullptr) {
            cards->SetVisible(true);
            cards->SetItemCount(10, true);
            for (int i = 0; i < 10; ++i) FillResultCard(cards->GetItem(i), m_results[static_cast<size_t>(i)]);
        }
    } else if (m_results.size() == 1) {
        if (single != nullptr) single->SetVisible(true);
        if (cards != nullptr) cards->SetVisible(false);
        FillResultCard(single, m_results.front());
    } else if (single != nullptr) {
        single->SetVisible(false);
    }
    // The panel waits 0.2 s and then fades for 0.3 s, so m_busy is cleared about half a second
    // after this call. The handle covers a scene that is destroyed in the meantime.
    ShowFading(result, 0.2f, 0.3f, [alive = GetAliveHandle()] {
        if (auto* scene = alive.Get<CSceneGeneralLuckyDraw>()) scene->OnResultsShown();
    });
}

void CSceneGeneralLuckyDraw::SetHeadsTouchable(bool touchable) {
    CElement* result = FindElement("gbox_result");
    if (CElement* head = FindChild(FindChild(result, "gbox_general_single"), "btn_general_head"))
        head->SetEnable(touchable);
    auto* cards = dynamic_cast<CRepeater*>(FindChild(result, "rpt_generals"));
    if (cards == nullptr) return;
    for (int i = 0; i < cards->GetItemCount(); ++i) {
        if (CElement* head = FindChild(cards->GetItem(i), "btn_general_head")) head->SetEnable(touchable);
    }
}

// End of the reveal: input is accepted again and the pools, costs and panel are brought up to
// date, since the draw may have changed the offer, the tickets and the generals owned.
void CSceneGeneralLuckyDraw::OnResultsShown() {
    m_busy = false;
    SetHeadsTouchable(true);
    RebuildPoolList();
    UpdatePoolMasks();
    RefreshCosts();
    ShowCurrentPool();
}

// Returns from the results to the pools by undoing what PlayResultSpineAnim and ShowResults put on
// screen. The skeletons are rewound as well as hidden, ready for the next cast.
void CSceneGeneralLuckyDraw::CloseResult() {
    m_results.clear();
    for (const char* name : {"skel_anim_blue", "skel_anim_gold"}) {
        if (CSkeletonAnimation* skeleton = SkeletonOf(GetForm(), name)) {
            skeleton->SetVisible(false);
            skeleton->Stop();
            skeleton->Rewind();
        }
    }
    SetVisibleOf(GetForm(), "gbox_result", false);
    SetVisibleOf(GetForm(), "img_result", false);
    SetVisibleOf(GetForm(), "tmp_title", true);
    SetVisibleOf(GetForm(), "gbox_browse", true);
}
