/*
 * Shows the local save beside the server's copy and lets the player upload or download it. OnEntry
 * fills the local column, then either requests the record info or shows the login note. The reply
 * to that request fills the cloud column, sets the buttons and starts the load cool-down that
 * OnUpdate counts down. A button click only opens a message box; the request itself goes out from
 * OnBoxOk. A successful upload asks for the info again, and an applied download restarts the game
 * at SceneLogo.
 */
#include "online/CSceneCloudStorage.h"

#include <ctime>

#include "CKernel.h"
#include "CUserSystem.h"
#include "PayCenter.pb.h"
#include "SGuiEventRecord.h"
#include "anim/CGuideSystem.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "corps/CCorps.h"
#include "corps/CEntityHeadquarters.h"
#include "daily/CEntityAchievement.h"
#include "data/CDataSystem.h"
#include "data/SaveSummary.h"
#include "data/StageTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityStage.h"

namespace {

using PublicMethod::Format;
using PublicMethod::Localise;

constexpr const char* kUnknown = "--";
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The last two digits of a stage id are its number within the chapter: 305 % 100 gives 5.
constexpr int kStagesPerChapter = 100;
constexpr const char* kSaveSound = "sfx_occupy.wav";
constexpr const char* kCooldownLabel = "lbl_loadCD";
// The cloud column's panels: exactly one shows at a time.
constexpr const char* kPanels[] = {"gbox_needlogin", "gbox_wait", "gbox_main"};

const SStageSetting* FindStage(CKernel* kernel, int stageId) {
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    return data != nullptr ? data->FindStageById(stageId) : nullptr;
}

void SetLabel(CElement* group, const char* name, const std::string& text) {
    PublicMethod::SetRawText(PublicMethod::FindChild(group, name), text);
}

CSceneCloudStorage* Cloud(CSceneBase* scene) { return dynamic_cast<CSceneCloudStorage*>(scene); }

}  // namespace

std::string CloudChapterText(CKernel* kernel, int stageId) {
    const SStageSetting* stage = FindStage(kernel, stageId);
    // FindStage returns null for a null kernel too, so the kernel is used below only when it
    // exists.
    if (stage == nullptr || stage->ChapterId <= 0) return kUnknown;
    return kernel->FormatText("cloud_chapter", stage->ChapterId,
                              Localise(kernel, Format("chapter_name_%d", stage->ChapterId)).c_str());
}

std::string CloudStageText(CKernel* kernel, int stageId) {
    // The chapter is not checked here: a stage with ChapterId 0 gets "--" as its chapter but still
    // shows its own number and name.
    if (FindStage(kernel, stageId) == nullptr) return kUnknown;
    return kernel->FormatText("cloud_stage", stageId % kStagesPerChapter,
                              Localise(kernel, Format("stage_name_%d", stageId)).c_str());
}

bool CSceneCloudStorage::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_save", &CSceneCloudStorage::OnSaveClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_load", &CSceneCloudStorage::OnLoadClick);
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     &CSceneCloudStorage::OnBoxOk);
    RegisterReplyHandler(PayCenter::GetRecordInfo, &CSceneCloudStorage::OnRecordInfoReply);
    RegisterReplyHandler(PayCenter::SaveRecord, &CSceneCloudStorage::OnSaveRecordReply);
    RegisterReplyHandler(PayCenter::LoadRecord, &CSceneCloudStorage::OnLoadRecordReply);
    // The event acts only while the login note is visible, so a binding that completes when the
    // record is already shown or on its way sends no second request.
    SubscribeSceneEvent("BoundAccount", [](CKernel*, const char*, void*, void* userData) {
        auto* scene = static_cast<CSceneCloudStorage*>(userData);
        CElement* note = scene->FindElement("gbox_needlogin");
        if (note != nullptr && note->IsVisible()) scene->RequestRecordInfo();
    });
    return true;
}

// Device clock plus the kernel's offset, in seconds: a clock at 1000 with an offset of 20 gives
// 1020. The cool-down is set and measured with this same value, so both ends agree.
int64_t CSceneCloudStorage::ServerNow() const {
    return static_cast<int64_t>(std::time(nullptr)) + (m_kernel != nullptr ? m_kernel->GetServerOffset() : 0);
}

void CSceneCloudStorage::SetButton(const char* name, bool enabled) {
    CElement* button = FindElement(name);
    if (button == nullptr) return;
    button->SetEnable(enabled);
    // The tint goes to the children, and the cool-down label is left out so that the countdown
    // keeps its own colour while the button is disabled.
    for (const auto& child : button->GetChildren()) {
        if (child->GetId() != kCooldownLabel)
            child->SetColorRecursive(enabled ? kWhite : kDisabledTint, false);
    }
}

// With shown false all the panels are hidden, whatever the name. The comparison goes through
// std::string because two char pointers would be compared by address.
void CSceneCloudStorage::ShowOnly(const char* name, bool shown) {
    for (const char* panel : kPanels) {
        if (CElement* element = FindElement(panel)) element->SetVisible(shown && std::string(panel) == name);
    }
}

void CSceneCloudStorage::FillColumn(const char* groupName, int64_t time, int stageId, int medal, int money) {
    CElement* group = FindElement(groupName);
    // The time is in seconds since the epoch and is printed in the device's time zone. tm_year
    // counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
    const auto seconds = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    SetLabel(group, "lbl_date",
             Format("%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour, local.tm_min));
    SetLabel(group, "lbl_campaign", CloudChapterText(m_kernel, stageId));
    SetLabel(group, "lbl_stage", CloudStageText(m_kernel, stageId));
    SetLabel(group, "lbl_medal", m_kernel->FormatText("cloud_medal", medal));
    SetLabel(group, "lbl_money", m_kernel->FormatText("cloud_money", money));
}

bool CSceneCloudStorage::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_cloudStorage", true)) return false;
    // Both buttons stay disabled until the server's reply tells what can be done; a click before
    // that would act on a record not yet known.
    SetButton("btn_save", false);
    SetButton("btn_load", false);
    ShowOnly("gbox_wait", true);
    PublicMethod::SetRawText(FindElement(kCooldownLabel), "");
    PublicMethod::SetVisibleOf(GetForm(), kCooldownLabel, false);
    const CCorps* corps = GetCurrentCorps(m_kernel);
    const auto* stage = GetProfileEntity<CEntityStage>(m_kernel, "Stage");
    // The local column is dated with the present moment, and a missing stage entity or corps
    // counts as 0.
    FillColumn("gbox_local", ServerNow(), stage != nullptr ? stage->GetProgressStageId() : 0,
               corps != nullptr ? corps->GetMedal() : 0, corps != nullptr ? corps->GetGold() : 0);
    auto* users = dynamic_cast<CUserSystem*>(m_kernel->GetSystem("UserSystem"));
    // Without a bound account there is no record to ask for, so the request waits for the
    // "BoundAccount" event set up in Init.
    if (users != nullptr && !users->GetBoundAccount().empty()) {
        RequestRecordInfo();
    } else {
        PublicMethod::SetTextKey(FindElement("lbl_needlogin"), "needlogin_gamecenter");
        ShowOnly("gbox_needlogin", true);
        // A signed-in player whose binding went unanswered: "BoundAccount" brings the record.
        if (users != nullptr) users->RetryPendingBind();
    }
    return true;
}

void CSceneCloudStorage::RequestRecordInfo() {
    // The wait panel replaces the panel on show until OnRecordInfoReply picks the next one. This
    // also runs after an upload, when gbox_main was visible.
    ShowOnly("gbox_wait", true);
    m_kernel->SendRequest(PayCenter::GetRecordInfo, nullptr, this, false);
}

void CSceneCloudStorage::ShowCooldown(int64_t remaining) {
    // OnUpdate calls this each frame of a cool-down, so the label is touched only when the second
    // changes. m_shownRemaining starts at -1, a value no caller passes, so the first call gets
    // through.
    if (remaining == m_shownRemaining) return;
    m_shownRemaining = remaining;
    const bool running = remaining > 0;
    PublicMethod::SetVisibleOf(GetForm(), kCooldownLabel, running);
    // 125 seconds show as 02:05; at 0 the label is emptied and hidden.
    PublicMethod::SetRawText(
        FindElement(kCooldownLabel),
        running ? Format("%02d:%02d", static_cast<int>(remaining / 60), static_cast<int>(remaining % 60))
                : std::string());
}

void CSceneCloudStorage::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    // An end time of 0 means no cool-down is running, so there is nothing to count.
    if (m_loadCooldownEnd == 0 || GetForm() == nullptr) return;
    const int64_t remaining = m_loadCooldownEnd - ServerNow();
    ShowCooldown(remaining > 0 ? remaining : 0);
    if (remaining <= 0) {
        // Setting the end to 0 makes the check at the top stop later frames, so the button is
        // enabled once per cool-down.
        m_loadCooldownEnd = 0;
        SetButton("btn_load", true);
    }
}

void CSceneCloudStorage::OnRecordInfoReply(CKernel* /*kernel*/, int /*command*/, const void* body,
                                           size_t length, CSceneBase* scene) {
    CSceneCloudStorage* self = Cloud(scene);
    PayCenter::GetRecordInfoRtArgs reply;
    if (self == nullptr) return;
    // A damaged reply is given the request-failed code and then judged like a code from the
    // server: anything but OK or no-record closes the scene.
    if (!reply.ParseFromArray(body, static_cast<int>(length))) reply.set_code(CSceneBase::kCodeRequestFailed);
    if (reply.code() != kCodeOk && reply.code() != kCodeNoRecord) {
        PublicMethod::SetVisibleOf(self->GetForm(), "gbox_main", false);
        if (ISceneManager* manager = self->GetSceneManager()) manager->CloseScene(self->GetName());
        return;
    }
    self->ShowOnly("gbox_main", true);
    self->SetButton("btn_save", true);
    const bool found = reply.code() == kCodeOk;
    PublicMethod::SetVisibleOf(self->GetForm(), "gbox_info", found);
    PublicMethod::SetVisibleOf(self->GetForm(), "gbox_none", !found);
    // With no record only uploading is offered: btn_save is enabled above, while btn_load keeps
    // its state, which on the first reply is the disabled one from OnEntry.
    if (!found) return;
    SSaveSummary summary;
    // The summary travels in the reply's extra field, so the column can be filled without
    // downloading the record. If it does not parse, the labels and m_cloudVersion stay as they
    // were.
    if (CDataSystem::ReadSaveSummary(summary, reply.extra())) {
        self->m_cloudVersion = summary.Version;
        self->FillColumn("gbox_info", summary.Time, summary.StageId, summary.Medal, summary.Money);
    } else {
        KN_LOG_WARNING("CloudStorage: the record's summary does not parse");
    }
    // Makes the next ShowCooldown draw even when the new value equals the one last shown.
    self->m_shownRemaining = -1;
    if (reply.cd() > 0) {
        // The reply gives seconds left, which are stored as an end time so that OnUpdate can
        // derive the rest from the clock instead of summing frame times. With cd 90 at server time
        // 1000 the end is 1090, and at 1030 the label reads 01:00.
        self->m_loadCooldownEnd = self->ServerNow() + reply.cd();
        self->ShowCooldown(reply.cd());
    } else {
        self->m_loadCooldownEnd = 0;
        self->ShowCooldown(0);
    }
    // For whole seconds this is the opposite of the test above: the button is enabled at once just
    // when no countdown was started.
    self->SetButton("btn_load", reply.cd() < 1);
}

void CSceneCloudStorage::OnSaveClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    // Nothing is sent yet; the box carries kSaveBox, which OnBoxOk looks for when the player
    // agrees.
    ShowMessageBox(scene, kSaveBox, "save", "save_desc", false, true);
}

void CSceneCloudStorage::OnLoadClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneCloudStorage* self = Cloud(scene);
    if (self == nullptr) return;
    // From kFirstRefusedCloudVersion on, the player gets the update notice instead of the load
    // question. m_cloudVersion is 0 until a summary has been read.
    if (self->m_cloudVersion < CEntityHeadquarters::kFirstRefusedCloudVersion) {
        ShowMessageBox(scene, kLoadBox, "load", "load_desc", false, true);
    } else {
        ShowMessageBox(scene, kRemindBox, "remind", "update_desc", true, true);
    }
}

void CSceneCloudStorage::OnCloseClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
}

namespace {

// A save or load through this screen counts for the cloud achievement.
void CountCloudUse(CKernel* kernel) {
    if (auto* achievements = dynamic_cast<CEntityAchievement*>(kernel->GetEntity(CEntityAchievement::kName)))
        achievements->AddProgress(1, 70, 1);
}

}  // namespace

// The boxes of this scene share this handler, and the MsgBoxId setting tells which one was
// answered. kRemindBox has no case, so its OK does nothing further here; a new box that should act
// needs its own case.
void CSceneCloudStorage::OnBoxOk(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    if (kernel == nullptr) return;
    switch (kernel->GetSettings().GetInt("MsgBoxId")) {
        case kSaveBox:
            kernel->PlaySound(kSaveSound);
            kernel->RequestSaveRecord(scene);
            // Counted when the request is made, not when its reply arrives.
            CountCloudUse(kernel);
            break;
        case kLoadBox:
            kernel->PlaySound(kSaveSound);
            kernel->RequestLoadRecord(scene, false);
            CountCloudUse(kernel);
            break;
        case kUpdateBox:
            OnCloseClick(kernel, nullptr, scene);
            break;
        default:
            break;
    }
}

void CSceneCloudStorage::OnSaveRecordReply(CKernel* /*kernel*/, int /*command*/, const void* body,
                                           size_t length, CSceneBase* scene) {
    CSceneCloudStorage* self = Cloud(scene);
    PayCenter::SaveRecordRtArgs reply;
    // A reply that does not parse is dropped and the screen stays as it is.
    if (self == nullptr || !reply.ParseFromArray(body, static_cast<int>(length))) return;
    if (reply.code() == kCodeAccountDisabled) {
        ShowMessageBox(scene, kRemindBox, "remind", "accountdisabled", true, true);
    } else if (reply.code() == kCodeOk) {
        // Asks for the info again, so that the cloud column and the cool-down show what the server
        // holds after the upload.
        self->RequestRecordInfo();
    }
}

void CSceneCloudStorage::OnLoadRecordReply(CKernel* /*kernel*/, int /*command*/, const void* body,
                                           size_t length, CSceneBase* scene) {
    if (CSceneCloudStorage* self = Cloud(scene)) self->ApplyDownloaded(body, length);
}

// Passes the record through a row of checks; only kCloudApplied reaches the restart at the end,
// and each earlier exit returns without a change of scene.
void CSceneCloudStorage::ApplyDownloaded(const void* body, size_t length) {
    PayCenter::LoadRecordRtArgs reply;
    if (!reply.ParseFromArray(body, static_cast<int>(length))) {
        KN_LOG_WARNING("CloudStorage: the downloaded record does not parse");
        return;
    }
    if (reply.code() == kCodeNoRecord) {
        ShowMessageBox(this, kUpdateBox, "remind", "update_desc", true, true);
        return;
    }
    if (reply.code() == kCodeAccountDisabled) {
        ShowMessageBox(this, kRemindBox, "remind", "accountdisabled", true, true);
        return;
    }
    if (reply.code() != kCodeOk) return;
    auto* headquarters = dynamic_cast<CEntityHeadquarters*>(m_kernel->GetEntity("Headquarters"));
    // A missing headquarters counts as an unreadable record, which ends at the quiet return below.
    const int taken = headquarters != nullptr
                          ? headquarters->ApplyCloudRecord(reply.player(), reply.home(), reply.progress())
                          : CEntityHeadquarters::kCloudUnreadable;
    if (taken == CEntityHeadquarters::kCloudNewerVersion) {
        // This uses kUpdateBox, not kRemindBox, so that OK also closes the cloud screen through
        // OnBoxOk.
        ShowMessageBox(this, kUpdateBox, "remind", "update_desc", true, true);
        return;
    }
    if (taken != CEntityHeadquarters::kCloudApplied) return;
    // The guide is cleared only once the record has been taken, so a refused download does not
    // disturb it.
    if (auto* guide = dynamic_cast<CGuideSystem*>(m_kernel->GetGuideSystem())) guide->ClearGuide();
    m_kernel->ChangeScene("SceneLogo");
}
