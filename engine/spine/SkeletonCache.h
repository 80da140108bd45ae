#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/knRef.h"
#include "graphics/knTexture.h"
#include "resource/ResourceLoaded.h"
#include "resource/ResourceSystemMT.h"
#include "spine/runtime/SpineTypes.h"

namespace spine {

class AnimationStateData;
class Atlas;
class AtlasPage;
class KorvanixTextureLoader;
class SkeletonData;
class SkeletonDrawable;

// One loaded atlas file, shared by the skeleton data made with it.
class SpinAtlas : public knRef {
public:
    std::string name;
    std::unique_ptr<Atlas> atlas;

    SpinAtlas(const std::string& fileName, Atlas* owned);
    ~SpinAtlas() override;
};

// Skeleton data shared by every drawable of one cache name. Holds a
// reference to its atlas, handed back through the cache when it goes.
class SpinSkeletonData : public knRef {
public:
    std::string name;
    knRefPtr<SpinAtlas> atlas;
    std::unique_ptr<SkeletonData> skeletonData;
    std::unique_ptr<AnimationStateData> stateData;

    SpinSkeletonData(const std::string& cacheName, SpinAtlas* usedAtlas, std::unique_ptr<SkeletonData> data);
    ~SpinSkeletonData() override;
};

// The completion record of an atlas parsed on the worker thread.
struct SkeletonMTLoadOK : vMTLoadOK {
    // Null once the cache has taken the atlas over.
    Atlas* atlas = nullptr;

    SkeletonMTLoadOK(vResourceInfo* forRequest, Atlas* parsed)
        : vMTLoadOK(kLoaded, forRequest), atlas(parsed) {
        size = sizeof(SkeletonMTLoadOK);
    }
};

// Makes skeleton drawables and shares what they are made of: one atlas per
// atlas file and one skeleton data per cache name, both reference counted
// and dropped with their last user. Main thread only; the worker thread
// only parses atlas files.
class SkeletonCache : public ResourceLoaded {
public:
    using Completion = std::function<void(SkeletonDrawable*)>;

private:
    // A drawable waiting for its atlas; the owner of the atlas request.
    struct PendingSkeleton {
        SkeletonDrawable* drawable = nullptr;
        bool binary = false;
        String skeletonFile;
        float scale = 1.0f;
        Completion completion;
        String cacheName;
    };
    // A parsed atlas waiting for its page textures.
    struct PendingAtlas {
        std::string fileName;
        std::map<std::string, std::list<AtlasPage*>> pages;
        std::map<void*, ResourceCallback> owners;
    };

    // The cache's own references: an atlas or skeleton data leaves its map
    // when its last user goes.
    std::map<std::string, std::list<knRefPtr<SpinAtlas>>> m_atlases;
    HashMap<String, knRefPtr<SpinSkeletonData>> m_skeletons;
    std::mutex m_atlasMutex;
    std::map<SkeletonDrawable*, PendingSkeleton*> m_waiting;
    std::map<std::string, std::list<Atlas*>> m_textureWaits;
    std::map<Atlas*, PendingAtlas> m_pendingAtlases;

    static inline SkeletonCache* s_instance = nullptr;
    static inline bool s_destroyed = false;
    static inline KorvanixTextureLoader* s_textureLoader = nullptr;

    SkeletonCache() = default;
    ~SkeletonCache() override;

    SkeletonDrawable* LoadDrawable(const String& skeletonFile, const String& atlasFile, bool binary,
                                   const String& cacheName, float scale);
    SkeletonDrawable* LoadDrawableMT(const String& skeletonFile, const String& atlasFile, bool binary,
                                     const Completion& completion, const String& cacheName, float scale);
    // The first atlas cached under the file, or a new one read now with its textures.
    SpinAtlas* FindOrLoadAtlas(const std::string& atlasFile);
    SpinAtlas* FindAtlas(const std::string& atlasFile);
    void loadSkeletonData(SkeletonDrawable* drawable, SpinAtlas* atlas, const String& skeletonFile,
                          bool binary, const String& cacheName, float scale);
    void FinishAtlas(const std::string& fileName, Atlas* atlas,
                     const std::map<void*, ResourceCallback>& owners);
    void OnAtlasParsed(SkeletonMTLoadOK* record, WaitingLoadInfo* waiting);
    // The pending atlas gives up its texture requests and is deleted.
    void DropPendingAtlas(Atlas* atlas);
    bool IsWaiting(const PendingSkeleton* pending) const;

    static void LoadAtlasWorker(vResourceInfo* request, ResourceRing* completions);
    static void ReleaseAtlasLoad(vMTLoadOK* record);

public:
    SkeletonCache(const SkeletonCache&) = delete;
    SkeletonCache& operator=(const SkeletonCache&) = delete;

    // Made with the texture loader on first use; null once destroyed.
    static SkeletonCache* instance();
    // Deletes the cache and the texture loader until reopen. Drawables must be gone.
    static void destroy();
    // The cache if it exists; never makes one.
    static SkeletonCache* PeekInstance() { return s_instance; }
    // After destroy, lets instance() make a new cache (a kernel started again).
    static void reopen() { s_destroyed = false; }
    // Tests: lets instance() make a new cache after destroy.
    static void AllowRecreateForTests() { s_destroyed = false; }

    // The one way to make a drawable. binary picks the binary reader; the
    // cache name keys the shared skeleton data (the skeleton file when
    // empty); the scale applies when the data is first read. Synchronous:
    // the completion runs with the ready drawable before the return.
    // Asynchronous: the drawable may not be ready yet; the completion runs
    // when it is (never, if the drawable is destroyed first).
    SkeletonDrawable* CreateDrawable(const String& skeletonFile, const String& atlasFile, bool binary,
                                     const Completion& completion, const String& cacheName, bool async,
                                     float scale);

    // By the drawable's destructor: gives back its data and withdraws it from
    // every load it waits for.
    void ReleaseDrawable(SkeletonDrawable* drawable);
    // By the skeleton data's destructor: gives back its atlas reference.
    void ReleaseAtlas(knRefPtr<SpinAtlas> atlas);

    // Dispatch of the atlas requests (main thread).
    static void LoadAtlasOK(vMTLoadOK* record, WaitingLoadInfo* waiting);
    // Delivery of the page textures.
    void TextureLoaded(const std::string& path, knRefPtr<knTexture> texture, bool immediate);

    // For tests and diagnostics.
    int GetAtlasCount();
    int GetSkeletonDataCount() const { return static_cast<int>(m_skeletons.size()); }
    int GetWaitingCount() const { return static_cast<int>(m_waiting.size()); }
    int GetPendingAtlasCount() const { return static_cast<int>(m_pendingAtlases.size()); }
};

}  // namespace spine
