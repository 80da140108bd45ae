/*
 * Finds the element to capture within the asking element's own form, and renders it into a render
 * target. The source's anchor is changed only for the draw, so its matrices are rebuilt twice:
 * once for the canvas and once for its normal place.
 */
#include "controls/CaptureSupport.h"

#include "CGuiManager.h"
#include "graphics/knGraphics.h"
#include "graphics/knRenderTexture.h"

namespace capture {

CElement* SearchRoot(CElement* element) {
    const CElement* manager = CGuiManager::PeekInstance();
    CElement* root = element;
    // A parent with an empty type name also ends the climb. The element must not be null;
    // FindSource checks that first.
    while (root->GetParent() != nullptr && root->GetParent() != manager &&
           !root->GetParent()->GetTypeName().empty()) {
        root = root->GetParent();
    }
    return root;
}

CElement* FindSource(CElement* element, const std::string& id) {
    if (element == nullptr || id.empty()) return nullptr;
    CElement* root = SearchRoot(element);
    if (root->GetId() == id && root != element) return root;
    return root->FindElement(id);
}

void DrawShifted(CElement& source, const CElement& at, knRenderTexture& target, const knVec2& viewScale) {
    knGraphics* device = knGraphics::GetInstance();
    target.Begin();
    device->SetViewport(0.0f, 0.0f, viewScale.x, viewScale.y);
    const knVec2 saved = source.GetAnchorOffset();
    const knMtx32& world = at.GetWorldMatrix();
    const knVec2 size = at.GetPixelSize();
    // With `at` 200 pixels wide and its world x at 300, the shift is 100 - 300 = -200.
    source.SetAnchorOffset({saved.x + size.x * 0.5f - world.tx, saved.y + size.y * 0.5f - world.ty});
    source.UpdateWorldMatrixTree();
    source.Render();
    source.SetAnchorOffset(saved);
    // Without this second rebuild the source's matrices would keep the shifted position after the
    // capture.
    source.UpdateWorldMatrixTree();
    target.End();
}

knVec2 ScreenSize() {
    const knGraphics* device = knGraphics::GetInstance();
    return {static_cast<float>(device->GetLogicalWidth()), static_cast<float>(device->GetLogicalHeight())};
}

}  // namespace capture
