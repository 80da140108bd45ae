#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CElement.h"
#include "anim/CUIAnimData.h"
#include "graphics/knShapeRes.h"
#include "xml/CXmlDocument.h"

class CGuiCreatorBase;
class IEventReceiver;
class knStringTable;

// The root of the GUI tree and its one instance: it owns the forms, the
// loaded layout files and their table of layouts by id, the deferred
// deletions and the full-screen fade, and hands the GUI events that climb to
// it to the receiver. Main thread only.
class CGuiManager : public CElement {
public:
    enum : int32_t { kFadeNone = 0, kFadeFromBlack = 1, kFadeToBlack = 2, kFadeHeldBlack = 3 };
    // A fade takes 1 / kFadeSpeed seconds.
    static constexpr float kFadeSpeed = 2.5f;
    // Layout files given by a bare name are read from this folder of the bundle.
    static constexpr const char* kLayoutFolder = "layout/";

    struct SLastTouch {
        int32_t phase = 0;
        float x = 0.0f;
        float y = 0.0f;
        int32_t touchId = 0;
    };

private:
    std::vector<std::unique_ptr<CElement>> m_pendingDeletes;
    IEventReceiver* m_receiver = nullptr;
    CGuiCreatorBase* m_creator = nullptr;
    std::unique_ptr<CElement> m_fadeOverlay;
    std::vector<std::unique_ptr<CXmlDocument>> m_documents;
    // Points into m_documents.
    std::map<std::string, CXmlNode> m_layouts;
    std::vector<std::string> m_layoutFiles;
    float m_fadeAlpha = 0.0f;
    int32_t m_fadeState = kFadeNone;
    int64_t m_fadeValue = 0;
    SLastTouch m_lastTouch;
    knVec2 m_screenDesignSize;
    // The loaded UI animation clips; lives as long as the manager.
    std::unique_ptr<CUIAnimDataCache> m_clipCache = std::make_unique<CUIAnimDataCache>();

    // Process-wide values kept with the manager.
    static inline float s_contentScale = 1.0f;
    static inline SGuiEdges s_unsafeInsets;
    static inline std::string s_language;
    static inline knStringTable* s_textTable = nullptr;
    static inline knRefPtr<knShapeRes> s_shapes;
    static inline double s_clock = 0.0;
    static inline bool s_pixelSnapping = false;

    void UpdateFade(float dt);
    // The bundle path of a layout file name.
    static std::string LayoutPath(const std::string& name);

public:
    CGuiManager();
    ~CGuiManager() override;

    // The one manager, made (empty) on first use.
    static CGuiManager* GetInstance();
    static CGuiManager* PeekInstance();
    // Deletes the manager; the next GetInstance makes a new one.
    static void DestroyInstance();

    // Once, from the GUI system: the screen in pixels, the unsafe-area
    // insets, the layout files (loaded here), the text table, the language,
    // the widget registry and the content scale (pixels per design unit).
    bool Init(int screenPixelWidth, int screenPixelHeight, const SGuiEdges& unsafeInsets,
              const std::vector<std::string>& layoutFiles, knStringTable* textTable,
              const std::string& language, CGuiCreatorBase* creator, float contentScale);
    // Ends what Init started: the forms, the image sheets and the shape set.
    void Shutdown();

    // ---- Layout files ----
    // Forgets every document and layout, then loads the files in order.
    void LoadLayouts();
    // A later definition of an id replaces an earlier one. False when the
    // file could not be read or has no "Layouts" element.
    bool LoadLayoutFile(const std::string& name);
    void SetLayoutFiles(const std::vector<std::string>& files) { m_layoutFiles = files; }
    // A null node for an unknown id.
    CXmlNode FindLayout(const std::string& id) const;
    // Builds the layout under the parent (the manager itself for null); null
    // for an unknown id or tag.
    CElement* CreateLayout(const std::string& id, CElement* parent = nullptr);
    size_t GetLayoutCount() const { return m_layouts.size(); }
    size_t GetDocumentCount() const { return m_documents.size(); }

    // ---- Deferred deletion and the fade ----
    // Detaches the element from its parent now and deletes it at the next
    // update. Elements without a parent are left alone (they are not the GUI's).
    void DeleteLater(CElement* element);
    void StartFadeFromBlack(int64_t value);
    // Takes the overlay drawn above the black cover (may be null).
    void StartFadeToBlack(int64_t value, std::unique_ptr<CElement> overlay);
    float GetFadeAlpha() const { return m_fadeAlpha; }
    int32_t GetFadeState() const { return m_fadeState; }
    size_t GetPendingDeleteCount() const { return m_pendingDeletes.size(); }

    // ---- The layout step ----
    // Measures, arranges and transforms every form against the screen (design units).
    void LayoutForms(float width, float height);

    // ---- CElement ----
    // Consumed by every fade; otherwise the tree decides.
    int OnTouch(const SGuiEventRecord& event) override;
    // Hands the record to the receiver; 0.
    int OnEvent(const SGuiEventRecord& event) override;
    void Render() override;
    void Update(float dt) override;

    // ---- Settings ----
    void SetReceiver(IEventReceiver* receiver) { m_receiver = receiver; }
    IEventReceiver* GetReceiver() const { return m_receiver; }
    void SetCreator(CGuiCreatorBase* creator) { m_creator = creator; }
    CGuiCreatorBase* GetCreator() const { return m_creator; }
    // The screen size; in design units it is the pixel size over the content scale.
    void SetScreenSize(int pixelWidth, int pixelHeight);
    knVec2 GetScreenDesignSize() const { return m_screenDesignSize; }
    knVec2 GetScreenPixelSize() const { return m_pixelExtent; }
    const SLastTouch& GetLastTouch() const { return m_lastTouch; }

    static float GetContentScale() { return s_contentScale; }
    // Also the engine's UI snapping step.
    static void SetContentScale(float scale);
    static const SGuiEdges& GetUnsafeInsets() { return s_unsafeInsets; }
    static void SetUnsafeInsets(const SGuiEdges& insets) { s_unsafeInsets = insets; }
    static const std::string& GetLanguage() { return s_language; }
    static knStringTable* GetTextTable() { return s_textTable; }
    static knShapeRes* GetShapes() { return s_shapes.Get(); }
    static double GetClock() { return s_clock; }
    static bool IsPixelSnapping() { return s_pixelSnapping; }
    static void SetPixelSnapping(bool on);
};
