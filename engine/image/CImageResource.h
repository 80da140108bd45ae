#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/knTexture.h"
#include "image/knImage.h"
#include "resource/ResourceLoaded.h"
#include "resource/ResourceSystemMT.h"
#include "util/CNameTable.h"

// The GUI's image sheets: reads the sheet list "image_resource.xml" and each
// sheet's image list, and makes sprites by image name. A sheet's texture is
// loaded (through the texture cache) when its first image is made, and given
// back with its last one unless the sheet is "fix" and few sheets hold one.
// Main thread only; the waiting asynchronous requests have a mutex anyway.
class CImageResource : public ResourceLoaded {
public:
    struct SSheet {
        std::string descriptionPath;
        std::string imagePath;
        std::string domain;
        bool pad = false;
        bool fix = true;
        bool preload = false;
        bool nearest = false;
        knRefPtr<knTexture> texture;
        double lastUse = 0.0;  // processor seconds
        int inUse = 0;
    };

    struct SEntry {
        std::string name;
        SSheet* sheet = nullptr;
        knTexture* texture = nullptr;
        float scale = 1.0f;
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
        float refX = 0.0f;
        float refY = 0.0f;
        int count = 0;
    };

    // Paths are at most this long; longer ones refuse their sheet.
    static constexpr size_t kMaxPath = 127;

private:
    struct SPendingRequest {
        int requestId = -1;
        void* owner = nullptr;
        ResourceCallback callback;
        std::string imageName;
        EExtMode mode = kExtNatural;
    };

    std::vector<std::unique_ptr<SSheet>> m_sheets;
    std::vector<std::unique_ptr<SEntry>> m_entries;
    CNameTable<SEntry*> m_entryTable;
    int m_sheetLimit = 0;
    float m_imageScale = 1.0f;
    std::mutex m_pendingMutex;
    // By sheet image path: the requests waiting for that texture.
    std::map<std::string, std::vector<SPendingRequest>> m_pending;

    static inline bool s_largeScreen = false;
    static inline bool s_highResolution = false;

    SEntry* FindEntry(const std::string& name);
    // Stores a texture new to the sheet and applies the sheet's filtering.
    static void StoreTexture(SSheet& sheet, knRefPtr<knTexture> texture);
    knImage* MakeImage(SEntry& entry, const std::string& name, EExtMode mode);
    int SheetsHoldingTexture() const;
    // The completion of a sheet texture load.
    void OnSheetLoaded(int requestId, const std::string& path, knRefPtr<knTexture> texture);
    // Calls every request waiting for the path with a null image.
    void FailPending(const std::string& path);

public:
    CImageResource() = default;
    ~CImageResource() override;
    CImageResource(const CImageResource&) = delete;
    CImageResource& operator=(const CImageResource&) = delete;

    // The registry of the game's GUI, made on first use.
    static CImageResource* GetInstance();
    static void DestroyInstance();

    // Set at start-up: the large-screen (tablet) flag and the high-resolution
    // (content scale 2) flag choose the "HD" section, the "pad" sheets and
    // the image scale.
    static void SetScreenFlags(bool largeScreen, bool highResolution);

    // Reads the registry anew for a language code; true when
    // "image_resource.xml" was read.
    bool Load(const std::string& language);
    // A new sprite of the named image, or null.
    knImage* CreateImage(const std::string& name, EExtMode mode);
    // The callback gets (owner, request id, name, image, immediate). Answered
    // at once (immediate) for an unknown name (null image, result -1) or a
    // sheet whose texture is loaded (result 0, -1 when no image was made);
    // otherwise the request id of the sheet's texture load, shared by every
    // request for that sheet.
    int CreateImageMT(const std::string& name, void* owner, ResourceCallback callback, EExtMode mode);
    // Deletes a sprite made here and clears the pointer; false for a null
    // pointer or an unnamed image.
    bool ReleaseImage(knImage*& image);
    bool HasImage(const std::string& name) const;
    // Drops the first waiting request of the owner for every sheet.
    void CancelOwner(void* owner);
    // Releases every sheet texture and forgets sheets, images and requests.
    void Clear();

    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    const SSheet* GetSheet(int index) const {
        return index >= 0 && index < GetSheetCount() ? m_sheets[size_t(index)].get() : nullptr;
    }
    const SEntry* GetEntry(const std::string& name) const;
    int GetSheetLimit() const { return m_sheetLimit; }
    float GetImageScale() const { return m_imageScale; }
};
