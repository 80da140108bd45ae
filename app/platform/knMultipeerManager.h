#pragma once

#include <set>
#include <string>
#include <vector>

class knMainQueue;
class knNotificationCenter;
class knSessionDelegate;

// Nearby play. Linux has no nearby transport: a host's session is set up but
// never advertised, a guest's browser never finds a host, and no invitation
// ever arrives, so no peer connects. The session numbers, the display name
// and the life-cycle rules work as on a device. Events reach the listener
// through the main queue.
class knMultipeerManager {
    std::vector<std::string> m_peerList;
    std::set<std::string> m_connectingPeerList;
    bool m_isPickerMode = false;
    bool m_isServer = false;
    int m_stageId = 0;
    knSessionDelegate* m_sessionDelegate = nullptr;
    // The session of the last set-up, by its local display name ("" = none).
    std::string m_sessionName;
    bool m_sessionConnected = false;
    bool m_browsing = false;
    knMainQueue& m_queue;
    knNotificationCenter& m_notifications;

    void WillResignActive();
    void DidBecomeActive();
    void PostPeersChanged();

public:
    static constexpr const char* kServiceType = "korvanixqx6";
    static constexpr const char* kSessionIndexKey = "seesion_idx";

    knMultipeerManager(knMainQueue& queue, knNotificationCenter& notifications);
    ~knMultipeerManager();
    knMultipeerManager(const knMultipeerManager&) = delete;
    knMultipeerManager& operator=(const knMultipeerManager&) = delete;

    void SetSessionDelegate(knSessionDelegate* listener) { m_sessionDelegate = listener; }

    void SetupSession(bool host, int stageId);
    // Guests only: invites the first found host of that name.
    void Connect(const std::string& displayName);
    void SendPacket(const void* data, int length, const std::string& peer);
    void SendPacketToAllPeers(const void* data, int length);
    void DisconnectCurrentCall();
    void DisconnectPeer() {}
    void DestroySession();
    void StartPicker() { m_isPickerMode = true; }
    static std::string DisplayNameForPeer(const std::string& peer) { return peer; }
    static const char* StringForPeerConnectionState(int state);

    // The next session number, 1 to 99, kept in the user defaults.
    static int AdvanceSessionNumber();
    // Forgets the process's copy (tests).
    static void ResetSessionNumberCopy();
    // "%d,%d.%d:%s": vendor hash, session number, stage id, device name.
    static std::string MakeDisplayName(int sessionNumber, int stageId);

    const std::vector<std::string>& GetPeerList() const { return m_peerList; }
    const std::string& GetSessionName() const { return m_sessionName; }
    bool IsServer() const { return m_isServer; }
    bool IsBrowsing() const { return m_browsing; }
    bool IsSessionConnected() const { return m_sessionConnected; }
};
