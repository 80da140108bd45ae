/*
 * Runs the root of the GUI tree. Init loads the layout files and fixes scale and screen size,
 * CreateLayout builds elements from the loaded nodes, and Update, LayoutForms and Render then work
 * on the tree each frame. Layout nodes point into the parsed documents, so those must outlive the
 * id table. Detached elements wait for the next Update to be deleted, and a small fade state
 * machine covers the screen, swallows touches and reports its end through OnEvent.
 */
#include "CGuiManager.h"

#include <algorithm>

#include "CGuiCreatorBase.h"
#include "IEventReceiver.h"
#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "graphics/knGraphics.h"
#include "graphics/knShapeRes.h"
#include "image/CImageResource.h"
#include "particle/knParticleManager.h"

namespace {

std::unique_ptr<CGuiManager> g_manager;

constexpr const char* kShapeSet = "uishape";
// The particle layer drawn above the GUI tree.
constexpr int kTopParticleLayer = 2;

}  // namespace

CGuiManager::CGuiManager() { m_typeName = "GuiManager"; }

CGuiManager::~CGuiManager() {
    // Forms may still refer to the documents' nodes while they go.
    DeleteAllChildren(true);
    // Cleared here in the body because members such as m_documents are destroyed only after it;
    // the clip cache goes after the elements the manager owns.
    m_pendingDeletes.clear();
    m_fadeOverlay.reset();
    m_clipCache.reset();
}

CGuiManager* CGuiManager::GetInstance() {
    if (!g_manager) g_manager = std::make_unique<CGuiManager>();
    return g_manager.get();
}

// Unlike GetInstance this makes nothing: null before the first use and after DestroyInstance.
CGuiManager* CGuiManager::PeekInstance() { return g_manager.get(); }

void CGuiManager::DestroyInstance() { g_manager.reset(); }

bool CGuiManager::Init(int screenPixelWidth, int screenPixelHeight, const SGuiEdges& unsafeInsets,
                       const std::vector<std::string>& layoutFiles, knStringTable* textTable,
                       const std::string& language, CGuiCreatorBase* creator, float contentScale) {
    CImageResource::GetInstance()->Load(language);
    // The button shapes are optional content: without them buttons hit-test by box.
    if (s_shapes == nullptr && knFileUtils::GetInstance()->FileExists(std::string(kShapeSet) + ".xml")) {
        s_shapes = knShapeRes::Acquire(knShapeRes::GetRegistry(), kShapeSet);
    }
    m_layoutFiles = layoutFiles;
    m_creator = creator;
    LoadLayouts();
    s_unsafeInsets = unsafeInsets;
    s_language = language;
    s_textTable = textTable;
    // The scale comes before the screen size, which divides by it: 1920 x 1080 pixels at scale 2
    // give 960 x 540 design units.
    SetContentScale(contentScale);
    SetPixelSnapping(true);
    SetScreenSize(screenPixelWidth, screenPixelHeight);
    // Layout files that fail to load are only logged, so they do not make Init fail.
    return true;
}

// The documents, the layout table and the clip cache stay loaded; they go with the manager.
void CGuiManager::Shutdown() {
    DeleteAllChildren(false);
    m_pendingDeletes.clear();
    m_fadeOverlay.reset();
    CImageResource::GetInstance()->Clear();
    s_shapes = nullptr;
    s_textTable = nullptr;
    SetPixelSnapping(false);
}

void CGuiManager::SetScreenSize(int pixelWidth, int pixelHeight) {
    m_pixelExtent = {static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
    m_pixelPosition = {0.0f, 0.0f};
    m_screenDesignSize = {m_pixelExtent.x / s_contentScale, m_pixelExtent.y / s_contentScale};
    m_arrangedSize = m_screenDesignSize;
}

void CGuiManager::SetContentScale(float scale) {
    // Zero, negative and NaN scales all fail the comparison and become 1, so later divisions by
    // the scale are sound.
    s_contentScale = scale > 0.0f ? scale : 1.0f;
    knGraphics::SetPixelSnapping(s_pixelSnapping, s_contentScale);
}

void CGuiManager::SetPixelSnapping(bool on) {
    s_pixelSnapping = on;
    knGraphics::SetPixelSnapping(on, s_contentScale);
}

// ---- Layout files ----

std::string CGuiManager::LayoutPath(const std::string& name) {
    // A name with a slash is taken as a whole path: "hud.xml" becomes "layout/hud.xml",
    // "other/hud.xml" stays as it is.
    if (name.find('/') != std::string::npos) return name;
    return kLayoutFolder + name;
}

void CGuiManager::LoadLayouts() {
    // The table points into the documents: it goes first.
    m_layouts.clear();
    // Nodes that FindLayout gave out earlier point into the documents freed here and must not be
    // used afterwards.
    m_documents.clear();
    for (const std::string& name : m_layoutFiles) LoadLayoutFile(name);
    KN_LOG_INFO("GUI: %zu layouts read from %zu layout files", m_layouts.size(), m_layoutFiles.size());
}

bool CGuiManager::LoadLayoutFile(const std::string& name) {
    // Held by pointer so that a document keeps its address when the vector grows. A file that
    // fails to load keeps its entry, so GetDocumentCount includes it.
    m_documents.push_back(std::make_unique<CXmlDocument>());
    CXmlDocument& document = *m_documents.back();
    if (!document.LoadFile(LayoutPath(name))) {
        KN_LOG_WARNING("GUI: layout file %s not loaded", name.c_str());
        return false;
    }
    const CXmlNode layouts = document.FindChild(CXmlNode(), "Layouts");
    if (layouts.IsNull()) {
        KN_LOG_WARNING("GUI: layout file %s has no Layouts element", name.c_str());
        return false;
    }
    for (CXmlNode layout = document.FindChild(layouts, nullptr); !layout.IsNull();
         layout = document.NextElement(layout)) {
        // Plain assignment lets a later file override an id, which makes the order of
        // m_layoutFiles matter.
        m_layouts[layout.GetAttrString("id", "")] = layout;
    }
    return true;
}

CXmlNode CGuiManager::FindLayout(const std::string& id) const {
    auto it = m_layouts.find(id);
    return it != m_layouts.end() ? it->second : CXmlNode();
}

CElement* CGuiManager::CreateLayout(const std::string& id, CElement* parent) {
    const CXmlNode node = FindLayout(id);
    if (node.IsNull() || m_creator == nullptr) return nullptr;
    return m_creator->Create(node, parent != nullptr ? parent : this);
}

// ---- Deferred deletion and the fade ----

void CGuiManager::DeleteLater(CElement* element) {
    if (element == nullptr || element == this) return;
    CElement* parent = element->GetParent();
    if (parent == nullptr) return;
    // Detached now, so the tree's passes no longer reach it, but kept alive so that code still
    // running inside the element can finish.
    std::unique_ptr<CElement> detached = parent->RemoveChild(element);
    if (detached) m_pendingDeletes.push_back(std::move(detached));
}

// An overlay left from a fade to black is kept and drawn until this fade ends.
void CGuiManager::StartFadeFromBlack(int64_t value) {
    m_fadeAlpha = 1.0f;
    m_fadeState = kFadeFromBlack;
    m_fadeValue = value;
}

void CGuiManager::StartFadeToBlack(int64_t value, std::unique_ptr<CElement> overlay) {
    m_fadeAlpha = 0.0f;
    m_fadeState = kFadeToBlack;
    m_fadeValue = value;
    m_fadeOverlay = std::move(overlay);
}

void CGuiManager::UpdateFade(float dt) {
    if (m_fadeState == kFadeToBlack) {
        const float old = m_fadeAlpha;
        // Clamped so that the test for exactly 1 below holds. With dt 0.1 the alpha goes 0.25,
        // 0.5, 0.75, 1, and the fifth update raises the event.
        m_fadeAlpha = std::min(1.0f, old + kFadeSpeed * dt);
        // The event comes one update after the cover is complete.
        if (m_fadeAlpha == 1.0f && old >= 1.0f) {
            // The state changes before the event, so a fade the receiver starts from its handler
            // is not overwritten. Held black goes on covering the screen and consuming touches
            // until another fade starts.
            m_fadeState = kFadeHeldBlack;
            OnEvent(SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventFadeToBlackDone, this, m_fadeValue));
        }
    } else if (m_fadeState == kFadeFromBlack) {
        m_fadeAlpha -= kFadeSpeed * dt;
        if (m_fadeAlpha <= 0.0f) {
            m_fadeAlpha = 0.0f;
            m_fadeState = kFadeNone;
            OnEvent(SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventFadeFromBlackDone, this, m_fadeValue));
            m_fadeOverlay.reset();
        }
    }
}

// ---- Per-frame passes ----

void CGuiManager::Update(float dt) {
    if (!m_pendingDeletes.empty()) {
        // Moved out first: a destructor may queue more deletions.
        std::vector<std::unique_ptr<CElement>> doomed = std::move(m_pendingDeletes);
        m_pendingDeletes.clear();
        doomed.clear();
    }
    UpdateFade(dt);
    CElement::Update(dt);
    // Advanced after the tree, so elements updated in this call still read the time before dt.
    s_clock += dt;
}

void CGuiManager::LayoutForms(float width, float height) {
    const knVec2 size{width, height};
    const SGuiRect screen{0.0f, 0.0f, width, height};
    for (size_t i = 0; i < m_children.size(); ++i) {
        CElement* form = m_children[i].get();
        // The order matters: arranging relies on the measured sizes, and the transform on the
        // arranged places.
        form->Measure(size);
        form->Arrange(size, false);
        form->UpdateTransform({0.0f, 0.0f}, screen, false);
    }
}

void CGuiManager::Render() {
    CElement::Render();
    if (knParticleManager* particles = knParticleManager::GetInstance())
        particles->RenderLayer(kTopParticleLayer);
    if (m_fadeState != kFadeNone) {
        knGraphics::GetInstance()->RenderScreenFade(m_fadeAlpha);
        // The overlay is not a child of the manager, so the tree's own passes do not draw it; it
        // comes last to lie above the cover.
        if (m_fadeOverlay) m_fadeOverlay->Render();
    }
}

int CGuiManager::OnTouch(const SGuiEventRecord& event) {
    if (m_fadeState != kFadeNone) return kTouchConsumed;
    if (event.IsTouch()) {
        // Only this record is in design units: a touch at pixel 300 with scale 2 is kept as 150,
        // while the tree gets the event still in pixels. Touches during a fade are not recorded.
        m_lastTouch = {event.phase, event.x / s_contentScale, event.y / s_contentScale, event.id};
    }
    return CElement::OnTouch(event);
}

int CGuiManager::OnEvent(const SGuiEventRecord& event) {
    if (m_receiver != nullptr) m_receiver->OnInputEvent(event);
    return 0;
}
