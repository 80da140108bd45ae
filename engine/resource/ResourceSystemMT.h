#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "resource/CRingBufferBase.h"
#include "resource/ISystemBase.h"

// Asynchronous loading off the main thread.
//
// The main thread asks for a resource by name for an owner; one request per
// name is kept however many owners wait. Requests travel to the kernel's
// worker thread through the command ring; the worker loads them and posts one
// completion record each into the completion ring, which the main thread
// drains every frame to call the waiting owners. There is no lock: each ring
// has one writer and one reader, and the request map belongs to the main
// thread alone.

inline constexpr uint32_t kResourceRingSize = 1048576;
using ResourceRing = CRingBufferBase<kResourceRingSize>;

class vResourceInfo;
struct WaitingLoadInfo;

// The head of every completion record, built in the completion ring by a
// worker function. Record classes derive from it, set their own size and add
// a trivially copyable payload; the ring never runs a destructor.
struct vMTLoadOK {
    enum : uint32_t { kCancelled = 1, kLoaded = 2 };

    uint32_t type = kLoaded;
    vResourceInfo* request = nullptr;
    // Size of the whole record in bytes; the reader advances by it.
    uint32_t size = sizeof(vMTLoadOK);

    vMTLoadOK() = default;
    vMTLoadOK(uint32_t recordType, vResourceInfo* forRequest) : type(recordType), request(forRequest) {}
};

// Called for each waiting owner: (owner, request id, name, result, immediate).
// immediate is true only for a result handed out at once from a cache.
using ResourceCallback = std::function<void(void* owner, const int& requestId, const std::string& name,
                                            void* result, const bool& immediate)>;
using ResourceCreator = std::function<vResourceInfo*(const int& requestId)>;
// Runs on the worker thread: loads the request and pushes exactly one completion.
using ResourceWorker = std::function<void(vResourceInfo* request, ResourceRing* completions)>;
// Main thread: hands a loaded record to the owners (null when every owner left).
using ResourceDispatch = std::function<void(vMTLoadOK* record, WaitingLoadInfo* waiting)>;
// Main thread: frees what a loaded record still holds.
using ResourceRelease = std::function<void(vMTLoadOK* record)>;

// A load request. Classes of particular loaders derive from it.
class vResourceInfo {
public:
    static constexpr int kNameSize = 260;

    int m_requestId = -1;
    char m_name[kNameSize] = {};
    ResourceRelease m_release;
    ResourceWorker m_worker;
    ResourceDispatch m_dispatch;

    vResourceInfo() = default;
    virtual ~vResourceInfo() = default;
    vResourceInfo(const vResourceInfo&) = delete;
    vResourceInfo& operator=(const vResourceInfo&) = delete;
};

// The owners waiting for one request, ordered by the owner's address.
struct WaitingLoadInfo {
    vResourceInfo* request = nullptr;
    std::map<void*, ResourceCallback> owners;

    // Calls every owner that still has a callback, in ascending address order.
    // Owners removed by an earlier callback are skipped.
    void CallOwners(void* result, bool immediate);
};

class ResourceSystemMT : public ISystemBase {
    // The command record of the command ring.
    struct SCommand {
        enum : uint32_t { kAdd = 0, kCancel = 1 };
        uint32_t kind = kAdd;
        vResourceInfo* request = nullptr;
    };

    std::unique_ptr<ResourceRing> m_commands{new ResourceRing()};
    std::unique_ptr<ResourceRing> m_completions{new ResourceRing()};
    // Worker thread only: received requests not yet loaded, and where each one
    // sits in that list so a cancel finds it at once.
    std::list<vResourceInfo*> m_pending;
    std::unordered_map<vResourceInfo*, std::list<vResourceInfo*>::iterator> m_pendingIndex;
    int m_nextRequestId = 1;
    // Main thread only.
    std::map<std::string, std::unique_ptr<WaitingLoadInfo>> m_requests;
    // The waiter lists whose callbacks are running now: an owner removed
    // meanwhile loses its callback there too.
    std::vector<WaitingLoadInfo*> m_dispatching;

    void PushCommand(uint32_t kind, vResourceInfo* request);
    // Reads every completion; deliver = false only releases (shutdown).
    void DrainCompletions(bool deliver);
    void HandleCompletion(vMTLoadOK* record, bool deliver);
    void Dispatch(vMTLoadOK* record);
    // Worker side of a command; deleteCancelled frees a cancelled pending
    // request at once instead of acknowledging it (shutdown).
    void RunCommand(const SCommand& command, bool deleteCancelled);
    void DrainCommands(bool deleteCancelled);
    void ForgetOwner(WaitingLoadInfo& waiting, void* owner);
    void Clear();

public:
    static constexpr int kMaxLoadsPerStep = 100;

    ResourceSystemMT() = default;
    ~ResourceSystemMT() override;
    ResourceSystemMT(const ResourceSystemMT&) = delete;
    ResourceSystemMT& operator=(const ResourceSystemMT&) = delete;

    // The process-wide loader, made on first use; null after Shutdown until Reopen.
    static ResourceSystemMT* GetInstance();
    // The process-wide loader if it exists; never makes one.
    static ResourceSystemMT* PeekInstance();
    // Clears and destroys the process-wide loader. The worker thread must have
    // stopped.
    static void Shutdown();
    // After a Shutdown, lets the next GetInstance make a new loader: a kernel
    // started again in the same process loads as the first one did.
    static void Reopen();

    // Asks for a resource; returns the request id, or -1 when the request is
    // refused (no command ring, a name of 260 bytes or more, no worker or
    // release function). A name already in flight returns its id and only
    // adds the owner (or replaces its callback).
    int AddRequest(const std::string& name, void* owner, ResourceCallback callback, ResourceCreator creator,
                   ResourceWorker worker, ResourceDispatch dispatch, ResourceRelease release);
    // AddRequest with plain functions and no owner callback.
    int AddRequestNoCallback(const std::string& name, void* owner, vResourceInfo* (*creator)(const int&),
                             void (*worker)(vResourceInfo*, ResourceRing*),
                             void (*dispatch)(vMTLoadOK*, WaitingLoadInfo*), void (*release)(vMTLoadOK*));
    // Removes the owner from every request; a request left without owners is
    // cancelled.
    void RemoveOwner(void* owner);
    void RemoveOwner(void* owner, const std::string& name);
    // Requests still waiting for delivery (the loading screens poll this).
    int GetRequestCount() const { return static_cast<int>(m_requests.size()); }

    // Main thread: delivers every available completion.
    void Update(float dt) override;
    void UpdateWhileStopping() override;
    // Main thread: delivers completions until no request waits (true) or the
    // milliseconds run out (false). Headless runs step frames faster than
    // the worker loads; they wait here so that a frame shows what it asked for.
    bool WaitForRequests(int milliseconds);
    // Worker thread: takes the commands and performs up to 100 loads.
    void UpdateMT(float dt) override;
};
