/*
 * Keeps the state of a nearby session and reports its changes to the listener through the main
 * queue. SetupSession takes a new session number, builds the display name and remembers the role
 * and stage. When the application resigns or terminates the session is torn down, and when it
 * becomes active again the remembered role and stage set up a new one.
 */
#include "platform/knMultipeerManager.h"

#include <cstdio>

#include "base/knLog.h"
#include "platform/knDeviceIdentity.h"
#include "platform/knDeviceInfo.h"
#include "platform/knMainQueue.h"
#include "platform/knNotificationCenter.h"
#include "platform/knSessionDelegate.h"
#include "platform/knUserDefaults.h"

namespace {

// The process's copy of the session number; the stored value is read only while it is 0.
int g_sessionNumber = 0;

constexpr const char* kPeerStates[] = {"Not Connected", "Connecting", "Connected"};

}  // namespace

knMultipeerManager::knMultipeerManager(knMainQueue& queue, knNotificationCenter& notifications)
    : m_queue(queue), m_notifications(notifications) {
    // Termination is handled like resigning. All three observations carry this as owner, so the
    // destructor can remove them with one call.
    m_notifications.AddObserver(kAppWillTerminateNotification, this, [this] { WillResignActive(); });
    m_notifications.AddObserver(kAppWillResignActiveNotification, this, [this] { WillResignActive(); });
    m_notifications.AddObserver(kAppDidBecomeActiveNotification, this, [this] { DidBecomeActive(); });
}

// The handlers capture this, so they must be gone before the object is.
knMultipeerManager::~knMultipeerManager() { m_notifications.RemoveObserver(this); }

// The number is stored at each call, so the count carries on in the next run. For example 41 gives
// 42, 99 gives 1, and a missing value reads as 0 and gives 1.
int knMultipeerManager::AdvanceSessionNumber() {
    knUserDefaults& defaults = knUserDefaults::GetInstance();
    if (g_sessionNumber == 0) g_sessionNumber = defaults.GetInteger(kSessionIndexKey);
    // 1 to 99, then 1 again (a damaged stored value starts over too).
    g_sessionNumber = g_sessionNumber >= 1 && g_sessionNumber < 99 ? g_sessionNumber + 1 : 1;
    defaults.SetInteger(kSessionIndexKey, g_sessionNumber);
    return g_sessionNumber;
}

void knMultipeerManager::ResetSessionNumberCopy() { g_sessionNumber = 0; }

std::string knMultipeerManager::MakeDisplayName(int sessionNumber, int stageId) {
    char text[256];
    // snprintf cuts the text to 255 characters and terminates it, so a very long device name loses
    // its end. Hash 7, session 12, stage 3 and device "den" give "7,12.3:den".
    std::snprintf(text, sizeof(text), "%d,%d.%d:%s", static_cast<int>(GetVendorIdentifierHash()),
                  sessionNumber, stageId, GetDeviceName().c_str());
    return text;
}

const char* knMultipeerManager::StringForPeerConnectionState(int state) {
    // A state outside the table gives an empty text instead of a read past its end; 2 gives
    // "Connected".
    return state >= 0 && state < 3 ? kPeerStates[state] : "";
}

void knMultipeerManager::PostPeersChanged() {
    // The listener is looked up when the task runs, so one set or cleared after the post still
    // counts.
    m_queue.Post([this] {
        if (m_sessionDelegate != nullptr) m_sessionDelegate->OnPeersChanged();
    });
}

void knMultipeerManager::SetupSession(bool host, int stageId) {
    // Leaving picker mode lets DidBecomeActive set the session up again later.
    m_isPickerMode = false;
    m_isServer = host;
    m_stageId = stageId;
    const int number = AdvanceSessionNumber();
    m_sessionName = MakeDisplayName(number, stageId);
    m_sessionConnected = true;
    // No nearby transport here: a host is never advertised, a guest's browser finds nobody.
    m_browsing = !host;
    KN_LOG_INFO("Nearby: %s session %s set up; no nearby play on this platform", host ? "host" : "guest",
                m_sessionName.c_str());
    PostPeersChanged();
}

void knMultipeerManager::Connect(const std::string& displayName) {
    // Browsing is on only after a guest's set-up, so a host's call ends here, as does one after
    // DestroySession.
    if (!m_browsing) return;
    for (const std::string& peer : m_peerList) {
        if (peer == displayName) {
            m_connectingPeerList.insert(peer);
            return;
        }
    }
}

void knMultipeerManager::SendPacket(const void* data, int length, const std::string& /*peer*/) {
    SendPacketToAllPeers(data, length);
}

void knMultipeerManager::SendPacketToAllPeers(const void* /*data*/, int length) {
    KN_LOG_DEBUG("Nearby: %d bytes to no connected peer", length);
}

void knMultipeerManager::DisconnectCurrentCall() {
    // The peer list and the browsing flag stay as they are; DestroySession is the one that resets
    // them as well.
    m_connectingPeerList.clear();
    m_sessionConnected = false;
}

void knMultipeerManager::DestroySession() {
    DisconnectCurrentCall();
    // The session name, role and stage are kept on purpose: DidBecomeActive needs them to set the
    // session up again.
    m_browsing = false;
    m_peerList.clear();
    m_connectingPeerList.clear();
}

void knMultipeerManager::WillResignActive() {
    // The state is cleared at once, while the listener hears of it only when the queue is drained.
    DestroySession();
    m_queue.Post([this] {
        if (m_sessionDelegate != nullptr) m_sessionDelegate->OnSessionEnded();
    });
}

void knMultipeerManager::DidBecomeActive() {
    // A name that is not empty shows that SetupSession has run before. The new set-up takes the
    // next number, so the display name changes too, for example from session 12 to 13.
    if (!m_isPickerMode && !m_sessionName.empty()) SetupSession(m_isServer, m_stageId);
}
