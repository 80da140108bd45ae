#pragma once

// The game's side of nearby play. Peer names are the peers' display names,
// valid for the call.
class knSessionDelegate {
public:
    // A session was set up, a host was found or lost.
    virtual void OnPeersChanged() = 0;
    // A guest asks to join this host; true accepts.
    virtual bool OnInvitation(const char* peer) = 0;
    virtual void OnConnectFailed(const char* peer) = 0;
    virtual void OnPeerConnected(const char* peer) = 0;
    virtual void OnPeerDisconnected(const char* peer) = 0;
    virtual void OnPacket(const void* data, int length, const char* peer) = 0;
    // The application left the foreground or is ending.
    virtual void OnSessionEnded() = 0;

protected:
    ~knSessionDelegate() = default;
};
