/*
 * Runs named loads on a worker thread and delivers their results on the main thread. AddRequest
 * enters a request in m_requests and sends its pointer through the command ring; UpdateMT queues
 * it and runs its worker function, which reports through the completion ring; DrainCompletions
 * then serves the waiting owners, releases the result and deletes the request. Each ring has one
 * writer and one reader, so m_requests belongs to the main side and m_pending to the worker side.
 * Clear touches both, so the worker thread must have stopped before it runs.
 */
#include "resource/ResourceSystemMT.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>

#include "base/knLog.h"

namespace {

ResourceSystemMT* g_instance = nullptr;
bool g_shutDown = false;

// Completion records are copied out of the ring before they are handled, so
// the ring slot is free again while the owners' callbacks run (and may ask for
// more loads). Records up to this size are copied to the stack.
constexpr uint32_t kLocalRecordSize = 512;

}  // namespace

void WaitingLoadInfo::CallOwners(void* result, bool immediate) {
    const int id = request != nullptr ? request->m_requestId : -1;
    const std::string name = request != nullptr ? request->m_name : "";
    for (auto& [owner, callback] : owners) {
        if (!callback) continue;
        // A callback may remove its own owner, which clears the stored
        // function while it runs: call a copy.
        ResourceCallback call = callback;
        call(owner, id, name, result, immediate);
    }
}

ResourceSystemMT::~ResourceSystemMT() { Clear(); }

ResourceSystemMT* ResourceSystemMT::GetInstance() {
    if (g_instance == nullptr && !g_shutDown) g_instance = new ResourceSystemMT();
    return g_instance;
}

ResourceSystemMT* ResourceSystemMT::PeekInstance() { return g_instance; }

void ResourceSystemMT::Shutdown() {
    ResourceSystemMT* instance = g_instance;
    // Cleared before the delete, so owners destroyed while results are released find no instance
    // through PeekInstance and do not call into it.
    g_instance = nullptr;
    g_shutDown = true;
    delete instance;
}

void ResourceSystemMT::Reopen() { g_shutDown = false; }

int ResourceSystemMT::AddRequest(const std::string& name, void* owner, ResourceCallback callback,
                                 ResourceCreator creator, ResourceWorker worker, ResourceDispatch dispatch,
                                 ResourceRelease release) {
    auto found = m_requests.find(name);
    if (found != m_requests.end()) {
        // A load already waiting under this name is joined: the new creator, worker, dispatch and
        // release go unused, and an owner asking twice only replaces its callback.
        found->second->owners[owner] = std::move(callback);
        return found->second->request->m_requestId;
    }
    if (!m_commands) return -1;
    if (name.size() >= static_cast<size_t>(vResourceInfo::kNameSize)) {
        KN_LOG_WARNING("ResourceSystemMT: name too long (%zu bytes): %.64s...", name.size(), name.c_str());
        return -1;
    }
    if (!worker || !release) {
        KN_LOG_WARNING("ResourceSystemMT: request without worker or release function: %s", name.c_str());
        return -1;
    }
    const int id = m_nextRequestId++;
    vResourceInfo* request = creator ? creator(id) : new vResourceInfo();
    if (request == nullptr) {
        KN_LOG_WARNING("ResourceSystemMT: creator made no request for %s", name.c_str());
        return -1;
    }
    // The request is filled in before the push, because the worker may run it as soon as it is
    // published.
    std::memcpy(request->m_name, name.c_str(), name.size() + 1);
    request->m_requestId = id;
    request->m_release = std::move(release);
    request->m_worker = std::move(worker);
    request->m_dispatch = std::move(dispatch);

    auto waiting = std::make_unique<WaitingLoadInfo>();
    waiting->request = request;
    waiting->owners[owner] = std::move(callback);
    m_requests.emplace(name, std::move(waiting));
    // The entry may already be served while the push waits for room.
    PushCommand(SCommand::kAdd, request);
    WakeWorker();
    return id;
}

int ResourceSystemMT::AddRequestNoCallback(const std::string& name, void* owner,
                                           vResourceInfo* (*creator)(const int&),
                                           void (*worker)(vResourceInfo*, ResourceRing*),
                                           void (*dispatch)(vMTLoadOK*, WaitingLoadInfo*),
                                           void (*release)(vMTLoadOK*)) {
    // The empty callback still counts as an owner and keeps the load wanted, but CallOwners skips
    // it, so the result has to be used in dispatch. A null worker or release becomes an empty
    // function, which AddRequest refuses.
    return AddRequest(name, owner, ResourceCallback(),
                      creator != nullptr ? ResourceCreator(creator) : nullptr,
                      worker != nullptr ? ResourceWorker(worker) : nullptr,
                      dispatch != nullptr ? ResourceDispatch(dispatch) : nullptr,
                      release != nullptr ? ResourceRelease(release) : nullptr);
}

void ResourceSystemMT::ForgetOwner(WaitingLoadInfo& waiting, void* owner) {
    auto it = waiting.owners.find(owner);
    // Emptied, not erased: CallOwners may be looping over this map further up the call stack.
    if (it != waiting.owners.end()) it->second = nullptr;
}

void ResourceSystemMT::RemoveOwner(void* owner) {
    std::vector<vResourceInfo*> cancelled;
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        auto& owners = it->second->owners;
        // With owners A and B, removing A keeps the load for B; removing B as well cancels it.
        if (owners.erase(owner) > 0 && owners.empty()) {
            cancelled.push_back(it->second->request);
            it = m_requests.erase(it);
        } else {
            ++it;
        }
    }
    // Entries being dispatched have already left m_requests, so they need their own pass.
    for (WaitingLoadInfo* waiting : m_dispatching) ForgetOwner(*waiting, owner);
    // Pushing may deliver completions, which changes the map: push last.
    for (vResourceInfo* request : cancelled) PushCommand(SCommand::kCancel, request);
}

void ResourceSystemMT::RemoveOwner(void* owner, const std::string& name) {
    for (WaitingLoadInfo* waiting : m_dispatching) {
        if (waiting->request != nullptr && name == waiting->request->m_name) ForgetOwner(*waiting, owner);
    }
    auto it = m_requests.find(name);
    if (it == m_requests.end()) return;
    auto& owners = it->second->owners;
    if (owners.erase(owner) == 0 || !owners.empty()) return;
    vResourceInfo* request = it->second->request;
    m_requests.erase(it);
    PushCommand(SCommand::kCancel, request);
}

// May run owners' callbacks before it returns, since a full ring is waited out by delivering
// completions; callers therefore finish their own changes to m_requests first.
void ResourceSystemMT::PushCommand(uint32_t kind, vResourceInfo* request) {
    if (!m_commands) return;
    // While the command ring is full the worker may itself be waiting for room
    // in the completion ring: keep draining completions so neither side
    // waits on the other for ever.
    m_commands->PushWaiting<SCommand>(
        [this] {
            DrainCompletions(true);
            std::this_thread::yield();
        },
        SCommand{kind, request});
}

void ResourceSystemMT::Update(float /*dt*/) { DrainCompletions(true); }

// Loads that finish while the kernel shuts down are released, not delivered:
// their listeners may already have let go of the art they draw with.
void ResourceSystemMT::UpdateWhileStopping() { DrainCompletions(false); }

// Counts only what m_requests still holds: a cancelled load may be running when this returns true,
// and requests made by callbacks prolong the wait. With 0 milliseconds it drains once and returns
// false if entries are left.
bool ResourceSystemMT::WaitForRequests(int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    DrainCompletions(true);
    while (!m_requests.empty()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        DrainCompletions(true);
    }
    return true;
}

void ResourceSystemMT::DrainCompletions(bool deliver) {
    if (!m_completions) return;
    while (const void* head = m_completions->Peek()) {
        const uint32_t size = static_cast<const vMTLoadOK*>(head)->size;
        // The size drives both the copy and the read position: 0 would never move on, and one that
        // is no multiple of 8 would misalign the records after it.
        if (size < sizeof(vMTLoadOK) || size % 8 != 0 || size > m_completions->ReadableBytes()) {
            // A worker function wrote a record with a wrong size: skip the lap
            // rather than read past the records.
            KN_LOG_ERROR("ResourceSystemMT: completion record of bad size %u", size);
            m_completions->Advance(m_completions->ReadableBytes());
            continue;
        }
        alignas(16) unsigned char local[kLocalRecordSize];
        std::vector<std::max_align_t> heap;
        unsigned char* copy = local;
        if (size > kLocalRecordSize) {
            heap.resize((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
            copy = reinterpret_cast<unsigned char*>(heap.data());
        }
        std::memcpy(copy, head, size);
        m_completions->Advance(size);
        HandleCompletion(reinterpret_cast<vMTLoadOK*>(copy), deliver);
    }
}

void ResourceSystemMT::HandleCompletion(vMTLoadOK* record, bool deliver) {
    vResourceInfo* request = record->request;
    if (request == nullptr) return;
    if (record->type == vMTLoadOK::kLoaded) {
        if (deliver) Dispatch(record);
        if (request->m_release) request->m_release(record);
    }
    // Last, because the dispatch and release functions are stored in the request itself.
    delete request;
}

void ResourceSystemMT::Dispatch(vMTLoadOK* record) {
    vResourceInfo* request = record->request;
    // Looked up by name, not id: if request 7 loses its owners while loading and the name is asked
    // for again as 8, the result of 7 serves the owners of 8, and the result of 8 finds no entry.
    auto it = m_requests.find(request->m_name);
    if (it == m_requests.end()) {
        // Nobody waits any more, so dispatch functions must accept a null second argument.
        if (request->m_dispatch) request->m_dispatch(record, nullptr);
        return;
    }
    // Taken out of the map before callbacks run, so that one asking for the same name starts a new
    // load instead of joining this finished one.
    std::unique_ptr<WaitingLoadInfo> waiting = std::move(it->second);
    m_requests.erase(it);
    m_dispatching.push_back(waiting.get());
    if (request->m_dispatch) {
        request->m_dispatch(record, waiting.get());
    } else {
        waiting->CallOwners(record, false);
    }
    m_dispatching.erase(std::find(m_dispatching.begin(), m_dispatching.end(), waiting.get()));
}

void ResourceSystemMT::UpdateMT(float /*dt*/) {
    // Commands come first, so a cancel already sent removes its request before it is loaded; the
    // cap on loads per step lets later cancels in between batches.
    DrainCommands(false);
    for (int loads = 0; loads < kMaxLoadsPerStep && !m_pending.empty(); ++loads) {
        vResourceInfo* request = m_pending.front();
        m_pending.pop_front();
        m_pendingIndex.erase(request);
        if (m_completions) {
            request->m_worker(request, m_completions.get());
        } else {
            delete request;
        }
    }
}

void ResourceSystemMT::DrainCommands(bool deleteCancelled) {
    if (!m_commands) return;
    while (const void* head = m_commands->Peek()) {
        const SCommand command = *static_cast<const SCommand*>(head);
        // The slot is freed before the command runs, since running it may wait for completion room
        // while the main side waits for command room.
        m_commands->Advance(sizeof(SCommand));
        RunCommand(command, deleteCancelled);
    }
}

void ResourceSystemMT::RunCommand(const SCommand& command, bool deleteCancelled) {
    if (command.kind == SCommand::kAdd) {
        m_pending.push_back(command.request);
        m_pendingIndex[command.request] = std::prev(m_pending.end());
        return;
    }
    // The main side may have deleted the request already, so the pointer is only a key until it is
    // found pending.
    auto found = m_pendingIndex.find(command.request);
    // Not pending: it is loading or loaded, and its completion reaches nobody.
    if (found == m_pendingIndex.end()) return;
    m_pending.erase(found->second);
    m_pendingIndex.erase(found);
    // Push waits for room that the main side makes. During Clear nobody drains the completions, so
    // the request is deleted here instead.
    if (deleteCancelled || !m_completions) {
        delete command.request;
    } else {
        m_completions->Push<vMTLoadOK>(vMTLoadOK::kCancelled, command.request);
    }
}

// The order matters: commands first, as they move unserved requests into m_pending, then
// completions, which release finished results. What m_pending still holds is deleted directly;
// m_requests only points to requests and frees none. Once the rings are gone, AddRequest returns
// -1.
void ResourceSystemMT::Clear() {
    DrainCommands(true);
    DrainCompletions(false);
    for (vResourceInfo* request : m_pending) delete request;
    m_pending.clear();
    m_pendingIndex.clear();
    m_requests.clear();
    if (m_commands) m_commands->Reset();
    if (m_completions) m_completions->Reset();
    m_commands.reset();
    m_completions.reset();
}
