/*
 * Requests the enabled activities and turns the reply into a count and a minimum version for the
 * callback. The parsing happens later, when the reply handler runs, and the scene event follows
 * the callback. A count of -1 means failure, which keeps it apart from a successful reply with no
 * activities.
 */
#include "front/ActivityRefresh.h"

#include <string>
#include <utility>

#include "CKernel.h"
#include "PayCenter.pb.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "daily/CEntityActivity.h"

namespace FrontEnd {

namespace {

constexpr int kCodeOk = 1;
constexpr int kFirstSilentCode = 500;

// The count of the reply, or -1 when it is no successful reply. The entity
// takes the windows and steps and keeps the player's progress in each.
int TakeReply(CKernel* kernel, const std::string& body, int& minimumVersion) {
    PayCenter::GetEnabledActivitiesRtArgs reply;
    if (!reply.ParseFromString(body)) {
        KN_LOG_WARNING("Activity: the enabled activities reply does not parse");
        return -1;
    }
    if (reply.code() != kCodeOk) return -1;
    auto* entity =
        dynamic_cast<CEntityActivity*>(kernel != nullptr ? kernel->GetEntity("Activity") : nullptr);
    // The entity parses the raw body itself and supplies both results. Without it the count is
    // made here: code 499 counts, 500 does not.
    if (entity != nullptr) return entity->ApplyServerReply(body, &minimumVersion);
    minimumVersion = reply.minimumversion();
    int count = 0;
    for (const PayCenter::ActivityArgs& activity : reply.activities()) {
        if (activity.code() < kFirstSilentCode) ++count;
    }
    return count;
}

}  // namespace

bool UpdateActivitiesFromServer(CKernel* kernel, ActivityReply callback, bool silent) {
    if (kernel == nullptr) {
        if (callback) callback(-1, 0);
        return false;
    }
    // The callback is moved into the handler, so it must not be used after this line. Command 0 is
    // treated as a failed request.
    auto done = [kernel, callback = std::move(callback)](int command, const std::string& body) {
        int minimumVersion = 0;
        const int count = command == 0 ? -1 : TakeReply(kernel, body, minimumVersion);
        if (callback) callback(count, count < 0 ? 0 : minimumVersion);
        RaiseSceneEvent("SceneEvent_Activity", nullptr);
    };
    return kernel->SendRequest(PayCenter::GetEnabledActivities, nullptr, nullptr, silent, std::move(done));
}

}  // namespace FrontEnd
