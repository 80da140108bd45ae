#pragma once

#include <memory>
#include <string>
#include <vector>

#include "IEntity.h"

// A named, drawable entity of a map view with a show state. Its children are
// its layers, drawn and updated in the order they were added; a layer owns
// the layers added to it. Main thread only.
class ILayer : public IEntity {
protected:
    bool m_visible = true;

    // ---- Hooks, empty here ----
    virtual void OnCreate(CKernel* /*kernel*/) {}
    virtual void OnRelease(CKernel* /*kernel*/) {}
    virtual void OnPreRender() {}
    virtual void PreDraw() {}
    virtual void Draw() {}
    // After the show state changed through SetLayerState.
    virtual void OnStateChanged() {}

public:
    ILayer() = default;
    ~ILayer() override = default;

    // ---- IEntity ----
    // Keeps the kernel and runs OnCreate; true.
    bool Init(CKernel* kernel) override;
    // Runs OnRelease; true.
    bool Exit(CKernel* kernel) override;
    // OnPreRender while shown.
    void PreRender(CKernel* kernel) override;
    // PreDraw while shown, then Draw unless the skip-draw flag is set.
    void Render(CKernel* kernel) override;

    // A fixed name per class, or one built at construction.
    virtual std::string GetName() const = 0;

    // ---- Children ----
    // Gives the layer this one's kernel, initialises it and appends it under
    // its name; names are not checked for duplicates. Returns the layer.
    ILayer* AddLayer(std::unique_ptr<ILayer> layer);
    template <class T>
    T* AddLayer(std::unique_ptr<T> layer) {
        return static_cast<T*>(AddLayer(std::unique_ptr<ILayer>(std::move(layer))));
    }
    // Deletes the layer without Exit.
    void RemoveLayer(ILayer* layer);
    // Exit and delete for every layer, in order.
    void RemoveAllLayers();
    // The first layer added under the name (exact match); null when none.
    ILayer* FindLayer(const std::string& name) const;
    void GetLayers(std::vector<ILayer*>& out) const;
    // Shows or hides the named layer; OnStateChanged only on a change. False
    // when no layer has the name.
    bool SetLayerState(const std::string& name, bool visible);

    bool IsVisible() const { return m_visible; }

    // ---- Process-wide flags ----
    // Set while the ground layer has drawn a full-screen effect's capture of
    // the lower layers, so that they do not draw a second time.
    static void SetSkipDraw(bool skip) { SkipDrawFlag() = skip; }
    static bool IsSkipDraw() { return SkipDrawFlag(); }
    // Set while a full-screen effect draws those layers into its own target.
    static void SetCapturing(bool capturing) { CaptureFlag() = capturing; }
    static bool IsCapturing() { return CaptureFlag(); }

private:
    static bool& SkipDrawFlag() {
        static bool flag = false;
        return flag;
    }
    static bool& CaptureFlag() {
        static bool flag = false;
        return flag;
    }
};
