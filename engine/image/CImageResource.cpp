/*
 * Keeps a registry of named images cut from sheet textures and makes sprites from it. Load fills
 * m_sheets and m_entries, and m_entryTable finds an entry by name. CreateImage and CreateImageMT
 * both end in MakeImage, which counts a use on the sheet, and ReleaseImage takes that use back and
 * may drop the texture. Asynchronous requests wait in m_pending under the sheet's image path until
 * OnSheetLoaded or FailPending removes the list and answers it. Sheets own the textures; entries
 * hold plain pointers to both.
 */
#include "image/CImageResource.h"

#include <strings.h>

#include <algorithm>
#include <ctime>
#include <utility>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "xml/CXmlDocument.h"

namespace {

CImageResource* g_instance = nullptr;

bool IsHdSection(const CXmlNode& node) { return strcasecmp(node.GetName(), "HD") == 0; }

}  // namespace

CImageResource::~CImageResource() { Clear(); }

CImageResource* CImageResource::GetInstance() {
    if (g_instance == nullptr) g_instance = new CImageResource();
    return g_instance;
}

void CImageResource::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// Load reads these flags while it picks the section, the sheets and the scale, so they have to be
// set before it. A later change takes effect with the next Load.
void CImageResource::SetScreenFlags(bool largeScreen, bool highResolution) {
    s_largeScreen = largeScreen;
    s_highResolution = highResolution;
}

CImageResource::SEntry* CImageResource::FindEntry(const std::string& name) {
    SEntry** entry = m_entryTable.Find(name.c_str());
    return entry != nullptr ? *entry : nullptr;
}

const CImageResource::SEntry* CImageResource::GetEntry(const std::string& name) const {
    SEntry* const* entry = m_entryTable.Find(name.c_str());
    return entry != nullptr ? *entry : nullptr;
}

bool CImageResource::HasImage(const std::string& name) const { return GetEntry(name) != nullptr; }

// ---------------------------------------------------------------------------
// Reading the registry

bool CImageResource::Load(const std::string& language) {
    Clear();
    CXmlDocument registry;
    if (!registry.LoadFile("image_resource.xml")) return false;
    const CXmlNode root = registry.FindChild(CXmlNode(), nullptr);
    const bool hd = s_largeScreen || s_highResolution;
    CXmlNode section;
    for (CXmlNode child = registry.FindChild(root, nullptr); !child.IsNull();
         child = registry.NextElement(child)) {
        // The first child whose kind matches the screen wins. When none matches, section stays
        // null, the loop below does nothing, and Load still returns true with an empty registry.
        if (IsHdSection(child) == hd) {
            section = child;
            break;
        }
    }

    for (CXmlNode node = registry.FindChild(section, nullptr); !section.IsNull() && !node.IsNull();
         node = registry.NextElement(node)) {
        std::string base = node.GetAttrString("name", "");
        // Cuts a four-character ending: "gui.xml" becomes "gui", and with lang set and language
        // "en" the files are "gui_en.xml" and "gui_en.png". The min keeps a name shorter than four
        // characters from wrapping the unsigned size.
        base.erase(base.size() - std::min<size_t>(4, base.size()));
        if (node.GetAttrInt("lang", 0) != 0) base += "_" + language;
        auto sheet = std::make_unique<SSheet>();
        sheet->descriptionPath = base + ".xml";
        sheet->imagePath = base + "." + node.GetAttrString("ext", "png");
        sheet->domain = node.GetAttrString("domain", "");
        sheet->pad = node.GetAttrBool("pad", false);
        sheet->preload = node.GetAttrBool("preload", false);
        sheet->fix = node.GetAttrBool("fix", true);
        sheet->nearest = node.GetAttrBool("nearest", false);
        // Bundle names only: an absolute or climbing name would read outside it.
        if (!IsAcceptedDataName(sheet->descriptionPath, "image_resource.xml") ||
            !IsAcceptedDataName(sheet->imagePath, "image_resource.xml")) {
            continue;
        }
        if (sheet->descriptionPath.size() > kMaxPath || sheet->imagePath.size() > kMaxPath) {
            // A cut path would name another file.
            KN_LOG_WARNING("Images: image_resource.xml: sheet %s refused: path longer than %zu bytes", base.c_str(),
                           kMaxPath);
            continue;
        }
        if (sheet->pad && !s_largeScreen) continue;
        m_sheets.push_back(std::move(sheet));
    }
    // Half the accepted sheets, rounded down, so 9 sheets give 4. ReleaseImage compares the number
    // of loaded textures with it, which is why it is computed after the refused and skipped sheets
    // are out.
    m_sheetLimit = static_cast<int>(m_sheets.size()) / 2;
    m_imageScale = s_highResolution && !s_largeScreen ? 0.5f : 1.0f;

    knGraphics* device = knGraphics::GetInstance();
    for (const std::unique_ptr<SSheet>& sheet : m_sheets) {
        CXmlDocument description;
        if (!description.LoadFile(sheet->descriptionPath)) continue;
        if (sheet->preload) {
            if (knRefPtr<knTexture> texture = device->LoadTexture(sheet->imagePath, true))
                StoreTexture(*sheet, std::move(texture));
            // This use belongs to no image. With one sprite made the count is 2 and its release
            // brings it back to 1, so ReleaseImage does not see a last use and the preloaded
            // texture stays.
            ++sheet->inUse;
        }
        const CXmlNode top = description.FindChild(CXmlNode(), nullptr);
        // The image list may be the root element itself or a child of it.
        const CXmlNode images =
            std::string(top.GetName()) == "Images" ? top : description.FindChild(top, "Images");
        for (CXmlNode image = description.FindChild(images, nullptr); !images.IsNull() && !image.IsNull();
             image = description.NextElement(image)) {
            const std::string imageName = image.GetAttrString("name", "");
            const std::string name = sheet->domain.empty() ? imageName : sheet->domain + "." + imageName;
            // A name seen before keeps its entry and gets the new values, so the later sheet wins
            // and the table holds one entry per name.
            SEntry* entry = FindEntry(name);
            if (entry == nullptr) {
                m_entries.push_back(std::make_unique<SEntry>());
                entry = m_entries.back().get();
                entry->name = name;
                m_entryTable.Insert(name.c_str(), entry);
            }
            entry->x = image.GetAttrFloat("x", 0.0f);
            entry->y = image.GetAttrFloat("y", 0.0f);
            entry->w = image.GetAttrFloat("w", 0.0f);
            entry->h = image.GetAttrFloat("h", 0.0f);
            entry->refX = image.GetAttrFloat("refx", 0.0f);
            entry->refY = image.GetAttrFloat("refy", 0.0f);
            // Null here for a sheet that was not preloaded; MakeImage sets the pointer again for
            // each sprite.
            entry->texture = sheet->texture.Get();
            entry->scale = m_imageScale;
            entry->sheet = sheet.get();
            entry->count = 0;
        }
    }
    return true;
}

void CImageResource::Clear() {
    m_sheets.clear();
    m_entryTable.Clear();
    m_entries.clear();
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    // Waiting requests are dropped without calling their callbacks. A load that finishes later
    // finds no list and makes no image.
    m_pending.clear();
}

// ---------------------------------------------------------------------------
// Making and releasing images

void CImageResource::StoreTexture(SSheet& sheet, knRefPtr<knTexture> texture) {
    if (sheet.nearest) {
        texture->SetFilter(1);
        texture->SetRepeat(true);
    } else {
        texture->SetRepeat(false);
    }
    sheet.texture = std::move(texture);
}

// The sheet's texture must be loaded before this is called. Each call adds one use to the sheet
// and one to the entry, which a single ReleaseImage takes back.
knImage* CImageResource::MakeImage(SEntry& entry, const std::string& name, EExtMode mode) {
    SSheet& sheet = *entry.sheet;
    // The entry's pointer may be null or stale from before the sheet was loaded again, so it is
    // refreshed from the owning handle.
    entry.texture = sheet.texture.Get();
    ++sheet.inUse;
    ++entry.count;
    // POSIX clock() counts in millionths of a second.
    sheet.lastUse = static_cast<double>(std::clock()) / 1000000.0;
    auto* image = new knImage();
    knImage::InitFromTexture(image, entry.texture, entry.scale, entry.x, entry.y, entry.w, entry.h,
                             entry.refX, entry.refY);
    image->SetExtMode(mode, 0.0f, 0.0f, 0.0f, 0.0f);
    // ReleaseImage finds the entry through this name; a sprite renamed later would not give its
    // use back to this sheet.
    image->SetName(name);
    return image;
}

knImage* CImageResource::CreateImage(const std::string& name, EExtMode mode) {
    if (name.empty()) return nullptr;
    SEntry* entry = FindEntry(name);
    if (entry == nullptr || entry->sheet == nullptr) return nullptr;
    SSheet& sheet = *entry->sheet;
    if (sheet.texture == nullptr) {
        knRefPtr<knTexture> texture = knGraphics::GetInstance()->LoadTexture(sheet.imagePath, true);
        if (!texture) return nullptr;
        StoreTexture(sheet, std::move(texture));
    }
    return MakeImage(*entry, name, mode);
}

int CImageResource::SheetsHoldingTexture() const {
    return static_cast<int>(
        std::count_if(m_sheets.begin(), m_sheets.end(),
                      [](const std::unique_ptr<SSheet>& s) { return s->texture != nullptr; }));
}

// An unnamed image is refused before the delete, so it stays with the caller. A named image that
// the registry does not know is deleted without touching any count.
bool CImageResource::ReleaseImage(knImage*& image) {
    if (image == nullptr || image->GetName().empty()) return false;
    SEntry* entry = FindEntry(image->GetName());
    if (entry != nullptr && entry->sheet != nullptr) {
        SSheet& sheet = *entry->sheet;
        // Read before the decrement below: a count of 1 means that this image is the last user. A
        // count already at 0 does not qualify.
        const bool last = sheet.inUse == 1;
        entry->count = std::max(0, entry->count - 1);
        sheet.inUse = std::max(0, sheet.inUse - 1);
        // A sheet without "fix" gives its texture back at once. A "fix" sheet does so when too
        // many are loaded: with 5 sheets the limit is 2, so a last release with 3 textures held,
        // this one included, drops it, and with 2 held keeps it.
        if (last && sheet.texture != nullptr && (!sheet.fix || SheetsHoldingTexture() > m_sheetLimit)) {
            // Entries hold plain pointers, so they are cleared before the handle that keeps the
            // texture alive lets go.
            for (const std::unique_ptr<SEntry>& other : m_entries) {
                if (other->sheet == &sheet) other->texture = nullptr;
            }
            sheet.texture = nullptr;
        }
    }
    delete image;
    image = nullptr;
    return true;
}

// ---------------------------------------------------------------------------
// Asynchronous images

int CImageResource::CreateImageMT(const std::string& name, void* owner, ResourceCallback callback,
                                  EExtMode mode) {
    SEntry* entry = name.empty() ? nullptr : FindEntry(name);
    if (entry == nullptr || entry->sheet == nullptr) {
        if (callback) callback(owner, 0, name, nullptr, true);
        return -1;
    }
    SSheet& sheet = *entry->sheet;
    if (sheet.texture != nullptr) {
        knImage* image = MakeImage(*entry, name, mode);
        if (callback) {
            callback(owner, 0, name, image, true);
        } else {
            ReleaseImage(image);
        }
        return image != nullptr ? 0 : -1;
    }
    const std::string path = sheet.imagePath;
    {
        // The lock covers only the list. It must be released before LoadTextureMT, which may
        // deliver a cached texture at once: OnSheetLoaded would then lock the same mutex on this
        // thread, and std::mutex is not recursive.
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        std::vector<SPendingRequest>& waiting = m_pending[path];
        // A list that is not empty means a load of this path is under way. The new request joins
        // it and returns the id kept by the first one, so a second load is not started.
        const bool loading = !waiting.empty();
        waiting.push_back({loading ? waiting.front().requestId : -1, owner, std::move(callback), name, mode});
        if (loading) return waiting.front().requestId;
    }
    const int id = knGraphics::GetInstance()->LoadTextureMT(
        path, 1.0f, static_cast<ResourceLoaded*>(this),
        [this](void*, const int& requestId, const std::string& loadedPath, void* result, const bool&) {
            OnSheetLoaded(requestId, loadedPath, knRefPtr<knTexture>::Adopt(static_cast<knTexture*>(result)));
        });
    if (id < 0) {
        // The request queued above is in this list too, so its callback has run with a null image
        // by the time -1 is returned.
        FailPending(path);
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    // A cached texture has been delivered already and the list is gone.
    const auto waiting = m_pending.find(path);
    if (waiting != m_pending.end() && !waiting->second.empty()) waiting->second.front().requestId = id;
    return id;
}

void CImageResource::FailPending(const std::string& path) {
    std::vector<SPendingRequest> requests;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        const auto found = m_pending.find(path);
        if (found == m_pending.end()) return;
        // The list is moved out under the lock and answered after it, so a callback may ask for
        // images again without blocking on the mutex or changing the vector being walked.
        requests = std::move(found->second);
        m_pending.erase(found);
    }
    for (SPendingRequest& request : requests) {
        if (request.callback) request.callback(request.owner, -1, request.imageName, nullptr, false);
    }
}

void CImageResource::OnSheetLoaded(int requestId, const std::string& path, knRefPtr<knTexture> texture) {
    std::vector<SPendingRequest> requests;
    {
        // As in FailPending, the requests leave the map before any callback runs. With no list
        // left, after a cancel or Clear, the loop has nothing to do.
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        const auto found = m_pending.find(path);
        if (found != m_pending.end()) {
            requests = std::move(found->second);
            m_pending.erase(found);
        }
    }
    // Every sheet that takes the texture (sheets may share a file) holds a
    // reference of its own; one nobody took goes back at the end.
    for (SPendingRequest& request : requests) {
        // Looked up by name for each request, because an earlier callback in this loop may have
        // changed the registry.
        SEntry* entry = FindEntry(request.imageName);
        knImage* image = nullptr;
        if (entry != nullptr && entry->sheet != nullptr) {
            SSheet& sheet = *entry->sheet;
            // The first request for a sheet stores the texture and the later ones find it there.
            // After a failed load both stay null, and the callback still gets its answer with a
            // null image.
            if (sheet.texture == nullptr && texture != nullptr) StoreTexture(sheet, texture);
            if (sheet.texture != nullptr) image = MakeImage(*entry, request.imageName, request.mode);
        }
        if (request.callback) {
            request.callback(request.owner, requestId, request.imageName, image, false);
        } else if (image != nullptr) {
            ReleaseImage(image);
        }
    }
}

void CImageResource::CancelOwner(void* owner) {
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        std::vector<SPendingRequest>& waiting = it->second;
        const auto request = std::find_if(waiting.begin(), waiting.end(),
                                          [owner](const SPendingRequest& r) { return r.owner == owner; });
        if (request != waiting.end()) {
            // The load goes on under the first request's id.
            const int id = waiting.front().requestId;
            waiting.erase(request);
            // The first request carries the id for the whole list. If it is the one removed, as
            // with requests A and B under id 7 when A's owner cancels, B takes over the 7 that
            // later requests will be given.
            if (!waiting.empty()) waiting.front().requestId = id;
        }
        // An empty list must not stay in the map. Once it is gone, the next request for this path
        // starts a load of its own.
        it = waiting.empty() ? m_pending.erase(it) : std::next(it);
    }
}
