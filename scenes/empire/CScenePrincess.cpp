/*
 * Shows the princesses as a dropdown list and the selected one in a panel with portrait, favor and
 * gift button. m_list fixes the order of the list, and an entry's tag is its index there. Select
 * changes the selection, and OnUpdate carries out the fade and refills the panel between fading
 * out and fading in. Favor changes arrive as events from the empire entity and reach the dial and
 * the progress bar through UpdateFavor, with OnUpdate moving them over time.
 */
#include "empire/CScenePrincess.h"

#include <algorithm>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGuideSystem.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/EmpireTables.h"
#include "data/SBag.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "empire/CEntityEmpire.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CProgressBar.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// Angles are kept in degrees here and turned into radians for SetRotation: 90 becomes about 1.571.
constexpr float kDegrees = 3.14159265f / 180.0f;

CScenePrincess* Self(CSceneBase* scene) { return static_cast<CScenePrincess*>(scene); }

// Gives null for a missing bank, an unknown general and a locked one alike, so callers need a
// single test.
const CBankGeneralInfo* OwnedGeneral(CKernel* kernel, int generalId) {
    const CGeneralBank* bank = GetGeneralBank(kernel);
    const CBankGeneralInfo* general = bank != nullptr ? bank->GetGeneral(generalId) : nullptr;
    return general != nullptr && !general->IsLocked() ? general : nullptr;
}

}  // namespace

// ---- Life ----

bool CScenePrincess::Init(CKernel* kernel) {
    SetupTopBar();
    m_empire = kernel != nullptr ? dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName)) : nullptr;
    // Has to come after m_empire is set, since the list order depends on which princesses are
    // obtained.
    BuildList();
    RegisterGuiEvent(kClick, "btn_dropdown_open",
                     [](CKernel*, CElement*, CSceneBase* scene) { SetVisibleOf(scene->GetForm(), "group_dropdown", true); });
    RegisterGuiEvent(kClick, "btn_dropdown_close",
                     [](CKernel*, CElement*, CSceneBase* scene) { SetVisibleOf(scene->GetForm(), "group_dropdown", false); });
    RegisterGuiEvent(kClick, "btn_princess_item", [](CKernel*, CElement* sender, CSceneBase* scene) {
        CScenePrincess* self = Self(scene);
        const int index = sender != nullptr ? sender->GetTag() : -1;
        // The tag is an index into m_list and is checked against its size, with -1 standing for no
        // sender. The dropdown closes in either case.
        if (index >= 0 && index < static_cast<int>(self->m_list.size())) self->Select(self->m_list[static_cast<size_t>(index)]);
        SetVisibleOf(scene->GetForm(), "group_dropdown", false);
    });
    RegisterGuiEvent(kClick, "btn_present", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Present(); });
    RegisterGuiEvent(kClick, "btn_general_info", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        const CScenePrincess* self = Self(scene);
        const SGeneralSetting* general = self->GeneralOf(self->m_selected);
        const CBankGeneralInfo* owned = general != nullptr ? OwnedGeneral(kernel, general->Id) : nullptr;
        ISceneManager* manager = scene->GetSceneManager();
        if (owned == nullptr || manager == nullptr) return;
        CVarSet arguments;
        CVarSet::AddInt(arguments, 2);
        CVarSet::AddPointer(arguments, const_cast<CBankGeneralInfo*>(owned));
        manager->OpenScene("SceneGeneralBattleInfo", arguments);
    });
    // The answer event does not say which box was answered, so the id that Present stored under
    // MsgBoxId is compared. OK on another box then does not open the gift scene.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel != nullptr && kernel->GetSettings().GetInt("MsgBoxId") == kTopTitleBox)
                             Self(scene)->OpenGift();
                     });
    // The event brings the princess id as a pointer to int. UpdateFavor is told to animate and
    // ignores princesses other than the selected one.
    SubscribeSceneEvent(CEntityEmpire::kFavorChangedEvent, [](CKernel*, const char*, void* data, void* self) {
        if (data != nullptr) static_cast<CScenePrincess*>(self)->UpdateFavor(*static_cast<const int*>(data), false);
    });
    SubscribeSceneEvent(CEntityEmpire::kFavorResetEvent, [](CKernel*, const char*, void* data, void* self) {
        if (data != nullptr) static_cast<CScenePrincess*>(self)->ShowReward(*static_cast<const SBag*>(data));
    });
    if (m_empire != nullptr) m_empire->SetLastPrincessNum(static_cast<uint32_t>(m_empire->CountObtainedPrincesses()));
    return true;
}

void CScenePrincess::BuildList() {
    m_list.clear();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr || m_empire == nullptr) return;
    const auto& table = GetDataTable<SPrincessTable>(*data);
    // The obtained ones first, by id; then the others in the table's (id) order.
    for (const auto& [id, record] : m_empire->GetPrincesses())
        if (record.purchased())
            if (const SPrincessSetting* row = FindRow(table.Map, id)) m_list.push_back(row);
    // Comparing row pointers is enough to avoid duplicates, because both loops take their rows
    // from the same table.
    for (const auto& [id, row] : table.Map)
        if (std::find(m_list.begin(), m_list.end(), row) == m_list.end()) m_list.push_back(row);
}

bool CScenePrincess::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    RefreshPurchaseDot(this);
    CElement* back = FindElement("img_background");
    if (back != nullptr && m_form != nullptr && back->GetWidth() > 0.0f && back->GetHeight() > 0.0f) {
        const float sw = m_form->GetWidth();
        const float sh = m_form->GetHeight();
        // Scales the picture to cover the form, keeping its proportions. A 1000 x 500 picture on a
        // 1200 x 800 form has the wider ratio (2 against 1.5), so the height decides: 800 / 500 =
        // 1.6 gives 1600 x 800, and the sides overhang.
        const float s = sw / sh >= back->GetWidth() / back->GetHeight() ? sw / back->GetWidth() : sh / back->GetHeight();
        back->SetWidth(back->GetWidth() * s);
        back->SetHeight(back->GetHeight() * s);
        if (CElement* chime = FindElement("anim_windchime")) {
            // The chime's margins grow by the same factor, so that it keeps its place relative to
            // the picture.
            SGuiEdges margin = chime->GetMarginRect();
            margin.left *= s;
            margin.top *= s;
            margin.right *= s;
            margin.bottom *= s;
            chime->SetMargin(margin);
        }
    }
    SetVisibleOf(m_form, "group_dropdown", false);
    if (m_list.empty()) {
        SetVisibleOf(m_form, "group_info", false);
        SetVisibleOf(m_form, "lbl_dropdown_current", false);
        return true;
    }
    FillList();
    // Obtained princesses come first in m_list, so the front entry is an obtained one if there is
    // any. Otherwise Select leaves m_selected null.
    Select(m_list.front());
    // No princess won yet: only the list (with its locks) shows, no empty panel.
    SetVisibleOf(m_form, "group_info", m_selected != nullptr);
    if (m_form != nullptr) m_form->DoLayout();
    return true;
}

bool CScenePrincess::OnBack(CKernel* kernel) {
    // A call without a kernel falls back to the scene's own.
    if (auto* guide = dynamic_cast<CGuideSystem*>((kernel != nullptr ? kernel : m_kernel)->GetGuideSystem()))
        guide->ClearGuide();
    if (ISceneManager* manager = GetSceneManager()) manager->ChangeScene("SceneEmpireCastle", CVarSet(), 0);
    return true;
}

// ---- List and panel ----

const SGeneralSetting* CScenePrincess::GeneralOf(const SPrincessSetting* princess) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    return princess != nullptr && data != nullptr ? FindRow(GetDataTable<SGeneralTable>(*data).Map, princess->GeneralId)
                                                  : nullptr;
}

bool CScenePrincess::AtTopTitle(const SPrincessSetting* princess) const {
    const CBankGeneralInfo* owned = princess != nullptr ? OwnedGeneral(m_kernel, princess->GeneralId) : nullptr;
    const CDataSystem* data = m_kernel->GetDataSystem();
    if (owned == nullptr || data == nullptr) return false;
    // The top level is read from the title table and not fixed in code. With levels 1 to 5 a
    // general of title level 5 is at the top. An empty table leaves top at 0 and the answer is
    // false.
    int top = 0;
    for (const auto& [id, row] : GetDataTable<SGeneralTitleTable>(*data).Map) top = std::max(top, row->Level);
    return top > 0 && owned->GetTitleLevel() >= top;
}

void CScenePrincess::FillList() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_princess"));
    if (list == nullptr || m_empire == nullptr) return;
    list->SetItemCount(static_cast<int>(m_list.size()), true);
    for (size_t i = 0; i < m_list.size(); ++i) {
        CElement* entry = list->GetItem(static_cast<int>(i));
        const SPrincessSetting* row = m_list[i];
        const auto record = m_empire->GetPrincesses().find(row->Id);
        // A record can exist before the princess is obtained, as it also holds the task progress,
        // so finding one is not enough.
        const bool obtained = record != m_empire->GetPrincesses().end() && record->second.purchased();
        const SGeneralSetting* general = GeneralOf(row);
        const std::string name = general != nullptr ? Localise(m_kernel, general->Text) : std::string();
        if (CElement* button = FindChild(entry, "btn_princess_item")) {
            button->SetTag(static_cast<int>(i));
            // A locked entry cannot be tapped, which keeps the handler from passing Select a
            // princess it would turn into no selection.
            button->SetEnable(obtained);
        }
        SetVisibleOf(entry, "img_lock", !obtained);
        // Locked entries show their progress after the name: task index 2 of 5 tasks reads
        // "(2/5)". Without a record the index is 0.
        const int index = record != m_empire->GetPrincesses().end() ? record->second.taskindex() : 0;
        SetRawText(FindChild(entry, "lbl_name"),
                   obtained ? name : Format("%s(%d/%d)", name.c_str(), index, static_cast<int>(row->Tasks.size())));
    }
}

void CScenePrincess::Select(const SPrincessSetting* princess) {
    const auto record = princess != nullptr && m_empire != nullptr ? m_empire->GetPrincesses().find(princess->Id)
                                                                   : m_empire->GetPrincesses().end();
    // Just an obtained princess can be the selection; another one clears it. FillInfo relies on
    // this when it reads the record.
    const SPrincessSetting* next =
        record != m_empire->GetPrincesses().end() && record->second.purchased() ? princess : nullptr;
    // Choosing the current princess again returns here, so the panel does not fade for nothing.
    if (next == m_selected) return;
    const bool shown = m_selected != nullptr;
    m_selected = next;
    if (m_selected != nullptr) SetVisibleOf(m_form, "group_info", true);
    SetVisibleOf(m_form, "lbl_dropdown_current", m_selected != nullptr);
    m_fillPending = m_selected != nullptr;
    m_fadeTime = 0.0f;
    // A panel already on show fades out with its old contents, and OnUpdate fills in the new ones
    // at the end. With nothing on show the panel is filled at once and starts from alpha 0. A new
    // choice during the fade-out restarts it, and the latest selection is the one filled in.
    if (shown) {
        m_fade = kFadeOut;
    } else if (m_fillPending) {
        FillInfo();
        m_fillPending = false;
        m_fade = kFadeIn;
        SetPanelAlpha(0.0f);
    }
}

void CScenePrincess::SetPanelAlpha(float alpha) {
    for (const char* name : {"group_info", "img_portrait"})
        if (CElement* element = FindElement(name)) element->SetAlpha(alpha);
}

void CScenePrincess::FillInfo() {
    const SGeneralSetting* general = GeneralOf(m_selected);
    if (general == nullptr || m_empire == nullptr) return;
    ShowGeneralBodyImage(m_kernel, FindElement("img_portrait"), general, nullptr);
    SetTextKey(FindElement("lbl_dropdown_current"), general->Text);
    // at() throws for a missing id; Select has already found this record before making the
    // princess the selection.
    const auto& record = m_empire->GetPrincesses().at(m_selected->Id);
    SetRawText(FindElement("lbl_favor"), Format("%d/%d", record.favor(), m_empire->GetPrincessFavorMax(m_selected->Id)));
    // A general that is its own base, or has base 0, is described by its text key. One with
    // another base is treated as a skin and described by its id.
    SetRawText(FindElement("lbl_intro"),
               general->Id == general->BaseId || general->BaseId == 0
                   ? Localise(m_kernel, "general_desc_" + general->Text)
                   : Localise(m_kernel, Format("general_desc_skin_%d", general->Id)));
    SetImageOf(m_form, "img_handfan", AtTopTitle(m_selected) ? "ui_ico_handfan2.png" : "ui_ico_handfan.png");
    // Sets the dial and bar without movement or sound, and also stops an animation still running
    // for the princess shown before.
    UpdateFavor(m_selected->Id, true);
}

void CScenePrincess::UpdateFavor(int princessId, bool atOnce) {
    if (m_selected == nullptr || m_selected->Id != princessId || m_empire == nullptr) return;
    const auto record = m_empire->GetPrincesses().find(princessId);
    if (record == m_empire->GetPrincesses().end() || !record->second.purchased()) return;
    const int favor = record->second.favor();
    const int need = m_empire->GetPrincessFavorMax(princessId);
    // Favor 30 of 40 gives 0.75. Favor above the maximum is held at 1, and a maximum of 0 gives 0
    // instead of a division by zero.
    const float share = need > 0 ? std::clamp(static_cast<float>(favor) / static_cast<float>(need), 0.0f, 1.0f) : 0.0f;
    // Ending a running animation also ends OnUpdate's chance to enable the button again, so it is
    // enabled here first. The animated branch disables it once more.
    if (CElement* present = FindElement("btn_present")) present->SetEnable(true);
    CElement* dial = FindElement("group_anim");
    auto* progress = dynamic_cast<CProgressBar*>(FindElement("progress_favor"));
    m_favorRunning = false;
    if (atOnce) {
        if (dial != nullptr) dial->SetRotation(DialAngle(share) * kDegrees);
        // The value set at once is cut to a whole number: favor 1 of 3 on a bar of 100 gives 33.
        if (progress != nullptr) progress->SetValue(static_cast<float>(static_cast<int>(share * progress->GetMax())));
    } else {
        if (CElement* present = FindElement("btn_present")) present->SetEnable(false);
        m_favorRunning = true;
        m_favorTime = 0.0f;
        // The movement starts from where the dial and bar stand now, so a change that arrives
        // during an animation goes on without a jump.
        m_angleFrom = dial != nullptr ? dial->GetRotation() / kDegrees : DialAngle(0.0f);
        m_angleTo = DialAngle(share);
        m_valueFrom = progress != nullptr ? progress->GetValue() : 0.0f;
        m_valueTo = progress != nullptr ? share * progress->GetMax() : 0.0f;
        // The dial is visible for the length of the movement; OnUpdate hides it when it arrives.
        if (dial != nullptr) dial->SetVisible(true);
        if (m_kernel != nullptr) m_kernel->PlaySound("sfx_occupy.wav");
    }
    SetRawText(FindElement("lbl_favor"), Format("%d/%d", favor, need));
}

void CScenePrincess::ShowReward(const SBag& bag) {
    if (m_selected == nullptr || m_empire == nullptr) return;
    const auto record = m_empire->GetPrincesses().find(m_selected->Id);
    if (record == m_empire->GetPrincesses().end() || !record->second.purchased()) return;
    SetVisibleOf(m_form, "anim_full", true);
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ShowBagReward(bag);
    // Shows the favor as it stands after the reset without a backward sweep, and ends an animation
    // that a favor change may have started.
    UpdateFavor(m_selected->Id, true);
}

void CScenePrincess::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_fade != kFadeNone) {
        m_fadeTime += dt;
        // The time is capped at 1, so a long frame ends the fade exactly and does not overshoot.
        const float t = std::min(m_fadeTime / kFadeTime, 1.0f);
        if (m_fade == kFadeOut) {
            // Cubic ease-out down to nothing.
            const float u = 1.0f - t;
            // Halfway through, at t = 0.5, the alpha is already down to 0.125.
            SetPanelAlpha(u * u * u);
            if (t >= 1.0f) {
                m_fadeTime = 0.0f;
                m_fade = m_fillPending ? kFadeIn : kFadeNone;
                // The contents are exchanged while the alpha is 0, so the change is not seen. The
                // fade-in begins with the next update, from time 0. Without a pending fill the
                // panel stays faded out.
                if (m_fillPending) FillInfo();
                m_fillPending = false;
            }
        } else {
            // Cubic ease-in up to whole.
            SetPanelAlpha(t * t * t);
            if (t >= 1.0f) m_fade = kFadeNone;
        }
    }
    if (m_favorRunning) {
        m_favorTime += dt;
        // t stays at 1 through the pause after the movement, so the dial and bar hold their end
        // values until the run is closed.
        const float t = std::min(m_favorTime / kFavorTime, 1.0f);
        if (CElement* dial = FindElement("group_anim")) {
            dial->SetRotation((m_angleFrom + (m_angleTo - m_angleFrom) * t) * kDegrees);
            if (t >= 1.0f) dial->SetVisible(false);
        }
        if (auto* progress = dynamic_cast<CProgressBar*>(FindElement("progress_favor")))
            progress->SetValue(m_valueFrom + (m_valueTo - m_valueFrom) * t);
        // The gift button comes back kPresentPause after the movement ends, not at the moment it
        // ends.
        if (m_favorTime >= kFavorTime + kPresentPause) {
            m_favorRunning = false;
            if (CElement* present = FindElement("btn_present")) present->SetEnable(true);
        }
    }
}

// ---- Gifts ----

void CScenePrincess::OpenGift() {
    // Reached from Present and from the answer of the message box. The selection is tested again,
    // because it is read anew when the answer arrives.
    ISceneManager* manager = GetSceneManager();
    if (manager == nullptr || m_selected == nullptr) return;
    CVarSet arguments;
    CVarSet::AddPointer(arguments, const_cast<SPrincessSetting*>(m_selected));
    manager->OpenScene("SceneGift", arguments);
}

void CScenePrincess::Present() {
    if (m_selected == nullptr) return;
    // At the top title the player is asked first, and the gift scene opens only from the OK
    // handler registered in Init.
    if (AtTopTitle(m_selected)) {
        const SGeneralSetting* general = GeneralOf(m_selected);
        CVarSet name;
        CVarSet::AddString(name, general != nullptr ? Localise(m_kernel, general->Text).c_str() : "");
        // The id has to be stored before the answer comes, as the OK handler compares it with
        // kTopTitleBox.
        m_kernel->GetSettings().SetInt("MsgBoxId", kTopTitleBox);
        ShowMessageBoxText(this, kTopTitleBox, "remind",
                           FormatWithArgs(Localise(m_kernel, "princess_reached_max_title").c_str(), name), false, true);
        return;
    }
    OpenGift();
}
