/*
 * Fills a list with the contact channels for the current language and opens the one that is
 * tapped. The row's id ties the parts together: OnEntry copies it into the tag of the row's
 * button, the click handler passes that tag to OpenChannel, and OpenChannel looks it up among the
 * actions. A row with a new id therefore needs an action with the same id, or its tap has no
 * effect.
 */
#include "front/CSceneContact.h"

#include <functional>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "dialogs/CSceneMessageBox.h"
#include "front/CSceneWeChat.h"
#include "front/FrontTools.h"
#include "input/knSystemLinks.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using namespace FrontEnd;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

const SContactRow kChinaRows[] = {
    {0, "icon_qq.png", "qq"},           {1, "icon_weibo.png", "weibo"}, {2, "icon_wechat.png", "wechat_pa"},
    {6, "icon_website.png", "website"}, {7, "icon_forum.png", "forum"}, {9, "icon_feedback.png", "feedback"},
};

const SContactRow kOtherRows[] = {
    {3, "icon_facebook.png", "facebook"}, {6, "icon_website.png", "website"},
    {7, "icon_forum.png", "forum"},       {8, "icon_discord.png", "discord"},
    {9, "icon_feedback.png", "feedback"},
};

std::string Language(CKernel* kernel) {
    return kernel != nullptr ? kernel->GetSettings().GetString("Language") : "";
}

void OpenQq(CSceneBase* scene) {
    const std::string link = QqChatLink();
    // Only the chat program opens its own links; without it the player is told to install it.
    if (!CanOpenURL(link.c_str()) || !GetPlatform().canOpenChat || !GetPlatform().canOpenChat(link)) {
        ShowMessageBox(scene, 0, "remind", "install_qq", true, true);
        return;
    }
    OpenURL(link.c_str());
}

struct SChannelAction {
    int id;
    std::function<void(CSceneBase* scene)> run;
};

const SChannelAction kActions[] = {
    {0, &OpenQq},
    {1, [](CSceneBase*) { OpenURL(GetLinks().weibo.c_str()); }},
    {2,
     [](CSceneBase* scene) {
         if (ISceneManager* manager = scene->GetSceneManager())
             manager->OpenScene(CSceneWeChat::kName, CVarSet());
     }},
    {3, [](CSceneBase*) { OpenURL(GetLinks().facebook.c_str()); }},
    {6, [](CSceneBase*) { OpenURL(GetLinks().webSite.c_str()); }},
    {7,
     [](CSceneBase*) {
         // Id 7 stands in both row tables, so the action itself picks the link, by the language at
         // the time of the tap.
         CKernel* kernel = CKernel::PeekInstance();
         OpenURL((Language(kernel) == "cn" ? GetLinks().chinaForum : GetLinks().forum).c_str());
     }},
    {8, [](CSceneBase*) { OpenURL(GetLinks().discord.c_str()); }},
    {9, [](CSceneBase*) { OpenURL(GetLinks().supportMail.c_str()); }},
};

}  // namespace

// The span points into tables of static storage, so callers may keep it without copying the rows.
std::span<const SContactRow> CSceneContact::RowsFor(const std::string& language) {
    if (language == "cn") return kChinaRows;
    return kOtherRows;
}

void CSceneContact::OpenChannel(CSceneBase* scene, int id) {
    for (const SChannelAction& action : kActions) {
        if (action.id == id) {
            action.run(scene);
            return;
        }
    }
}

bool CSceneContact::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_contact", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) OpenChannel(scene, sender->GetTag());
    });
    return true;
}

bool CSceneContact::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneContact::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_contact", true)) return false;
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_contacts"));
    if (list == nullptr) return true;
    // Emptying the list first keeps a repeated entry from appending the rows below the old ones.
    list->SetItemCount(0, true);
    for (const SContactRow& row : RowsFor(Language(m_kernel))) {
        CElement* item = list->AddItems(1);
        if (item == nullptr) continue;
        // The tag goes on the button and not on the row, because the button is the sender the
        // click handler reads.
        if (CElement* button = item->FindElement("btn_contact")) button->SetTag(row.id);
        PublicMethod::SetTextKey(item->FindElement("lbl_contact"), row.label);
        PublicMethod::SetImageOf(item, "img_contact", row.icon);
    }
    return true;
}

void CSceneContact::OnExit() { UnloadForm(); }
