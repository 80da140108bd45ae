/*
 * Shows the running activities as tabs: codes with a tab of their own, the daily sign-in and the
 * arenas. Rebuild decides from the entity's records which tabs are shown, fills the sign-in days
 * and keeps or picks the checked tab. RefreshLabels then runs every frame for whatever depends on
 * the time: button texts, the sign-in cooldown and the tab tints. The activity event only sets a
 * flag, and OnUpdate does the rebuild ahead of the labels, because the labels rely on the tab
 * state and day rows that Rebuild leaves behind.
 */
#include "progress/CSceneActivity.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "CElement.h"
#include "CSceneManager.h"
#include "SGuiEventRecord.h"
#include "ServerDay.h"
#include "builders/BuilderTools.h"
#include "builders/LocalText.h"
#include "builders/RewardBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "daily/CEntityActivity.h"
#include "data/SBag.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IUserActions.h"
#include "progress/ProgressTools.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int64_t kDay = 86400;
constexpr int kFirstArena = 1000;
constexpr int kLastArena = 99999;
constexpr int kRowsAPage = 5;
constexpr uint32_t kWhite = 0xffffffffu;
// The order in which the first shown tab is checked.
constexpr int kDefaultOrder[] = {4, 1, 2, 3, 5};

// Year, month, day, hour and minute of the time in local time.
std::vector<std::string> DateParts(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // The device's time zone applies, so the same window reads differently on devices in different
    // zones.
    localtime_r(&time, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The fixed widths pad March
    // to "03".
    return {PublicMethod::Format("%04d", local.tm_year + 1900),
            PublicMethod::Format("%02d", local.tm_mon + 1), PublicMethod::Format("%02d", local.tm_mday),
            PublicMethod::Format("%02d", local.tm_hour), PublicMethod::Format("%02d", local.tm_min)};
}

// The first reward a sign-in day shows: an item, else medals, else gold.
bool FirstReward(const SBag& bag, int& itemId, int& count) {
    for (const SIntTriple& item : bag.Items) {
        // Entries with a count of zero are passed over, so the first item with a real count wins.
        if (item.Count > 0) {
            itemId = item.Id;
            count = item.Count;
            return true;
        }
    }
    if (const int medals = bag.GetCounter(1); medals > 0) {
        itemId = PublicMethod::kMedalItemId;
        count = medals;
        return true;
    }
    if (const int gold = bag.GetCounter(2); gold > 0) {
        itemId = PublicMethod::kGoldItemId;
        count = gold;
        return true;
    }
    // With nothing to show the outputs keep what the caller put in them.
    return false;
}

}  // namespace

// Maps an activity code to its tab, with 0 for a code that has none. Codes 1 to 3 are their own
// tab numbers, the daily range shares the sign-in tab, and a code such as 1500 falls in the arena
// range.
int CSceneActivity::TabOf(int code) {
    if (code >= 1 && code <= 3) return code;
    if (code >= CEntityActivity::kFirstDailyCode && code <= CEntityActivity::kLastDailyCode)
        return kSignInTab;
    if (code >= kFirstArena && code <= kLastArena) return kArenaTab;
    return 0;
}

// Both ends belong to the window: at exactly begin or exactly end the activity still counts as
// running.
int CSceneActivity::StateAt(int64_t now, int64_t begin, int64_t end) {
    if (now < begin) return kNotStarted;
    return end < now ? kEnded : kRunning;
}

// The text's places {0} to {4} take the start's year, month, day, hour and minute, and {5} to {9}
// those of the end.
std::string CSceneActivity::WindowText(CKernel* kernel, const std::string& key, int64_t begin, int64_t end) {
    std::string text = PublicMethod::Localise(kernel, key);
    std::vector<std::string> parts = DateParts(begin);
    for (const std::string& part : DateParts(end)) parts.push_back(part);
    // From the last: "{1}" must not eat the start of "{10}".
    for (int i = static_cast<int>(parts.size()) - 1; i >= 0; --i)
        ReplaceAll(text, "{" + std::to_string(i) + "}", parts[static_cast<size_t>(i)]);
    return text;
}

void CSceneActivity::ShowTab(STab& record, bool shown) {
    // Only the shown flag changes here. The checked flag survives, so Rebuild can hide all tabs
    // and show them again without losing the player's choice.
    record.shown = shown;
    if (record.back != nullptr) record.back->SetVisible(shown);
    if (record.button != nullptr) {
        record.button->SetVisible(shown);
        // The tab's slot in the column goes too, so that the shown tabs close up.
        if (CElement* slot = record.button->GetParent();
            slot != nullptr && slot->GetId().starts_with("gbox_tab_"))
            slot->SetVisible(shown);
    }
}

int64_t CSceneActivity::Now() const { return m_kernel != nullptr ? m_kernel->GetServerTime() : 0; }

bool CSceneActivity::Init(CKernel* kernel) {
    m_entity = Progress::EntityOf<CEntityActivity>(kernel, "Activity");
    RegisterGuiEvent(kClick, "btn_equip", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_get", [](CKernel*, CElement*, CSceneBase* scene) {
        static_cast<CSceneActivity*>(scene)->TakeStep();
    });
    RegisterGuiEvent(kClick, "btn_goto_1", [](CKernel*, CElement*, CSceneBase*) {});
    RegisterGuiEvent(kClick, "btn_goto_2", [](CKernel*, CElement*, CSceneBase*) {});
    RegisterGuiEvent(kClick, "btn_goto_3", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        if (IUserActions* actions = GetUserActions(kernel))
            actions->PostSceneAction(1, "ScenePrivilegeInfo", 0);
        if (auto* manager = dynamic_cast<CSceneManager*>(scene->GetSceneManager()))
            manager->OpenSceneWithServerTime("ScenePrivilegeInfo", CVarSet());
    });
    // The arena's go button waits for the arena screen.
    RegisterGuiEvent(kClick, "btn_goto_5", [](CKernel*, CElement*, CSceneBase*) {});
    RegisterGuiEvent(kClick, "btn_close", [](CKernel*, CElement*, CSceneBase* scene) {
        if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(kName);
    });
    for (int tab = 1; tab <= kTabs; ++tab) {
        RegisterGuiEvent(kClick, PublicMethod::Format("btn_tab_%d", tab),
                         [tab](CKernel*, CElement*, CSceneBase* scene) {
                             static_cast<CSceneActivity*>(scene)->Check(tab);
                         });
    }
    SubscribeSceneEvent("SceneEvent_Activity", [](CKernel*, const char*, void*, void* user) {
        // Several events before the next frame lead to a single rebuild, and no widgets change
        // while the event is being delivered.
        static_cast<CSceneActivity*>(user)->m_refreshPending = true;
    });
    return true;
}

bool CSceneActivity::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    for (int tab = 1; tab <= kTabs; ++tab) {
        STab& record = m_tabs[static_cast<size_t>(tab - 1)];
        // Starts from a blank record, so no element pointer or checked flag of an earlier form is
        // carried over.
        record = STab{};
        record.back = FindElement(PublicMethod::Format("img_bg_tab_%d", tab));
        record.button = FindElement(PublicMethod::Format("btn_tab_%d", tab));
        record.group = FindElement(PublicMethod::Format("group_tab_%d", tab));
        PublicMethod::SetTextKey(FindChild(record.button, "lbl_tab"),
                                 PublicMethod::Format("activity_tab_%d", tab));
    }
    // Rebuild goes first: RefreshLabels needs the shown flags for the arena tab and the tints, and
    // the day rows for the cooldown.
    Rebuild();
    RefreshLabels();
    // The waiting box gives way to the details only when the entity already holds the server's
    // list.
    if (m_entity != nullptr && m_entity->HasServerList()) {
        SetVisibleOf(m_form, "gbox_wait", false);
        SetVisibleOf(m_form, "gbox_detail", true);
    }
    return true;
}

void CSceneActivity::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (m_refreshPending) {
        // Cleared before the rebuild, so an event raised during it is kept for the next frame.
        m_refreshPending = false;
        Rebuild();
    }
    RefreshLabels();
}

int CSceneActivity::GetCheckedTab() const {
    for (int tab = 1; tab <= kTabs; ++tab) {
        const STab& record = m_tabs[static_cast<size_t>(tab - 1)];
        // A checked tab whose activity has gone does not count. Rebuild then sees 0 and picks a
        // new one.
        if (record.checked && record.shown) return tab;
    }
    return 0;
}

// Checks one tab and unchecks the others, showing only the checked tab's group. A tab that is not
// shown cannot be checked; asking for it leaves none checked.
void CSceneActivity::Check(int tab) {
    for (int other = 1; other <= kTabs; ++other) {
        STab& record = m_tabs[static_cast<size_t>(other - 1)];
        record.checked = other == tab && record.shown;
        if (record.group != nullptr) record.group->SetVisible(record.checked);
    }
}

void CSceneActivity::Rebuild() {
    // Everything is hidden first, so a tab whose activity is no longer among the records stays
    // hidden.
    for (STab& record : m_tabs) ShowTab(record, false);
    m_signInCode = 0;
    std::vector<IActivities::SRecord> records;
    if (m_entity != nullptr) m_entity->CollectActivities(0, kLastArena, records);
    for (const IActivities::SRecord& activity : records) {
        const int tab = TabOf(activity.code);
        // Codes without a tab and inactive records are skipped before the tab number is used as an
        // index.
        if (tab == 0 || !CEntityActivity::IsActive(activity)) continue;
        STab& record = m_tabs[static_cast<size_t>(tab - 1)];
        ShowTab(record, true);
        // Several arenas can share one tab, so their joined text is left to RefreshLabels.
        if (tab != kArenaTab) {
            PublicMethod::SetRawText(FindChild(record.group, "lbl_tip"),
                                     WindowText(m_kernel, PublicMethod::Format("activity_%d_tip", tab),
                                                activity.startTime, activity.endTime));
        }
        if (tab == kSignInTab) {
            // With more than one active sign-in record the last one collected sets the code that
            // TakeStep uses.
            m_signInCode = activity.code;
            FillSignIn(activity.code);
        }
    }
    if (GetCheckedTab() == 0) {
        for (int tab : kDefaultOrder) {
            // With tabs 2 and 4 shown, tab 4 is checked, as it stands first in the default order.
            if (m_tabs[static_cast<size_t>(tab - 1)].shown) {
                Check(tab);
                break;
            }
        }
    } else {
        // Checking the same tab again clears the flags of hidden tabs and brings the groups'
        // visibility in line.
        Check(GetCheckedTab());
    }
}

// Fills one row per sign-in day from the activity's record and steps. It uses m_entity without a
// test, which holds because Rebuild calls it only for records that came from the entity.
void CSceneActivity::FillSignIn(int code) {
    const IActivities::SRecord* record = nullptr;
    std::vector<IActivities::SRecord> records;
    m_entity->CollectActivities(code, code, records);
    // Points into the local vector, so the record must not be kept beyond this call.
    if (!records.empty()) record = &records.front();
    const std::vector<CEntityActivity::SStep>& steps = m_entity->GetSteps(code);
    auto* days = dynamic_cast<CRepeater*>(FindElement("rpt_days"));
    if (record == nullptr || days == nullptr) return;
    // The rows are made anew only when their number changes; otherwise the present ones are
    // refilled.
    if (days->GetItemCount() != static_cast<int>(steps.size()))
        days->SetItemCount(static_cast<int>(steps.size()), true);
    const bool running = StateAt(Now(), record->startTime, record->endTime) == kRunning;
    const bool canTake = m_entity->IsStepClaimable(code);
    // The number of days taken is also the index of the next one. With 2 taken and a step
    // claimable, rows 0 and 1 are marked, row 2 offers the button and later rows are masked. With
    // no step claimable the marks stay and every row is masked.
    const int taken = record->stepIndex;
    bool anyGet = false;
    for (int c = 0; c < days->GetItemCount(); ++c) {
        CElement* row = days->GetItem(c);
        PublicMethod::SetRawText(FindChild(row, "lbl_day_no"),
                                 PublicMethod::FormatLocal(m_kernel, "activity_4_day_no", {c + 1}));
        const bool get = running && canTake && c == taken;
        SetVisibleOf(row, "img_ok", running && c < taken);
        SetVisibleOf(row, "ani", get);
        SetVisibleOf(row, "btn_get", get);
        SetVisibleOf(row, "img_mask", !running || !canTake || c > taken);
        // Hidden for every row here. RefreshLabels, which runs after each rebuild, brings it back
        // on the one day that is waiting.
        SetVisibleOf(row, "lbl_cooldown", false);
        anyGet = anyGet || get;
        int itemId = 0;
        int count = 0;
        // The row count was matched to the steps above, so c is a valid index for both.
        const bool shown = FirstReward(steps[static_cast<size_t>(c)].reward, itemId, count);
        CElement* cell = FindChild(row, "gbox_reward");
        if (shown) PublicMethod::FillRewardItemCellById(m_kernel, cell, itemId, count);
        if (CElement* equip = FindChild(row, "btn_equip")) {
            equip->SetEnable(shown);
            // The click handler is handed only the button, so the item id travels in its tag. A
            // day without a reward gets 0 and a disabled button.
            equip->SetTag(itemId);
        }
    }
    SetVisibleOf(m_tabs[kSignInTab - 1].button, "img_red_dot", anyGet);
    if (taken >= kRowsAPage) {
        if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_days"))) {
            viewer->ScrollToStart(1, true);
            // The division is between integers: 7 days taken give 1 and a scroll of half an item
            // height, 12 give 2 and one and a half. Fewer than five taken leave the list where it
            // is.
            const float offset = (static_cast<float>(taken / kRowsAPage) - 0.5f) * days->GetItemHeight();
            viewer->ScrollBy({0.0f, offset}, true);
        }
    }
}

// Updates everything that changes with the clock, without showing or hiding tabs. The arenas are
// gathered during the loop and written once after it, since their shared tip and button depend on
// all of them.
void CSceneActivity::RefreshLabels() {
    if (m_entity == nullptr) return;
    const int64_t now = Now();
    std::vector<IActivities::SRecord> records;
    m_entity->CollectActivities(0, kLastArena, records);
    std::string arenaTip;
    int arenaState = 0;
    for (const IActivities::SRecord& activity : records) {
        const int tab = TabOf(activity.code);
        if (tab == 0 || !CEntityActivity::IsActive(activity)) continue;
        const int state = StateAt(now, activity.startTime, activity.endTime);
        STab& record = m_tabs[static_cast<size_t>(tab - 1)];
        if (tab == kArenaTab) {
            // {0} is the code; the dates move one place up.
            std::string text = PublicMethod::Localise(m_kernel, "arena_activity_tip");
            std::vector<std::string> parts = DateParts(activity.startTime);
            for (const std::string& part : DateParts(activity.endTime)) parts.push_back(part);
            // The start fills {1} to {5} and the end {6} to {10}, so a part's place is its index
            // plus one.
            for (int i = static_cast<int>(parts.size()); i >= 1; --i)
                ReplaceAll(text, "{" + std::to_string(i) + "}", parts[static_cast<size_t>(i - 1)]);
            ReplaceAll(text, "{0}", std::to_string(activity.code));
            // Each active arena adds its own line to the shared tip.
            arenaTip += arenaTip.empty() ? text : "\n" + text;
            // One running arena is enough to enable the shared button: ended, running, not started
            // gives running. With none running, the last record's state stands.
            if (arenaState != kRunning) arenaState = state;
        } else {
            PublicMethod::SetRawText(FindChild(record.group, "lbl_tip"),
                                     WindowText(m_kernel, PublicMethod::Format("activity_%d_tip", tab),
                                                activity.startTime, activity.endTime));
            SetVisibleOf(record.button, "img_red_point", state == kRunning);
        }
        CElement* go = FindChild(record.group, PublicMethod::Format("btn_goto_%d", tab).c_str());
        if (tab != kArenaTab && go != nullptr) {
            PublicMethod::SetTextKey(FindChild(go, "lbl_goto"), state == kRunning ? "activity_btn_goto"
                                                                : state == kNotStarted
                                                                    ? "activity_btn_waiting"
                                                                    : "activity_btn_end");
            go->SetEnable(state == kRunning);
        }
        // The cooldown appears only when the last take falls on the current server day.
        if (tab == kSignInTab && state == kRunning && activity.lastTake >= StartOfDay(now)) {
            if (auto* days = dynamic_cast<CRepeater*>(FindElement("rpt_days"));
                days != nullptr && activity.stepIndex < days->GetItemCount()) {
                CElement* cooldown = FindChild(days->GetItem(activity.stepIndex), "lbl_cooldown");
                if (cooldown != nullptr) {
                    cooldown->SetVisible(true);
                    // Counts 86400 seconds from the last take, never below zero: a take 7200
                    // seconds ago leaves 79200.
                    const int64_t left = std::max<int64_t>(activity.lastTake + kDay - now, 0);
                    PublicMethod::SetRawText(cooldown, FormatClock(static_cast<int>(left)));
                }
            }
        }
    }
    STab& arena = m_tabs[kArenaTab - 1];
    if (arena.shown) {
        PublicMethod::SetRawText(FindChild(arena.group, "lbl_tip"), arenaTip);
        if (CElement* go = FindChild(arena.group, "btn_goto_5")) {
            PublicMethod::SetTextKey(FindChild(go, "lbl_goto"), arenaState == kRunning ? "activity_btn_goto"
                                                                : arenaState == kNotStarted
                                                                    ? "activity_btn_waiting"
                                                                    : "activity_btn_end");
            go->SetEnable(arenaState == kRunning);
        }
    }
    for (STab& record : m_tabs) {
        // This runs every frame, so a background is recoloured only when its checked state differs
        // from the tint it last got.
        if (!record.shown || record.back == nullptr || record.tinted == record.checked) continue;
        record.tinted = record.checked;
        // Only the colour part is replaced. The alpha is read back from the element, so a half
        // transparent background stays half transparent.
        const uint32_t alpha = record.back->GetColor() & 0xff000000u;
        record.back->SetColor(((record.checked ? kCheckedTint : kWhite) & 0x00ffffffu) | alpha);
    }
}

// Takes the current sign-in step and shows its reward. A code of 0 means the last rebuild found no
// active sign-in.
void CSceneActivity::TakeStep() {
    if (m_entity == nullptr || m_signInCode == 0) return;
    SBag bag;
    // A refused take shows no box. The day rows are not touched here; they change with the next
    // rebuild.
    if (!m_entity->TakeDailyStep(m_signInCode, &bag)) return;
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ShowBagReward(bag);
}
