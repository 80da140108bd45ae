#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GuiTypes.h"
#include "SGuiEventRecord.h"
#include "graphics/knCamera.h"
#include "graphics/knMtx32.h"
#include "graphics/knMtx44.h"
#include "resource/ResourceLoaded.h"
#include "xml/CXmlNode.h"

class CUI_ANIM;
class knImage;
class knRenderTexture;

// The base of every widget: one node of the retained GUI tree rooted in the
// GUI manager. An element owns its children; the first child is the topmost
// (drawn last, offered touches first). It carries its layout request (sizes,
// margins, alignment), its transform (anchor, scale, rotation, skew, an
// optional 3-D tilt), its colour and alpha with their inheritance, its
// visibility and enabled state, an optional canvas and an optional clip.
//
// Sizes are in design units; "pixels" are design units times the GUI's
// content scale, the drawing device's logical units.
class CElement : public ResourceReady {
public:
    static constexpr float kAuto = std::numeric_limits<float>::quiet_NaN();
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    // Alignment numbers.
    enum : int32_t { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };
    enum : int32_t { kAlignBottom = 0, kAlignMiddle = 1, kAlignTop = 2 };
    // Touch answers.
    enum : int { kTouchIgnored = 0, kTouchConsumed = 1, kTouchSwallowed = 2 };
    // An element lying further than this outside its parent's clip skips its own drawing.
    static constexpr float kCullDistance = 100.0f;

protected:
    bool m_ready = true;
    bool m_clipped = false;
    bool m_toCanvas = false;
    bool m_measured = false;
    bool m_arranged = false;
    bool m_measureDirty = true;
    bool m_arrangeDirty = true;
    bool m_transformDirty = false;
    bool m_positionDirty = false;
    float m_brightness = 1.0f;
    float m_rotation = 0.0f;
    float m_worldRotation = 0.0f;
    float m_width = kAuto;
    float m_height = kAuto;
    float m_maxWidth = kUnlimited;
    float m_maxHeight = kUnlimited;
    float m_minWidth = 0.0f;
    float m_minHeight = 0.0f;
    int32_t m_hAlign = kAlignLeft;
    int32_t m_vAlign = kAlignTop;
    SGuiEdges m_margin;
    knVec2 m_lastMeasureSize{kAuto, kAuto};
    knVec2 m_lastArrangeSize{kAuto, kAuto};
    bool m_lastArrangeHidden = false;
    knVec2 m_desiredSize{kAuto, kAuto};
    knVec2 m_desiredOuterSize{kAuto, kAuto};
    knVec2 m_arrangedSize;
    knVec2 m_layoutOffset;
    knVec2 m_offset;
    knVec2 m_size;
    knVec2 m_position;
    knVec2 m_pixelPosition;
    knVec2 m_pixelSize;
    SGuiRect m_screenBounds;
    knVec2 m_drawOrigin;
    knVec2 m_drawSize;
    knVec2 m_skew;
    knVec2 m_skewDegrees;
    knVec2 m_anchor{0.5f, 0.5f};
    knVec2 m_anchorOffset;
    knVec2 m_anchorPoint;
    knVec2 m_scale{1.0f, 1.0f};
    SGuiEdges m_localRect;
    // Top left, top right, bottom right, bottom left through the world matrix.
    knVec2 m_corners[4];
    knMtx32 m_worldMatrix;
    knMtx32 m_localMatrix;
    bool m_needsCanvas = false;
    knCamera m_canvasCamera;
    knMtx32 m_canvasMatrix;
    knMtx32 m_renderMatrix;
    // The copies drawing never changes; drawOrigin comes from them.
    knMtx32 m_canvasMatrixCopy;
    knMtx32 m_renderMatrixCopy;
    float m_renderRotation = 0.0f;
    float m_canvasExtraWidth = 0.0f;
    float m_canvasExtraHeight = 0.0f;
    std::unique_ptr<knRenderTexture> m_canvasTexture;
    std::unique_ptr<knImage> m_canvasImage;
    bool m_tilt3D = false;
    float m_tiltX = 0.0f;
    float m_tiltY = 0.0f;
    knVec3 m_tiltCenter;
    float m_fov3D = 60.0f;
    float m_camAngle = 0.0f;
    std::unique_ptr<knCamera> m_camera3D;
    knMtx44 m_tiltModel;
    std::string m_id;
    std::string m_typeName = "Element";
    std::string m_sound;
    int32_t m_tag = 0;
    CElement* m_parent = nullptr;
    // Topmost first.
    std::vector<std::unique_ptr<CElement>> m_children;
    knVec2 m_relativePixelOffset;
    knVec2 m_pixelExtent;
    bool m_visible = true;
    bool m_parentVisible = true;
    bool m_renderSuppressed = false;
    bool m_culled = false;
    bool m_noCulling = false;
    SGuiRect m_childClipRect;
    bool m_isForm = false;
    bool m_enabled = true;
    bool m_resizeWByChildren = false;
    bool m_resizeHByChildren = false;
    bool m_prohibitParentDependency = false;
    bool m_canCopy = false;
    CXmlNode m_layoutNode;
    float m_extendW = 0.0f;
    float m_extendH = 0.0f;
    bool m_grayWhenDisabled = false;
    bool m_grayChildWhenDisabled = false;
    bool m_alphaFromParent = true;
    bool m_setBrightToChild = false;
    float m_alpha = 1.0f;
    float m_finalAlpha = 1.0f;
    knVec2 m_requestedScale{1.0f, 1.0f};
    // 0xAABBGGRR; the alpha byte always holds (int)(finalAlpha x 255).
    uint32_t m_color = 0xFFFFFFFFu;
    std::string m_font;
    std::string m_text;
    int32_t m_drawMode = 0;
    SGuiRect m_savedScissor;
    bool m_resourceMT = true;
    bool m_ownResourcesReady = true;
    bool m_pixelSnap = true;
    // The UI animation player, made when the layout lists clips.
    std::unique_ptr<CUI_ANIM> m_uiAnim;

    // ---- Hooks (empty here, filled by widgets) ----
    virtual void OnVisibleChanged(bool /*visible*/) {}
    // Greys or un-greys the child images.
    virtual void OnEnableChanged();
    // The element's own drawing.
    virtual void OnRender() {}
    virtual void OnBeginRender() {}
    virtual void OnEndRender() {}
    virtual void OnUpdate(float /*dt*/) {}
    virtual void OnLateUpdate(float /*dt*/) {}
    // Where a widget pushes color and finalAlpha into its engine objects.
    virtual void ApplyColor() {}
    // Called after the world matrix is rebuilt.
    virtual void OnTransformed() {}
    // A disabled parent with both grey flags greys its direct child images
    // through this; image widgets override it.
    virtual void SetGrayByParent(bool /*gray*/) {}

    // The common passes a widget's overrides build on.
    void RenderSelfAndChildren();
    void RenderChildren();
    // Raises a GUI event of this element through the parent; the parent's answer.
    int RaiseEvent(int eventType, int64_t value = 0);
    // Unlinks a direct child now and frees it at the GUI's next update (at
    // once when there is no GUI): a list may be rebuilt by the handler of an
    // event one of its own items raised, and that item is still running.
    void DeleteChildLater(CElement* child);
    // The arrangement of this element and its ancestors is redone (measures stay).
    void MarkArrangeDirtyUp();
    // Gives the child node the instance's child node of the same id as its
    // override, when the instance has one.
    static void RefineFrom(CXmlNode& child, const CXmlNode& instance);
    // Narrows the scissor in force to the rectangle (pixels), keeping the old
    // one in `saved` for PopClip; false, with nothing changed, when nothing is
    // left. A widget clipping inside its own drawing keeps its own `saved`:
    // savedScissor belongs to the element's clip.
    bool PushClip(const SGuiRect& clip, SGuiRect& saved);
    void PopClip(const SGuiRect& saved);

private:
    void RenderCanvasImage();
    void RefreshCanvas();
    bool CreateCanvas();
    void BuildTiltModel();
    void ApplyAlphaRule(bool hasAlpha, float alpha, uint32_t color);
    void ReadTiltAttributes(const CXmlNode& node);
    // "clips", "default_clip", "playOnLoad".
    void ReadClips(const CXmlNode& node);
    // Unbinds the clips here and above from a subtree leaving the tree.
    void ForgetClipBindings(const CElement* removed);
    void ClearMarkersBelow(bool measuredToo);

public:
    CElement();
    // Deletes the children first, then the canvas, cameras and strings.
    virtual ~CElement();
    CElement(const CElement&) = delete;
    CElement& operator=(const CElement&) = delete;

    // ---- Virtual operations ----
    // Recomputes ready from the own loads and the children; tells the parent
    // when it changed.
    virtual void CheckResourceReady();
    // Reads the common attributes and builds the children.
    virtual void LoadFromXml(const CXmlNode& node);
    virtual void SetAlpha(float alpha);
    virtual float GetAlpha() const { return m_alpha; }
    virtual float GetFinalAlpha() const { return m_finalAlpha; }
    virtual void SetScale(float scale);
    virtual void SetScaleXY(float sx, float sy);
    virtual void SetScaleX(float sx);
    virtual void SetScaleY(float sy);
    virtual void Show() { SetVisible(true); }
    virtual void Hide() { SetVisible(false); }
    // Offers a touch to the children (topmost first), then to OnEvent; one of
    // kTouchIgnored, kTouchConsumed, kTouchSwallowed.
    virtual int OnTouch(const SGuiEventRecord& event);
    // Passes GUI events up to the parent; touches answer 0.
    virtual int OnEvent(const SGuiEventRecord& event);
    virtual bool IsSwallowTouch() const { return false; }
    virtual void Render();
    virtual void Update(float dt);
    virtual void LateUpdate(float dt);
    virtual void SetColor(uint32_t rgba);
    virtual void SetFont(const std::string& font) { m_font = font; }
    virtual void SetText(const std::string& text) { m_text = text; }
    virtual void SetSound(const std::string& sound) { m_sound = sound; }
    // One child per child node of the layout node.
    virtual void CreateChildren(const CXmlNode& node);
    virtual void SetParentVisible(bool visible);
    virtual void UpdateAlpha();
    // scale = requestedScale, then the layout is dirty.
    virtual void OnScaleChanged();
    virtual void UpdateRotation();
    virtual SGuiEdges GetMargin() const { return m_margin; }
    virtual void SetMargin(const SGuiEdges& margin);

    // ---- Layout (design units) ----
    virtual void Measure(const knVec2& available);
    virtual void Arrange(const knVec2& finalSize, bool hidden);
    virtual void MeasureChildren(const knVec2& constraint, knVec2& result);
    virtual void ArrangeChildren(knVec2& size);
    virtual void CollapseLayout();
    // `force`: what this element takes from its parent changed. Children are
    // recomputed only when their own marks or what they take from this one
    // changed.
    virtual void UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force);
    virtual void ComputeTransform(const knVec2& parentPosition, const SGuiRect& clipRect);
    // Recomputes this element's transform when forced or marked; true when
    // what its children take from it changed.
    bool UpdateOwnTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force);
    // What a child's transform reads from its parent: position, child clip,
    // anchor point, render rotation and the world and render matrices.
    using TInherited = std::array<float, 27>;
    TInherited GetInherited() const;
    virtual void ArrangeChildrenAt(const knVec2& size);
    virtual void UpdateWorldMatrix();
    void UpdateWorldMatrixTree();
    void SetLayoutDirty();
    // Measure, arrange and transform against the screen at once.
    void DoLayout();

    // ---- Tree ----
    // Takes the child. At the back it is drawn first and offered touches
    // last; at the front it is drawn on top and offered touches first.
    CElement* AddChild(std::unique_ptr<CElement> child, bool atBack);
    // Unlinks a direct child and hands it back; null (nothing changed) when
    // it is not a direct child.
    std::unique_ptr<CElement> RemoveChild(CElement* child);
    // True when the child was found and deleted.
    bool DeleteChild(CElement* child);
    void DeleteAllChildren(bool silent);
    // Moves the element (searched in the subtree) to the front of its own
    // parent's children.
    bool BringToFront(CElement* element);
    // Depth-first through the descendants, never the element itself.
    CElement* FindElement(const std::string& name) const;
    CElement* GetChild(const std::string& name) const;
    CElement* FindVisibleElement(const std::string& name) const;
    CElement* FindElementByTag(const std::string& name, int32_t tag, bool visibleOnly) const;
    // (x, y) in pixels: inside the element's transformed quad, or, unless
    // clipped, inside a visible child.
    bool HitTest(float x, float y) const;
    // A new element from the kept layout node under the parent; null unless
    // canCopy kept one.
    CElement* Clone(CElement* parent) const;

    // ---- Visibility, state, appearance ----
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    bool IsParentVisible() const { return m_parentVisible; }
    void SetEnable(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    uint32_t GetColor() const { return m_color; }
    // The darkening factor a parent (a pressed button) last gave this element.
    float GetBrightness() const { return m_brightness; }
    void SetBrightness(float brightness) { m_brightness = brightness; }
    bool IsSetBrightToChild() const { return m_setBrightToChild; }
    void SetRotation(float radians);
    float GetRotation() const { return m_rotation; }
    float GetWorldRotation() const { return m_worldRotation; }
    void SetSkew(float xDegrees, float yDegrees);
    void Set3DCenter(float x, float y, float z);
    // The 3-D tilt about x and y in degrees; the tilt matrix is rebuilt on a
    // change above 0.001.
    void SetTilt(float xDegrees, float yDegrees);
    float GetTiltX() const { return m_tiltX; }
    float GetTiltY() const { return m_tiltY; }
    // Colours the element and every element below it, parent first: with
    // multiply, each by the product of its own colour and the given one.
    void SetColorRecursive(uint32_t rgba, bool multiply);
    void SetRenderSuppressed(bool suppressed) { m_renderSuppressed = suppressed; }
    void SetNoCulling(bool noCulling);
    void SetClipped(bool clipped);
    bool IsClipped() const { return m_clipped; }
    void SetToCanvas(bool toCanvas);
    void SetPixelSnap(bool on) { m_pixelSnap = on; }
    void SetAnchor(float x, float y);
    void SetAlphaFromParent(bool on) { m_alphaFromParent = on; }
    void SetProhibitParentDependency(bool on) { m_prohibitParentDependency = on; }
    // Pixels added to the anchor point (captures draw an element elsewhere).
    knVec2 GetAnchorOffset() const { return m_anchorOffset; }
    void SetAnchorOffset(const knVec2& offset) { m_anchorOffset = offset; }
    bool IsRenderSuppressed() const { return m_renderSuppressed; }
    // The "drawmode" number, for elements built in code.
    void SetDrawModeNumber(int32_t mode) { m_drawMode = mode; }
    void SetOwnResourcesReady(bool ready);

    // ---- Position and size ----
    // Position relative to the layout: offset = (x, y) - layoutOffset.
    void SetPosition(float x, float y);
    void SetX(float x);
    void SetY(float y);
    void MoveBy(float dx, float dy);
    float GetX() const { return m_layoutOffset.x + m_offset.x; }
    float GetY() const { return m_layoutOffset.y + m_offset.y; }
    knVec2 GetPosition() const { return {GetX(), GetY()}; }
    knVec2 GetWorldPosition() const { return m_position; }
    void SetWidth(float width);
    void SetHeight(float height);
    void SetSize(float width, float height);
    void SetSizeV(const knVec2& size) { SetSize(size.x, size.y); }
    void SetMinSize(float width, float height);
    void SetMaxSize(float width, float height);
    void SetHAlign(int32_t align);
    void SetVAlign(int32_t align);
    void SetResizeByChildren(bool width, bool height);
    void SetExtend(float width, float height);

    // ---- UI animation clips ----
    // Plays the clip (empty: the default clip) and stops the element's other
    // clips; false when the element has no such clip.
    bool PlayAnim(const std::string& name);
    void StopAnim(const std::string& name);
    CUI_ANIM* GetAnimPlayer() const { return m_uiAnim.get(); }
    // The player, made on first use.
    CUI_ANIM* GetOrCreateAnimPlayer();

    // ---- Reading ----
    const std::string& GetId() const { return m_id; }
    void SetId(const std::string& id) { m_id = id; }
    const std::string& GetTypeName() const { return m_typeName; }
    int32_t GetTag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }
    const std::string& GetFont() const { return m_font; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetSound() const { return m_sound; }
    CElement* GetParent() const { return m_parent; }
    const std::vector<std::unique_ptr<CElement>>& GetChildren() const { return m_children; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CElement* GetFirstChild() const { return m_children.empty() ? nullptr : m_children.front().get(); }
    CElement* GetLastChild() const { return m_children.empty() ? nullptr : m_children.back().get(); }
    bool IsReady() const { return m_ready; }
    bool IsForm() const { return m_isForm; }
    bool IsCulled() const { return m_culled; }
    bool NeedsCanvas() const { return m_needsCanvas; }
    bool IsMeasureDirty() const { return m_measureDirty; }
    bool IsArrangeDirty() const { return m_arrangeDirty; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    const SGuiEdges& GetMarginRect() const { return m_margin; }
    int32_t GetHAlign() const { return m_hAlign; }
    int32_t GetVAlign() const { return m_vAlign; }
    float GetMinWidth() const { return m_minWidth; }
    float GetMaxWidth() const { return m_maxWidth; }
    float GetMinHeight() const { return m_minHeight; }
    float GetMaxHeight() const { return m_maxHeight; }
    knVec2 GetScale() const { return m_scale; }
    knVec2 GetRequestedScale() const { return m_requestedScale; }
    knVec2 GetAnchor() const { return m_anchor; }
    knVec2 GetSkewDegrees() const { return m_skewDegrees; }
    knVec2 GetDesiredSize() const { return m_desiredSize; }
    knVec2 GetDesiredOuterSize() const { return m_desiredOuterSize; }
    knVec2 GetArrangedSize() const { return m_arrangedSize; }
    knVec2 GetLayoutOffset() const { return m_layoutOffset; }
    knVec2 GetPixelPosition() const { return m_pixelPosition; }
    knVec2 GetPixelSize() const { return m_pixelSize; }
    // In pixels; GetDesignBounds gives the same in design units, the units
    // of layouts, touches and tip placement.
    const SGuiRect& GetScreenBounds() const { return m_screenBounds; }
    SGuiRect GetDesignBounds() const;
    const SGuiRect& GetChildClipRect() const { return m_childClipRect; }
    const SGuiEdges& GetLocalRect() const { return m_localRect; }
    const knVec2* GetCorners() const { return m_corners; }
    const knMtx32& GetWorldMatrix() const { return m_worldMatrix; }
    const knMtx32& GetRenderMatrix() const { return m_renderMatrix; }
    knVec2 GetDrawOrigin() const { return m_drawOrigin; }
    bool IsAlphaFromParent() const { return m_alphaFromParent; }
    bool IsGrayWhenDisabled() const { return m_grayWhenDisabled; }
    bool IsGrayChildWhenDisabled() const { return m_grayChildWhenDisabled; }
    int32_t GetDrawMode() const { return m_drawMode; }
    bool IsTilt3D() const { return m_tilt3D; }
    const knMtx44& GetTiltModel() const { return m_tiltModel; }
    bool IsResizeWByChildren() const { return m_resizeWByChildren; }
    bool IsResizeHByChildren() const { return m_resizeHByChildren; }
    bool CanCopy() const { return m_canCopy; }
    float GetCanvasExtraWidth() const { return m_canvasExtraWidth; }
    float GetCanvasExtraHeight() const { return m_canvasExtraHeight; }
    bool IsToCanvas() const { return m_toCanvas; }
};
