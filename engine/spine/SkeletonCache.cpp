/*
 * Builds skeleton drawables on shared, reference counted atlases and skeleton data. A synchronous
 * call, or one whose atlas is cached, gets its data before it returns. Otherwise, unless the
 * loader refuses the request, a PendingSkeleton passes through three stages: the worker parses the
 * atlas file, OnAtlasParsed requests the page textures, and FinishAtlas caches the atlas and
 * initialises the drawables. m_waiting tells which pending drawables still exist, while
 * m_pendingAtlases and m_textureWaits tie parsed atlases to the texture paths they await.
 */
#include "spine/SkeletonCache.h"

#include <vector>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "spine/KorvanixTextureLoader.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/AnimationStateData.h"
#include "spine/runtime/Atlas.h"
#include "spine/runtime/SkeletonBinary.h"
#include "spine/runtime/SkeletonData.h"
#include "spine/runtime/SkeletonJson.h"

namespace spine {

// ---------------------------------------------------------------------------
// Shared records

SpinAtlas::SpinAtlas(const std::string& fileName, Atlas* owned) : name(fileName), atlas(owned) {}

// Defined here because the header only forward-declares Atlas, and the unique_ptr needs the
// complete type to delete it.
SpinAtlas::~SpinAtlas() = default;

SpinSkeletonData::SpinSkeletonData(const std::string& cacheName, SpinAtlas* usedAtlas,
                                   std::unique_ptr<SkeletonData> data)
    : name(cacheName), atlas(usedAtlas), skeletonData(std::move(data)) {
    stateData = std::make_unique<AnimationStateData>(*skeletonData);
}

SpinSkeletonData::~SpinSkeletonData() {
    // The data points into the atlas' regions: it goes first.
    stateData.reset();
    skeletonData.reset();
    // s_instance is still set while the cache's own destructor runs, so data dying then also
    // returns its atlas to the map. With no cache, the member handle simply drops its reference.
    if (SkeletonCache* cache = SkeletonCache::PeekInstance()) cache->ReleaseAtlas(std::move(atlas));
}

// ---------------------------------------------------------------------------
// Life

SkeletonCache* SkeletonCache::instance() {
    if (s_destroyed) return nullptr;
    if (s_instance == nullptr) {
        s_textureLoader = new KorvanixTextureLoader();
        s_instance = new SkeletonCache();
    }
    return s_instance;
}

void SkeletonCache::destroy() {
    // The cache goes before the texture loader because its atlases were constructed with a pointer
    // to that loader.
    delete s_instance;
    s_instance = nullptr;
    delete s_textureLoader;
    s_textureLoader = nullptr;
    s_destroyed = true;
}

SkeletonCache::~SkeletonCache() {
    // Skeleton data first: each gives its atlas reference back to the map.
    HashMap<String, knRefPtr<SpinSkeletonData>> skeletons;
    // Swapped out first, so that m_skeletons is already empty while the data destructors call back
    // into ReleaseAtlas.
    skeletons.swap(m_skeletons);
    skeletons.clear();

    ResourceSystemMT* loader = ResourceSystemMT::PeekInstance();
    for (auto& [drawable, pending] : m_waiting) {
        // The pending record's address is the owner key in the loader, so it is withdrawn before
        // the record is freed. The drawable itself is not deleted here.
        if (loader != nullptr) loader->RemoveOwner(pending);
        delete pending;
    }
    m_waiting.clear();
    // Atlases still waiting for textures are owned through the raw map key; no SpinAtlas holds
    // them yet.
    for (auto& [atlas, pending] : m_pendingAtlases) delete atlas;
    m_pendingAtlases.clear();
    m_textureWaits.clear();
    if (loader != nullptr) loader->RemoveOwner(this);

    std::map<std::string, std::list<knRefPtr<SpinAtlas>>> atlases;
    {
        std::lock_guard<std::mutex> lock(m_atlasMutex);
        // Only the swap happens under the lock; the atlases are destroyed with the local map,
        // after the mutex is free.
        atlases.swap(m_atlases);
    }
}

// ---------------------------------------------------------------------------
// Making drawables

SkeletonDrawable* SkeletonCache::CreateDrawable(const String& skeletonFile, const String& atlasFile,
                                                bool binary, const Completion& completion,
                                                const String& cacheName, bool async, float scale) {
    if (async) return LoadDrawableMT(skeletonFile, atlasFile, binary, completion, cacheName, scale);
    SkeletonDrawable* drawable = LoadDrawable(skeletonFile, atlasFile, binary, cacheName, scale);
    if (completion) completion(drawable);
    return drawable;
}

SpinAtlas* SkeletonCache::FindAtlas(const std::string& atlasFile) {
    std::lock_guard<std::mutex> lock(m_atlasMutex);
    const auto found = m_atlases.find(atlasFile);
    // The raw pointer adds no reference: the atlas stays alive only through the map until skeleton
    // data takes a handle to it.
    return found == m_atlases.end() || found->second.empty() ? nullptr : found->second.front().Get();
}

SpinAtlas* SkeletonCache::FindOrLoadAtlas(const std::string& atlasFile) {
    // The lock is held through the whole file and texture load, so nothing called from here may
    // take m_atlasMutex again.
    std::lock_guard<std::mutex> lock(m_atlasMutex);
    std::list<knRefPtr<SpinAtlas>>& list = m_atlases[atlasFile];
    if (list.empty()) {
        list.push_back(knRefPtr<SpinAtlas>::Adopt(
            new SpinAtlas(atlasFile, new Atlas(atlasFile, s_textureLoader, true))));
    }
    return list.front().Get();
}

SkeletonDrawable* SkeletonCache::LoadDrawable(const String& skeletonFile, const String& atlasFile,
                                              bool binary, const String& cacheName, float scale) {
    SpinAtlas* atlas = FindOrLoadAtlas(atlasFile);
    auto* drawable = new SkeletonDrawable();
    loadSkeletonData(drawable, atlas, skeletonFile, binary, cacheName, scale);
    return drawable;
}

SkeletonDrawable* SkeletonCache::LoadDrawableMT(const String& skeletonFile, const String& atlasFile,
                                                bool binary, const Completion& completion,
                                                const String& cacheName, float scale) {
    if (SpinAtlas* atlas = FindAtlas(atlasFile)) {
        auto* drawable = new SkeletonDrawable();
        loadSkeletonData(drawable, atlas, skeletonFile, binary, cacheName, scale);
        if (completion) completion(drawable);
        return drawable;
    }
    auto* drawable = new SkeletonDrawable();
    auto* pending = new PendingSkeleton{drawable, binary, skeletonFile, scale, completion, cacheName};
    // Registered before the request is made, since FinishAtlas serves only pending records it
    // finds in m_waiting.
    m_waiting[drawable] = pending;
    ResourceSystemMT* loader = ResourceSystemMT::GetInstance();
    // The atlas file is the request name, so drawables asking for the same file while it is in
    // flight share one parse, each with its own pending record as owner. No callback is given: the
    // dispatch function reaches the drawables through the owner keys.
    const int id = loader == nullptr ? -1
                                     : loader->AddRequest(atlasFile, pending, nullptr, nullptr,
                                                          LoadAtlasWorker, LoadAtlasOK, ReleaseAtlasLoad);
    if (id < 0) {
        // Without a worker load the drawable would wait for ever: load it now.
        KN_LOG_WARNING("Spine: atlas %s cannot be loaded in the background; loading it now",
                       atlasFile.c_str());
        m_waiting.erase(drawable);
        delete pending;
        loadSkeletonData(drawable, FindOrLoadAtlas(atlasFile), skeletonFile, binary, cacheName, scale);
        if (completion) completion(drawable);
    }
    return drawable;
}

namespace {

// Skeletons are authored as JSON only: a binary name is read from the JSON
// file of the same stem when the bundle has one (empty otherwise).
String JsonSibling(const String& binaryFile) {
    const std::string::size_type slash = binaryFile.find_last_of('/');
    const std::string::size_type dot = binaryFile.rfind('.');
    // A dot counts as an extension only after the last slash: "a/hero.skel" gives "a/hero.json",
    // while "v1.2/hero" has its dot at 2 and its slash at 4, so the whole name is kept and becomes
    // "v1.2/hero.json".
    const String stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                            ? binaryFile.substr(0, dot)
                            : binaryFile;
    const String json = stem + ".json";
    return knFileUtils::GetInstance()->FileExists(json) ? json : String();
}

}  // namespace

void SkeletonCache::loadSkeletonData(SkeletonDrawable* drawable, SpinAtlas* atlas, const String& skeletonFile,
                                     bool binary, const String& cacheName, float scale) {
    // On a cache hit the key alone decides: the atlas, binary and scale arguments are then
    // ignored, so variants read at different scales need different cache names.
    const String& key = cacheName.empty() ? skeletonFile : cacheName;
    knRefPtr<SpinSkeletonData> data;
    const auto found = m_skeletons.find(key);
    if (found != m_skeletons.end()) {
        data = found->second;
    } else {
        std::unique_ptr<SkeletonData> skeletonData;
        const String json = binary ? JsonSibling(skeletonFile) : String();
        if (!json.empty()) {
            SkeletonJson reader(atlas->atlas.get());
            reader.SetScale(scale);
            skeletonData = reader.ReadSkeletonDataFile(json);
        } else if (binary) {
            SkeletonBinary reader(atlas->atlas.get());
            reader.SetScale(scale);
            skeletonData = reader.ReadSkeletonDataFile(skeletonFile);
        } else {
            SkeletonJson reader(atlas->atlas.get());
            reader.SetScale(scale);
            skeletonData = reader.ReadSkeletonDataFile(skeletonFile);
        }
        data = knRefPtr<SpinSkeletonData>::Adopt(new SpinSkeletonData(key, atlas, std::move(skeletonData)));
        m_skeletons[key] = data;
    }
    // Moving the local handle leaves one reference in the map and one per drawable, which is the
    // count ReleaseDrawable relies on.
    drawable->init(std::move(data));
}

// ---------------------------------------------------------------------------
// Asynchronous atlas loads

void SkeletonCache::LoadAtlasWorker(vResourceInfo* request, ResourceRing* completions) {
    // Only the file is read and parsed here; textures are made on the main thread.
    auto* atlas = new Atlas(request->m_name, s_textureLoader, false);
    // The record holds the atlas as a raw pointer because the ring runs no destructors. Ownership
    // ends either in OnAtlasParsed or in ReleaseAtlasLoad.
    completions->Push<SkeletonMTLoadOK>(request, atlas);
}

void SkeletonCache::ReleaseAtlasLoad(vMTLoadOK* record) {
    auto* loaded = static_cast<SkeletonMTLoadOK*>(record);
    // The pointer is null when OnAtlasParsed has taken the atlas, and the delete then does
    // nothing.
    delete loaded->atlas;
    loaded->atlas = nullptr;
}

void SkeletonCache::LoadAtlasOK(vMTLoadOK* record, WaitingLoadInfo* waiting) {
    // Peeks rather than calling instance(), so a late completion cannot create a cache; the atlas
    // then stays in the record for its release function.
    if (SkeletonCache* cache = PeekInstance())
        cache->OnAtlasParsed(static_cast<SkeletonMTLoadOK*>(record), waiting);
}

void SkeletonCache::OnAtlasParsed(SkeletonMTLoadOK* record, WaitingLoadInfo* waiting) {
    // When every owner has left, the atlas is not taken over and remains the record's to free.
    if (waiting == nullptr || record->atlas == nullptr) return;
    Atlas* atlas = record->atlas;
    const std::string fileName = waiting->request->m_name;
    record->atlas = nullptr;
    if (atlas->GetPages().empty()) {
        FinishAtlas(fileName, atlas, waiting->owners);
        return;
    }

    // Keyed by atlas and not by file name: a file requested again while its first atlas awaits
    // textures is parsed into a second atlas, and both can be pending together.
    PendingAtlas& pending = m_pendingAtlases[atlas];
    pending.fileName = fileName;
    pending.owners = waiting->owners;
    std::vector<std::string> paths;
    for (const auto& page : atlas->GetPages()) {
        std::list<AtlasPage*>& pages = pending.pages[page->texturePath];
        // Pages are grouped by texture path so each path is requested once: three pages using
        // a.png, a.png and b.png give two requests. All waits are recorded before the first
        // request, because a texture may be delivered from inside LoadTextureMT.
        if (pages.empty()) {
            paths.push_back(page->texturePath);
            m_textureWaits[page->texturePath].push_back(atlas);
        }
        pages.push_back(page.get());
    }

    bool posted = false;
    knGraphics* device = knGraphics::GetInstance();
    for (const std::string& path : paths) {
        const int result = device->LoadTextureMT(
            path, 1.0f, this,
            [](void* owner, const int&, const std::string& name, void* texture, const bool& immediate) {
                static_cast<SkeletonCache*>(owner)->TextureLoaded(
                    name, knRefPtr<knTexture>::Adopt(static_cast<knTexture*>(texture)), immediate);
            });
        // A posted request means a later delivery will finish the atlas. Immediate answers only
        // tick off their pages, so the atlas cannot be finished while this loop is still
        // requesting its other textures.
        if (result >= 1) {
            posted = true;
        } else if (result < 0) {
            // Refused: the page goes without a texture.
            TextureLoaded(path, nullptr, true);
        }
    }
    if (posted) {
        // The pending atlas has its own copy of the owners and serves them once the textures
        // arrive.
        waiting->owners.clear();
        return;
    }
    // Every page was answered at once.
    const auto entry = m_pendingAtlases.find(atlas);
    if (entry == m_pendingAtlases.end()) return;
    // The owners are moved out and the entry erased before FinishAtlas, whose completions may
    // destroy drawables and so walk and change m_pendingAtlases.
    const std::map<void*, ResourceCallback> owners = std::move(entry->second.owners);
    m_pendingAtlases.erase(entry);
    FinishAtlas(fileName, atlas, owners);
}

void SkeletonCache::TextureLoaded(const std::string& path, knRefPtr<knTexture> texture, bool immediate) {
    // Every page that takes the texture holds a reference of its own; the
    // delivered one goes back at the end.
    const auto waits = m_textureWaits.find(path);
    if (waits == m_textureWaits.end()) return;
    // Taken out of the map before any atlas is finished, because completions may add or remove
    // texture waits.
    const std::list<Atlas*> atlases = std::move(waits->second);
    m_textureWaits.erase(waits);

    for (Atlas* atlas : atlases) {
        // Looked up afresh for each atlas: a completion run for an earlier one may have dropped
        // and deleted this one, and its address then serves only as a key.
        const auto entry = m_pendingAtlases.find(atlas);
        if (entry == m_pendingAtlases.end()) continue;
        PendingAtlas& pending = entry->second;
        const auto pages = pending.pages.find(path);
        if (pages != pending.pages.end()) {
            if (texture) {
                for (AtlasPage* page : pages->second) KorvanixTextureLoader::AttachTexture(*page, texture);
            }
            pending.pages.erase(pages);
        }
        // With two paths outstanding, the first delivery leaves one entry and the second leaves
        // none, which finishes the atlas. For an immediate answer OnAtlasParsed does the
        // finishing.
        if (pending.pages.empty() && !immediate) {
            const std::string fileName = pending.fileName;
            const std::map<void*, ResourceCallback> owners = std::move(pending.owners);
            m_pendingAtlases.erase(entry);
            FinishAtlas(fileName, atlas, owners);
        }
    }
}

bool SkeletonCache::IsWaiting(const PendingSkeleton* pending) const {
    // Compares addresses only and never reads through the argument, which may point to a record
    // already deleted.
    for (const auto& [drawable, waiting] : m_waiting) {
        if (waiting == pending) return true;
    }
    return false;
}

void SkeletonCache::FinishAtlas(const std::string& fileName, Atlas* atlas,
                                const std::map<void*, ResourceCallback>& owners) {
    auto* spin = new SpinAtlas(fileName, atlas);
    {
        std::lock_guard<std::mutex> lock(m_atlasMutex);
        // The list may already hold an atlas of this file from an earlier request; lookups keep
        // using the front one, while the drawables below use their own.
        m_atlases[fileName].push_back(knRefPtr<SpinAtlas>::Adopt(spin));
    }
    for (const auto& [owner, callback] : owners) {
        auto* pending = static_cast<PendingSkeleton*>(owner);
        // A completion run before may have destroyed this drawable.
        if (!IsWaiting(pending)) continue;
        SkeletonDrawable* drawable = pending->drawable;
        loadSkeletonData(drawable, spin, pending->skeletonFile, pending->binary, pending->cacheName,
                         pending->scale);
        // The completion is moved out and the pending record removed before the call, so a
        // completion that destroys its drawable finds nothing left to withdraw in ReleaseDrawable.
        const Completion completion = std::move(pending->completion);
        m_waiting.erase(drawable);
        delete pending;
        if (completion) completion(drawable);
    }
}

// ---------------------------------------------------------------------------
// Releasing

void SkeletonCache::DropPendingAtlas(Atlas* atlas) {
    const auto entry = m_pendingAtlases.find(atlas);
    if (entry == m_pendingAtlases.end()) return;
    ResourceSystemMT* loader = ResourceSystemMT::PeekInstance();
    for (const auto& [path, pages] : entry->second.pages) {
        const auto waits = m_textureWaits.find(path);
        if (waits == m_textureWaits.end()) continue;
        waits->second.remove(atlas);
        // Another pending atlas may await the same texture, so the request is withdrawn only when
        // the last one waiting for that path goes.
        if (waits->second.empty()) {
            m_textureWaits.erase(waits);
            if (loader != nullptr) loader->RemoveOwner(this, path);
        }
    }
    m_pendingAtlases.erase(entry);
    delete atlas;
}

void SkeletonCache::ReleaseDrawable(SkeletonDrawable* drawable) {
    // The drawable's reference goes at the end of this block; with only the
    // map's besides, the data leaves the map too.
    if (const knRefPtr<SpinSkeletonData> data = std::move(drawable->m_data)) {
        // The two references are this local handle and the map's. If two drawables share the data,
        // the first release sees 3 and leaves it cached; the second sees 2 and removes it.
        if (data->GetRefCount() == 2) {
            const auto found = m_skeletons.find(data->name);
            // The identity check keeps a different data object stored under the same name from
            // being erased.
            if (found != m_skeletons.end() && found->second == data) m_skeletons.erase(found);
        }
    }

    const auto waiting = m_waiting.find(drawable);
    if (waiting == m_waiting.end()) return;
    PendingSkeleton* pending = waiting->second;
    std::vector<Atlas*> abandoned;
    for (auto& [atlas, entry] : m_pendingAtlases) {
        entry.owners.erase(pending);
        // Collected first and dropped after the loop, since DropPendingAtlas erases from the map
        // being walked.
        if (entry.owners.empty()) abandoned.push_back(atlas);
    }
    for (Atlas* atlas : abandoned) DropPendingAtlas(atlas);
    // Covers the earlier stage, when the atlas file itself is still being loaded, and must come
    // before the record is deleted.
    if (ResourceSystemMT* loader = ResourceSystemMT::PeekInstance()) loader->RemoveOwner(pending);
    m_waiting.erase(waiting);
    delete pending;
}

void SkeletonCache::ReleaseAtlas(knRefPtr<SpinAtlas> atlas) {
    // The caller's reference goes with the handle; with only the map's
    // besides, the atlas leaves the map too.
    if (!atlas || atlas->GetRefCount() != 2) return;
    std::lock_guard<std::mutex> lock(m_atlasMutex);
    const auto found = m_atlases.find(atlas->name);
    if (found == m_atlases.end()) return;
    // The parameter still holds a reference, so the atlas is not destroyed here but when the
    // parameter goes, after the lock has been released.
    found->second.remove(atlas);
    if (found->second.empty()) m_atlases.erase(found);
}

int SkeletonCache::GetAtlasCount() {
    std::lock_guard<std::mutex> lock(m_atlasMutex);
    int count = 0;
    // Counts atlases rather than files: a file cached twice adds 2.
    for (const auto& [name, list] : m_atlases) count += static_cast<int>(list.size());
    return count;
}

}  // namespace spine
