/*
 * Holds the platform services and links in one place for the front-end screens and wraps small
 * kernel tasks for them. The two settings objects are function-local statics, built on first use
 * and replaced as a whole by their setters; the getters return references to them, so a later set
 * is seen through a reference already held. The kernel helpers accept a null kernel.
 */
#include "front/FrontTools.h"

#include <utility>
#include <vector>

#include "CSceneBase.h"
#include "CUserActionSystem.h"
#include "anim/CGuideSystem.h"
#include "ports/IActivities.h"
#include "ports/ISceneManager.h"

namespace FrontEnd {

namespace {

constexpr int kFirstDailyActivity = 100;
constexpr int kLastDailyActivity = 499;
constexpr int64_t kDaySeconds = 86400;

SPlatform& Platform() {
    static SPlatform platform;
    return platform;
}

SLinks& Links() {
    static SLinks links;
    return links;
}

}  // namespace

void SetPlatform(SPlatform platform) { Platform() = std::move(platform); }

const SPlatform& GetPlatform() { return Platform(); }

void SetLinks(SLinks links) { Links() = std::move(links); }

const SLinks& GetLinks() { return Links(); }

std::string UserAgreementLink() {
    return Links().agreementSite + "/en/Agreement/User/?game=hb&store=official";
}

std::string PrivacyPolicyLink() {
    return Links().agreementSite + "/cn/Agreement/Privacy/?game=vesk&store=official";
}

std::string ManualLink(const std::string& language) {
    std::string site = Links().webSite;
    // The site ends in "/" and the language follows it.
    if (!site.empty() && site.back() != '/') site += '/';
    // The manual path begins with its own slash, so none is added after the language.
    return site + language + Links().manualPath + Links().manualParameter;
}

std::string QqChatLink() {
    return "mqq://im/chat?chat_type=wpa&uin=" + Links().qqAccount + "&version=1&src_type=web";
}

int64_t ServerNow(CKernel* kernel) {
    return kernel != nullptr ? static_cast<int64_t>(kernel->GetCurrentTime()) : 0;
}

void QuitGame(CKernel* kernel) {
    if (kernel == nullptr) return;
    // The mark is set first, so the background step already runs on a kernel that is quitting.
    kernel->MarkQuitting();
    kernel->EnterBackground();
}

bool IsActivityRedDot(CKernel* kernel) {
    if (kernel == nullptr || !kernel->IsSynchronised()) return false;
    const auto* activities = EntityOf<IActivities>(kernel, "Activity");
    if (activities == nullptr) return false;
    std::vector<IActivities::SRecord> running;
    activities->CollectActivities(kFirstDailyActivity, kLastDailyActivity, running);
    const int64_t now = ServerNow(kernel);
    for (const IActivities::SRecord& record : running) {
        // Both ends count as running: a record that starts or ends exactly now is accepted.
        if (record.startTime > now || now > record.endTime) continue;
        // Rounds down to the start of the day: 200000 / 86400 is 2, so today is 172800. A last
        // take at 172800 or later means today's step is done.
        const int64_t today = now / kDaySeconds * kDaySeconds;
        // Returns for the first running record whatever the answer; later ones are not looked at.
        return today > record.lastTake && record.stepIndex >= 0 && record.stepIndex < record.stepCount;
    }
    return false;
}

void PostSceneAction(CKernel* kernel, int type, const std::string& name, int id) {
    auto* actions =
        dynamic_cast<CUserActionSystem*>(kernel != nullptr ? kernel->GetSystem("UserActionSystem") : nullptr);
    if (actions != nullptr) actions->PostSceneAction(type, name, id);
}

void ChangeTo(CSceneBase* scene, const std::string& name, const IVarSet& arguments, int mode) {
    if (scene == nullptr) return;
    CKernel* kernel = CKernel::PeekInstance();
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr)) {
        guide->ClearGuide();
    }
    ISceneManager* manager = scene->GetSceneManager();
    if (manager != nullptr) manager->ChangeScene(name, arguments, mode);
}

}  // namespace FrontEnd
