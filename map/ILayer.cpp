/*
 * Runs the hooks of a layer and keeps its list of named children. Hidden layers skip both render
 * passes. Exit calls only the layer's own release hook; the children get theirs through
 * RemoveAllLayers.
 */
#include "ILayer.h"

#include <algorithm>

bool ILayer::Init(CKernel* kernel) {
    m_kernel = kernel;
    OnCreate(kernel);
    return true;
}

bool ILayer::Exit(CKernel* kernel) {
    OnRelease(kernel);
    return true;
}

void ILayer::PreRender(CKernel* /*kernel*/) {
    if (m_visible) OnPreRender();
}

void ILayer::Render(CKernel* /*kernel*/) {
    if (!m_visible) return;
    PreDraw();
    if (!IsSkipDraw()) Draw();
}

ILayer* ILayer::AddLayer(std::unique_ptr<ILayer> layer) {
    if (!layer) return nullptr;
    ILayer* added = layer.get();
    added->SetKernel(m_kernel);
    added->Init(m_kernel);
    // The name is read once, after Init, and stored with the child; FindLayer compares this copy,
    // so a later change of GetName's answer goes unseen.
    m_children.push_back({added->GetName(), std::move(layer)});
    return added;
}

void ILayer::RemoveLayer(ILayer* layer) {
    std::erase_if(m_children, [layer](const SChild& child) { return child.entity.get() == layer; });
}

void ILayer::RemoveAllLayers() {
    // Moved out first: a layer's release may look at the list.
    std::vector<SChild> children = std::move(m_children);
    // Leaves the list empty for sure after the move; a layer added during a release lands in it
    // and is kept.
    m_children.clear();
    for (SChild& child : children) {
        if (!child.entity) continue;
        child.entity->Exit(m_kernel);
        child.entity.reset();
    }
}

ILayer* ILayer::FindLayer(const std::string& name) const {
    for (const SChild& child : m_children) {
        // The search ends at the first match, even if the cast then gives null.
        if (child.name == name) return dynamic_cast<ILayer*>(child.entity.get());
    }
    return nullptr;
}

void ILayer::GetLayers(std::vector<ILayer*>& out) const {
    out.clear();
    for (const SChild& child : m_children) {
        if (auto* layer = dynamic_cast<ILayer*>(child.entity.get())) out.push_back(layer);
    }
}

bool ILayer::SetLayerState(const std::string& name, bool visible) {
    ILayer* layer = FindLayer(name);
    if (layer == nullptr) return false;
    if (layer->m_visible != visible) {
        layer->m_visible = visible;
        layer->OnStateChanged();
    }
    return true;
}
