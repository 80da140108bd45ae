#pragma once

#include <functional>

class CKernel;

namespace FrontEnd {

// Told (enabled activities with a code below 500, the reply's minimum
// version) on success, (-1, 0) when the request failed.
using ActivityReply = std::function<void(int count, int minimumVersion)>;

// Asks the server for the enabled activities (GetEnabledActivities, no
// body). A reply with code OK marks each listed activity with its window and
// steps in the entity "Activity"; either way the callback is told and
// "SceneEvent_Activity" is raised. False when nothing was queued (the
// callback has then heard of the failure).
bool UpdateActivitiesFromServer(CKernel* kernel, ActivityReply callback, bool silent);

}  // namespace FrontEnd
