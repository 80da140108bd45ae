/*
 * Base of the GUI tree: each element owns its children, and state flows along that ownership.
 * Visibility, alpha and rotation are cached per element and pushed down, while readiness and
 * unhandled events climb through m_parent. Index 0 of the child list is the front: touches walk
 * the list forwards and drawing walks it backwards. LateUpdate refreshes the off-screen canvases
 * that Render then draws as images; elements without a canvas are drawn directly, under a scissor
 * or a tilt camera if they need one.
 */
#include "CElement.h"

#include <algorithm>
#include <cmath>

#include "CGuiCreatorBase.h"
#include "CGuiManager.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUI_ANIM.h"
#include "graphics/knGraphics.h"
#include "graphics/knRenderTexture.h"
#include "graphics/knTexture.h"
#include "image/knImage.h"
#include "util/knMath.h"

namespace {

// Setters ignore a change smaller than this and keep the older value, which saves a layout pass.
constexpr float kSetterEpsilon = 0.001f;
// Canvases smaller than this (design units) are not made, nor ones larger
// than a render target can be.
constexpr float kMinCanvasSize = 16.0f;
constexpr float kMaxCanvasSize = 4096.0f;

// The perspective camera of the tilted subtree being drawn, if any.
knCamera* g_tiltCamera = nullptr;

// The texel count of a canvas side of that many design units; -1 when no
// canvas is made for it.
int CanvasTexels(float units) {
    // The negated range test also sends NaN to -1. The fraction is cut: 100.7 units make 100
    // texels.
    if (!(units >= kMinCanvasSize && units <= kMaxCanvasSize)) return -1;
    return static_cast<int>(units);
}

bool Changed(float a, float b) { return std::fabs(a - b) >= kSetterEpsilon; }

// Sign of the cross product of (b - a) and (p - a).
float Cross(const knVec2& a, const knVec2& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

}  // namespace

CElement::CElement() = default;

CElement::~CElement() {
    // A tween still running on this element would write into freed memory.
    if (CGUIActionManager* actions = CGUIActionManager::GetCurrent()) actions->StopActionsOf(this);
    // The clip player goes before the children, since its clips may write into them.
    m_uiAnim.reset();
    // Children go first: their destructors may still look at this element's state.
    m_children.clear();
    // The image goes before the render target because it refers to that target's texture.
    m_canvasImage.reset();
    m_canvasTexture.reset();
    m_camera3D.reset();
}

// ---- Tree ----

CElement* CElement::AddChild(std::unique_ptr<CElement> child, bool atBack) {
    if (!child || child.get() == this) return nullptr;
    CElement* added = child.get();
    added->m_parent = this;
    if (atBack) {
        m_children.push_back(std::move(child));
    } else {
        m_children.insert(m_children.begin(), std::move(child));
    }
    // Alpha and visibility are cached and pushed only on a change, so a new child must take in its
    // parent's values now.
    added->UpdateAlpha();
    added->SetParentVisible(m_visible && m_parentVisible);
    SetLayoutDirty();
    return added;
}

std::unique_ptr<CElement> CElement::RemoveChild(CElement* child) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const std::unique_ptr<CElement>& owned) { return owned.get() == child; });
    if (child == nullptr || it == m_children.end()) return nullptr;
    std::unique_ptr<CElement> removed = std::move(*it);
    m_children.erase(it);
    ForgetClipBindings(removed.get());
    removed->m_parent = nullptr;
    // Without a parent the subtree counts as shown again. Its final alpha keeps the last value
    // until AddChild computes it anew.
    removed->SetParentVisible(true);
    SetLayoutDirty();
    // The removed child may have been the last one that was not ready.
    CheckResourceReady();
    return removed;
}

bool CElement::DeleteChild(CElement* child) { return RemoveChild(child) != nullptr; }

void CElement::DeleteChildLater(CElement* child) {
    CGuiManager* manager = CGuiManager::PeekInstance();
    // Nothing can defer the deletion without a manager, so the child is freed at once and the
    // caller must not touch it afterwards.
    if (manager == nullptr) {
        DeleteChild(child);
        return;
    }
    if (child != nullptr && child->m_parent == this) manager->DeleteLater(child);
}

void CElement::DeleteAllChildren(bool silent) {
    // Moved out first: a child's destructor must not see a half-emptied list.
    std::vector<std::unique_ptr<CElement>> children = std::move(m_children);
    m_children.clear();
    for (const auto& child : children) ForgetClipBindings(child.get());
    children.clear();
    // After a silent call m_ready keeps its old value until something else starts the check.
    if (!silent) CheckResourceReady();
}

// Searches the whole subtree, but moves the element only within its own parent's list; its
// ancestors keep their places.
bool CElement::BringToFront(CElement* element) {
    if (element == nullptr) return false;
    if (!m_children.empty() && m_children.front().get() == element) return true;
    for (size_t i = 0; i < m_children.size(); ++i) {
        CElement* child = m_children[i].get();
        if (child->BringToFront(element)) return true;
        if (child == element) {
            // The move goes through RemoveChild, so clip bindings into the element are dropped as
            // for a real removal.
            std::unique_ptr<CElement> moved = RemoveChild(child);
            AddChild(std::move(moved), false);
            return true;
        }
    }
    return false;
}

CElement* CElement::FindElement(const std::string& name) const {
    for (const std::unique_ptr<CElement>& child : m_children) {
        if (child->m_id == name) return child.get();
        // Depth first: with equal names, a grandchild below an earlier child wins over a later
        // direct child.
        if (CElement* found = child->FindElement(name)) return found;
    }
    return nullptr;
}

CElement* CElement::GetChild(const std::string& name) const {
    for (const std::unique_ptr<CElement>& child : m_children) {
        if (child->m_id == name) return child.get();
    }
    return nullptr;
}

CElement* CElement::FindVisibleElement(const std::string& name) const {
    for (const std::unique_ptr<CElement>& child : m_children) {
        // A hidden element takes its whole subtree out of the search.
        if (!child->m_visible) continue;
        if (child->m_id == name) return child.get();
        if (CElement* found = child->FindVisibleElement(name)) return found;
    }
    return nullptr;
}

CElement* CElement::FindElementByTag(const std::string& name, int32_t tag, bool visibleOnly) const {
    // Walks from the back to the front, so among equal names it can answer another element than
    // FindElement does. Tag 0 matches any tag.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const CElement* child = it->get();
        if (visibleOnly && !child->m_visible) continue;
        if (child->m_id == name && (tag == 0 || child->m_tag == tag)) return it->get();
        if (CElement* found = child->FindElementByTag(name, tag, visibleOnly)) return found;
    }
    return nullptr;
}

bool CElement::HitTest(float x, float y) const {
    const knMtx32& m = m_worldMatrix;
    const bool axisAligned = m.b == 0.0f && m.c == 0.0f;
    bool inside = false;
    if (axisAligned) {
        // The right and bottom edges are left out, so two elements that share an edge are not both
        // hit on it.
        const SGuiRect& r = m_screenBounds;
        inside = x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
    } else {
        // A rotated or skewed element is hit inside its transformed quad: the
        // axis box of two corners may be empty (a square at 45 degrees) or
        // far larger than the element.
        float sides[4];
        // A point inside lies on the same side of all four edges. For the corners (0,0), (10,0),
        // (10,10), (0,10) the point (5,5) gives 50 four times, while (15,5) gives -50 for the
        // second edge and is outside. A mirrored quad turns the signs round, hence the two tests
        // below.
        for (int i = 0; i < 4; ++i) sides[i] = Cross(m_corners[i], m_corners[(i + 1) % 4], x, y);
        const bool allPositive = sides[0] >= 0 && sides[1] >= 0 && sides[2] >= 0 && sides[3] >= 0;
        const bool allNegative = sides[0] <= 0 && sides[1] <= 0 && sides[2] <= 0 && sides[3] <= 0;
        inside = allPositive || allNegative;
    }
    if (inside) return true;
    // Children may reach beyond their parent, so they are asked even after a miss, unless clipping
    // cuts them off there.
    if (m_clipped) return false;
    for (const std::unique_ptr<CElement>& child : m_children) {
        if (child->m_visible && child->HitTest(x, y)) return true;
    }
    return false;
}

CElement* CElement::Clone(CElement* parent) const {
    // The copy is built anew from the layout node, so an element without one cannot be cloned.
    // With no parent given, the manager becomes the parent.
    if (!m_canCopy || m_layoutNode.IsNull()) return nullptr;
    CGuiManager* manager = CGuiManager::GetInstance();
    CGuiCreatorBase* creator = manager->GetCreator();
    if (creator == nullptr) return nullptr;
    return creator->Create(m_layoutNode, parent != nullptr ? parent : manager);
}

// ---- Readiness ----

void CElement::CheckResourceReady() {
    // An element is ready when its own resources and all its direct children are. The climb ends
    // at the first element whose flag stays the same, because its parent's answer cannot change
    // through it either.
    const bool old = m_ready;
    if (m_ownResourcesReady) {
        m_ready = true;
        for (const std::unique_ptr<CElement>& child : m_children) {
            if (!child->m_ready) {
                m_ready = false;
                break;
            }
        }
        if (m_ready == old) return;
    } else {
        m_ready = false;
        if (old == false) return;
    }
    if (m_parent != nullptr) m_parent->CheckResourceReady();
}

void CElement::SetOwnResourcesReady(bool ready) {
    m_ownResourcesReady = ready;
    CheckResourceReady();
}

// ---- Visibility, state, appearance ----

void CElement::SetVisible(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    OnVisibleChanged(visible);
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->SetParentVisible(m_visible && m_parentVisible);
    SetLayoutDirty();
}

// m_parentVisible sums up the ancestors and leaves m_visible alone, so a child hidden by itself
// stays hidden when its parent is shown again.
void CElement::SetParentVisible(bool visible) {
    m_parentVisible = visible;
    for (const std::unique_ptr<CElement>& child : m_children) child->SetParentVisible(m_visible && visible);
}

void CElement::SetEnable(bool enabled) {
    // An element already in the wanted state ends the recursion, and nothing below it is touched.
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    OnEnableChanged();
    // Overwrites the children's own state: a child disabled by itself comes back enabled once its
    // parent was disabled and enabled again.
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->SetEnable(enabled);
}

void CElement::OnEnableChanged() {
    if (!m_grayWhenDisabled || !m_grayChildWhenDisabled) return;
    for (const std::unique_ptr<CElement>& child : m_children) {
        // Enabling passes false here, which lifts the gray from the children.
        child->SetGrayByParent(!m_enabled && m_grayWhenDisabled);
    }
}

void CElement::SetAlpha(float alpha) {
    if (std::fabs(m_alpha - alpha) < kSetterEpsilon) return;
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (m_toCanvas && m_canvasImage) m_canvasImage->SetAlpha(m_alpha, -1);
    UpdateAlpha();
}

void CElement::UpdateAlpha() {
    // A parent with a canvas is left out because its canvas image is already drawn with that
    // alpha, which would otherwise count twice.
    const bool inherit = m_parent != nullptr && !m_parent->m_toCanvas && m_alphaFromParent;
    m_finalAlpha = inherit ? m_alpha * m_parent->GetFinalAlpha() : m_alpha;
    // The byte is cut, not rounded: 0.5 under a parent of 0.5 gives 0.25 * 255 = 63.75, stored as
    // 63.
    m_color = GuiColorWithAlpha(m_color, static_cast<uint8_t>(static_cast<int>(m_finalAlpha * 255.0f)));
    ApplyColor();
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->UpdateAlpha();
}

void CElement::SetColor(uint32_t rgba) {
    m_color = rgba;
    // The alpha byte becomes the element's own alpha, and m_color then gets the product with the
    // parent's. Byte 129 under a parent of 0.5 is stored as 64, so m_color need not hold the value
    // passed in.
    m_alpha = static_cast<float>(GuiColorAlpha(rgba)) / 255.0f;
    if (m_toCanvas && m_canvasImage) m_canvasImage->SetAlpha(m_alpha, -1);
    const bool inherit = m_parent != nullptr && !m_parent->m_toCanvas && m_alphaFromParent;
    m_finalAlpha = inherit ? m_alpha * m_parent->GetFinalAlpha() : m_alpha;
    m_color = GuiColorWithAlpha(m_color, static_cast<uint8_t>(static_cast<int>(m_finalAlpha * 255.0f)));
    ApplyColor();
}

void CElement::SetRotation(float radians) {
    if (!Changed(m_rotation, radians)) return;
    m_rotation = radians;
    UpdateRotation();
}

void CElement::UpdateRotation() {
    // Stored before the children are visited, since each of them adds its own angle to this sum.
    m_worldRotation = (m_parent != nullptr ? m_parent->m_worldRotation : 0.0f) + m_rotation;
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->UpdateRotation();
    SetLayoutDirty();
}

void CElement::SetSkew(float xDegrees, float yDegrees) {
    if (!Changed(m_skewDegrees.x, xDegrees) && !Changed(m_skewDegrees.y, yDegrees)) return;
    m_skewDegrees = {xDegrees, yDegrees};
    m_skew = {xDegrees * knRadiansPerDegree, yDegrees * knRadiansPerDegree};
    SetLayoutDirty();
}

void CElement::SetScale(float scale) { SetScaleXY(scale, scale); }

void CElement::SetScaleXY(float sx, float sy) {
    // Compared with the requested scale, not with m_scale. If either axis changed, both are taken
    // over.
    if (!Changed(m_requestedScale.x, sx) && !Changed(m_requestedScale.y, sy)) return;
    m_requestedScale = {sx, sy};
    OnScaleChanged();
}

void CElement::SetScaleX(float sx) {
    if (!Changed(m_requestedScale.x, sx)) return;
    m_requestedScale.x = sx;
    OnScaleChanged();
}

void CElement::SetScaleY(float sy) {
    if (!Changed(m_requestedScale.y, sy)) return;
    m_requestedScale.y = sy;
    OnScaleChanged();
}

void CElement::OnScaleChanged() {
    m_scale = m_requestedScale;
    SetLayoutDirty();
}

void CElement::SetAnchor(float x, float y) {
    m_anchor = {x, y};
    SetLayoutDirty();
}

void CElement::SetTilt(float xDegrees, float yDegrees) {
    if (!Changed(m_tiltX, xDegrees) && !Changed(m_tiltY, yDegrees)) return;
    m_tiltX = xDegrees;
    m_tiltY = yDegrees;
    // Tilt lives only in the camera's model matrix, so the layout is not marked dirty.
    BuildTiltModel();
}

void CElement::SetColorRecursive(uint32_t rgba, bool multiply) {
    if (multiply) {
        uint32_t product = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t a = (m_color >> shift) & 0xFFu;
            const uint32_t b = (rgba >> shift) & 0xFFu;
            // Rounded product of two bytes with 255 standing for 1: 128 by 128 gives (16384 + 127)
            // / 255 = 64, and 255 leaves the other byte as it is.
            product |= ((a * b + 127u) / 255u) << shift;
        }
        SetColor(product);
    } else {
        SetColor(rgba);
    }
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->SetColorRecursive(rgba, multiply);
}

void CElement::Set3DCenter(float x, float y, float z) {
    if (std::fabs(m_tiltCenter.x - x) <= kSetterEpsilon && std::fabs(m_tiltCenter.y - y) <= kSetterEpsilon &&
        std::fabs(m_tiltCenter.z - z) <= kSetterEpsilon) {
        return;
    }
    m_tiltCenter = {x, y, z};
    BuildTiltModel();
}

void CElement::BuildTiltModel() {
    const float x = m_tiltX * knRadiansPerDegree;
    const float y = m_tiltY * knRadiansPerDegree;
    const float s = CGuiManager::GetContentScale();
    knMtx44 model;
    model[0] = std::cos(y);
    model[2] = -std::sin(y);
    model[5] = std::cos(x);
    model[6] = std::sin(x);
    model[8] = std::sin(y);
    model[9] = -std::sin(x);
    model[10] = std::cos(x) * std::cos(y);
    // The centre is scaled from design units to pixels. Render replaces elements 12 and 13 with
    // the position of the element being drawn, so of this translation only the depth in 14 remains
    // there.
    model[12] = m_tiltCenter.x * s;
    model[13] = m_tiltCenter.y * s;
    model[14] = m_tiltCenter.z * s;
    m_tiltModel = model;
    if (!m_camera3D) return;
    const knGraphics* device = knGraphics::GetInstance();
    const float width = static_cast<float>(device->GetLogicalWidth());
    const float height = static_cast<float>(device->GetLogicalHeight());
    // A device without a size would make the aspect ratio below divide by zero.
    if (width <= 0.0f || height <= 0.0f) return;
    const float halfFov = m_fov3D * 0.5f * knRadiansPerDegree;
    // At this distance the field of view spans exactly the logical height at depth 0, so with
    // m_camAngle 0 an untilted element keeps its normal size. A height of 600 and a field of 60
    // degrees give 600 / (2 * 0.577), about 520.
    const float d = height / (2.0f * std::tan(halfFov));
    m_camera3D->SetPerspective(m_fov3D, width / height, 0.1f, 10000.0f);
    // m_camAngle shifts only the eye along y, by d at 45 degrees, while the target stays the
    // screen centre. The up vector is negative because y grows downwards.
    m_camera3D->SetLookAt({width * 0.5f, height * 0.5f + d * std::tan(m_camAngle * knRadiansPerDegree), -d},
                          {width * 0.5f, height * 0.5f, 0.0f}, {0.0f, -1.0f, 0.0f});
    m_camera3D->SetModelMatrix(m_tiltModel);
}

// ---- Events ----

int CElement::OnTouch(const SGuiEventRecord& event) {
    if (!m_visible) return kTouchIgnored;
    // The front child is asked first, and the first answer other than kTouchIgnored ends the walk.
    for (size_t i = 0; i < m_children.size(); ++i) {
        CElement* child = m_children[i].get();
        const int answer = child->OnTouch(event);
        if (answer != kTouchIgnored) return answer;
        // A handler may have changed this list; the child may be gone.
        if (i >= m_children.size() || m_children[i].get() != child) break;
        // Hidden or not, a swallowing child stops the touch (and the wheel: a window keeps it from what lies below).
        if ((event.IsTouch() || event.IsWheel()) && child->IsSwallowTouch()) return kTouchSwallowed;
    }
    // Only a scroll viewer hears the wheel.
    if (event.IsWheel()) return kTouchIgnored;
    // Reached only when no child took or swallowed the event, and also after the break above.
    return OnEvent(event);
}

int CElement::OnEvent(const SGuiEventRecord& event) {
    // Touches do not climb from here: OnTouch asks each ancestor on its way back up, and passing
    // them on would ask twice.
    if (event.IsTouch() || m_parent == nullptr) return 0;
    return m_parent->OnEvent(event);
}

int CElement::RaiseEvent(int eventType, int64_t value) {
    if (m_parent == nullptr) return 0;
    // Starts at the parent, so the sender's own OnEvent does not see the event it raises.
    return m_parent->OnEvent(SGuiEventRecord::GuiEvent(eventType, this, value));
}

// ---- Per-frame passes ----

void CElement::Update(float dt) {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Update(dt);
    // Clips run after the children's updates, so a child does not overwrite in the same pass what
    // a clip has written into it. OnUpdate comes last and sees both.
    if (m_uiAnim) m_uiAnim->Update(dt);
    OnUpdate(dt);
}

// ---- UI animation clips ----

CUI_ANIM* CElement::GetOrCreateAnimPlayer() {
    if (!m_uiAnim) m_uiAnim = std::make_unique<CUI_ANIM>(this);
    return m_uiAnim.get();
}

void CElement::ForgetClipBindings(const CElement* removed) {
    // The clips of this element and of those above it must not write into
    // the removed subtree once it is freed; they look it up again by name.
    for (CElement* e = this; e != nullptr; e = e->m_parent) {
        if (e->m_uiAnim) e->m_uiAnim->ForgetBelow(removed);
    }
}

bool CElement::PlayAnim(const std::string& name) {
    // False for an element without a clip player; none is made here.
    return m_uiAnim && m_uiAnim->PlayState(name, -1.0f) != nullptr;
}

void CElement::StopAnim(const std::string& name) {
    if (m_uiAnim) m_uiAnim->StopState(name);
}

void CElement::LateUpdate(float dt) {
    // Children refresh their canvases first, because drawing this element's canvas draws their
    // images into it.
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->LateUpdate(dt);
    // A clipped element turned on screen draws through a canvas too.
    if (m_toCanvas || m_needsCanvas) RefreshCanvas();
    OnLateUpdate(dt);
}

void CElement::RenderChildren() {
    // Index 0 is drawn last and so ends up on top. The inner test covers a list that shrinks while
    // a child draws.
    for (size_t i = m_children.size(); i-- > 0;) {
        if (i < m_children.size()) m_children[i]->Render();
    }
}

void CElement::RenderSelfAndChildren() {
    OnBeginRender();
    // Culling drops only the element's own drawing; its children may lie elsewhere and are still
    // rendered.
    if (!m_culled) OnRender();
    RenderChildren();
    OnEndRender();
}

void CElement::RenderCanvasImage() {
    if (!m_canvasImage) return;
    // The extra size is shared by opposite sides: an extra width of 20 adds 10 on the left and 10
    // on the right.
    const float halfW = m_canvasExtraWidth * 0.5f;
    const float halfH = m_canvasExtraHeight * 0.5f;
    m_canvasImage->RenderByUI(m_localRect.left - halfW, m_localRect.top - halfH, m_localRect.right + halfW,
                              m_localRect.bottom + halfH, m_canvasMatrix);
}

void CElement::Render() {
    if (!m_visible || m_renderSuppressed) return;
    knGraphics* device = knGraphics::GetInstance();

    // Inside a tilted subtree the shared camera carries this element's translation.
    knCamera* tilt = g_tiltCamera;
    knMtx32* moved = nullptr;
    float movedX = 0.0f;
    float movedY = 0.0f;
    knMtx44 savedTiltModel;
    if (tilt != nullptr) {
        // The translation must be taken from the matrix that will be used for drawing, which is
        // the canvas one when an image exists.
        moved = m_canvasImage ? &m_canvasMatrix : &m_renderMatrix;
        savedTiltModel = tilt->GetModel();
        knMtx44 model = savedTiltModel;
        model[12] = moved->tx;
        model[13] = moved->ty;
        tilt->SetModelMatrix(model);
        movedX = moved->tx;
        movedY = moved->ty;
        // The camera's model carries the translation now; left in the matrix as well, it would
        // move the element twice.
        moved->tx = 0.0f;
        moved->ty = 0.0f;
        device->SetCamera(tilt);
    }

    if (m_needsCanvas) {
        knCamera* previous = device->GetCurrentCamera();
        if (m_tilt3D && m_camera3D && m_canvasImage) {
            knMtx44 model = m_camera3D->GetModel();
            model[12] = m_canvasMatrix.tx;
            model[13] = m_canvasMatrix.ty;
            m_camera3D->SetModelMatrix(model);
            // The model turns the image first and then adds the depth in element 14. Starting at
            // minus that depth, the picture turns about an axis that far from its plane and lands
            // at depth 0 when untilted.
            m_canvasImage->SetDepth(-model[14]);
            const knMtx32 saved = m_canvasMatrix;
            m_canvasMatrix.tx = 0.0f;
            m_canvasMatrix.ty = 0.0f;
            device->SetCamera(m_camera3D.get());
            RenderCanvasImage();
            m_canvasMatrix = saved;
            m_canvasImage->SetDepth(0.0f);
            device->SetCamera(previous);
        } else {
            RenderCanvasImage();
        }
    } else {
        bool scissored = false;
        bool drawn = true;
        if (m_clipped) {
            // False means that nothing of the clip area is left, and then the children are not
            // drawn either.
            drawn = PushClip({m_drawOrigin.x, m_drawOrigin.y, m_pixelSize.x, m_pixelSize.y}, m_savedScissor);
            scissored = drawn;
        }
        knCamera* enteredFrom = nullptr;
        knMtx44 savedOwnModel;
        float ownX = 0.0f;
        float ownY = 0.0f;
        // A clipped element does not enter the tilt here: the scissor is an axis-aligned rectangle
        // and could not follow a tilted one.
        const bool entersTilt = drawn && !m_clipped && m_tilt3D && m_camera3D;
        if (entersTilt) {
            enteredFrom = device->GetCurrentCamera();
            savedOwnModel = m_camera3D->GetModel();
            knMtx44 model = savedOwnModel;
            model[12] = m_renderMatrix.tx;
            model[13] = m_renderMatrix.ty;
            m_camera3D->SetModelMatrix(model);
            ownX = m_renderMatrix.tx;
            ownY = m_renderMatrix.ty;
            m_renderMatrix.tx = 0.0f;
            m_renderMatrix.ty = 0.0f;
            // From here on every Render below this element finds the camera and puts its own
            // translation into the model.
            g_tiltCamera = m_camera3D.get();
            device->SetCamera(m_camera3D.get());
        }
        if (drawn) {
            // Snapping is a global switch, so this turns it off for the whole subtree. Only the
            // element that turned it off turns it on again, and nested ones leave it alone.
            const bool unsnap = !m_pixelSnap && CGuiManager::IsPixelSnapping();
            if (unsnap) CGuiManager::SetPixelSnapping(false);
            RenderSelfAndChildren();
            if (unsnap) CGuiManager::SetPixelSnapping(true);
        }
        if (scissored) PopClip(m_savedScissor);
        if (entersTilt) {
            m_renderMatrix.tx = ownX;
            m_renderMatrix.ty = ownY;
            m_camera3D->SetModelMatrix(savedOwnModel);
            // Returns to the outer tilt, or to none, so tilted subtrees can be nested.
            g_tiltCamera = tilt;
            device->SetCamera(enteredFrom);
        }
    }

    if (moved != nullptr) {
        // Put back after the subtree is drawn, because the matrix is kept between frames and the
        // camera is shared with the siblings.
        moved->tx = movedX;
        moved->ty = movedY;
        tilt->SetModelMatrix(savedTiltModel);
    }
}

bool CElement::PushClip(const SGuiRect& clip, SGuiRect& saved) {
    knGraphics* device = knGraphics::GetInstance();
    float sx = 0.0f, sy = 0.0f, sw = -1.0f, sh = -1.0f;
    device->GetScissor(sx, sy, sw, sh);
    SGuiRect r = clip;
    // A negative size stands for no scissor. Otherwise the clip is cut to the active one: x 10 and
    // width 50 inside x 40 and width 60 leave x 40 and width 20.
    if (sw >= 0.0f && sh >= 0.0f) {
        const float left = std::max(r.x, sx);
        const float top = std::max(r.y, sy);
        const float right = std::min(r.x + r.w, sx + sw);
        const float bottom = std::min(r.y + r.h, sy + sh);
        r = {left, top, right - left, bottom - top};
    }
    // Neither the scissor nor saved has been written at this point, so PopClip may only follow an
    // answer of true.
    if (r.w <= 0.0f || r.h <= 0.0f) return false;
    saved = {sx, sy, sw, sh};
    device->SetScissor(r.x, r.y, r.w, r.h);
    return true;
}

void CElement::PopClip(const SGuiRect& saved) {
    knGraphics::GetInstance()->SetScissor(saved.x, saved.y, saved.w, saved.h);
}

// ---- Canvas ----

bool CElement::CreateCanvas() {
    const float s = CGuiManager::GetContentScale();
    const float pixelW = m_pixelSize.x + m_canvasExtraWidth;
    const float pixelH = m_pixelSize.y + m_canvasExtraHeight;
    // The texture is sized in design units while the camera below spans pixels: 300 pixels at a
    // content scale of 2 make 150 texels, and drawing into the canvas still uses pixel
    // coordinates.
    const int texelsW = CanvasTexels(pixelW / s);
    const int texelsH = CanvasTexels(pixelH / s);
    if (texelsW < 0 || texelsH < 0) return false;
    knGraphics* device = knGraphics::GetInstance();
    std::unique_ptr<knRenderTexture> target =
        device->CreateRenderTexture(texelsW, texelsH, 1, 1.0f / s, 1.0f / s);
    if (!target || target->GetTexture() == nullptr) return false;
    knTexture* texture = target->GetTexture();
    texture->SetFilter(m_tilt3D ? 0 : 1);
    auto image =
        std::make_unique<knImage>(texture, 1.0f, 0.0f, 0.0f, static_cast<float>(texture->GetLogicalWidth()),
                                  static_cast<float>(texture->GetLogicalHeight()), 0.0f, 0.0f);
    image->SetBlendMode(2);
    image->SetFlip(false, true, false);
    image->SetAlpha(m_finalAlpha, -1);
    // Stored only once both objects exist, so a failed attempt leaves no image without its
    // texture.
    m_canvasImage = std::move(image);
    m_canvasTexture = std::move(target);
    m_canvasCamera.SetOrtho(0.0f, pixelW, pixelH, 0.0f, -1.0f, 1.0f);
    ApplyColor();
    return true;
}

void CElement::RefreshCanvas() {
    const float s = CGuiManager::GetContentScale();
    if (m_canvasTexture) {
        // A canvas that no longer fits the element is made anew.
        const int wantW = CanvasTexels((m_pixelSize.x + m_canvasExtraWidth) / s);
        const int wantH = CanvasTexels((m_pixelSize.y + m_canvasExtraHeight) / s);
        // An element that has become too small or too large gives -1, which differs too: its
        // canvas goes, CreateCanvas refuses a new one, and Render draws nothing for it.
        if (wantW != m_canvasTexture->GetWidth() || wantH != m_canvasTexture->GetHeight()) {
            m_canvasImage.reset();
            m_canvasTexture.reset();
        }
    }
    if (!m_canvasTexture && !CreateCanvas()) return;
    knGraphics* device = knGraphics::GetInstance();
    knCamera* previous = device->GetCurrentCamera();
    m_canvasTexture->Begin();
    device->SetCamera(&m_canvasCamera);
    // This goes round Render, so the element's own clip and tilt are not applied inside the
    // canvas. The edges of the texture do the clipping, and the tilt comes in when the image is
    // drawn.
    RenderSelfAndChildren();
    m_canvasTexture->End();
    device->SetCamera(previous);
}
