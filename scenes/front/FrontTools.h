#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "CKernel.h"
#include "util/CVarSet.h"

class CElement;
class CSceneBase;

// What the front-end screens share: the platform services the program
// installs, the maker's links, the clock they count server days by, the quit
// path and the small lookups of entities and elements.
namespace FrontEnd {

// The platform's answers; unset ones do nothing (copy keeps no text, no
// review is asked for, no leaderboard shows).
struct SPlatform {
    std::function<void(const std::string& text)> copyText;
    std::function<void()> requestReview;
    std::function<void(const std::string& identifier)> showLeaderboard;
    // Whether a program is there to open a chat link (none on a desktop).
    std::function<bool(const std::string& link)> canOpenChat;
};
void SetPlatform(SPlatform platform);
const SPlatform& GetPlatform();

// The maker's addresses. Every one is a setting of the deployment; the
// defaults name the game's own site.
struct SLinks {
    std::string webSite = "https://marchfield.example/";
    std::string manualPath = "/Manual/hb/?fwg=";
    std::string manualParameter = "linux";
    std::string agreementSite = "https://marchfield.example";
    std::string qqAccount = "800000000";
    std::string weibo = "https://weibo.com/marchfield";
    std::string facebook = "https://www.facebook.com/marchfield";
    std::string chinaForum = "https://tieba.baidu.com/f?kw=marchfield";
    std::string forum = "https://forum.marchfield.example/";
    std::string discord = "https://discord.gg/marchfield";
    std::string supportMail = "mailto:support@marchfield.example";
};
void SetLinks(SLinks links);
const SLinks& GetLinks();
// The agreement's two pages on the agreement site.
std::string UserAgreementLink();
std::string PrivacyPolicyLink();
// The manual: site, language, path and parameter, joined.
std::string ManualLink(const std::string& language);
// The QQ chat link of the customer-service account.
std::string QqChatLink();

// Seconds of the server-corrected clock (the kernel's current time).
int64_t ServerNow(CKernel* kernel);
// The server day of a time: seconds / 86400.
inline int64_t ServerDay(int64_t seconds) { return seconds / 86400; }

// Marks the kernel as quitting and runs its background step, which saves;
// the host then leaves its frame loop and the process ends.
void QuitGame(CKernel* kernel);

// The entity of that name as T; null without the kernel or the entity.
template <class T>
T* EntityOf(CKernel* kernel, const char* name) {
    return kernel != nullptr ? dynamic_cast<T*>(kernel->GetEntity(name)) : nullptr;
}

// Whether the first running activity with a code 100..499 still has a step
// to take today; false before the server time is known.
bool IsActivityRedDot(CKernel* kernel);

// The analytics scene event (type, name, id); nothing without the system.
void PostSceneAction(CKernel* kernel, int type, const std::string& name, int id);

// Clears the tutorial guidance, then changes to the screen.
void ChangeTo(CSceneBase* scene, const std::string& name, const IVarSet& arguments, int mode);
inline void ChangeTo(CSceneBase* scene, const std::string& name, int mode) {
    ChangeTo(scene, name, CVarSet(), mode);
}

}  // namespace FrontEnd
