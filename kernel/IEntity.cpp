/*
 * Walks the entity tree parent first, and ends the owned children on destruction.
 */
#include "IEntity.h"

// The derived part is already destroyed when the children's Exit runs, so they must not rely on
// their parent's own members there.
IEntity::~IEntity() {
    for (SChild& child : m_children) {
        if (!child.entity) continue;
        child.entity->Exit(m_kernel);
        child.entity.reset();
    }
}

void IEntity::Update(CKernel* kernel, float dt) {
    OnUpdate(kernel, dt);
    // By index: a child's step may add children.
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].entity) m_children[i].entity->Update(kernel, dt);
    }
}

void IEntity::PostUpdate(CKernel* kernel, float dt) { OnPostUpdate(kernel, dt); }

void IEntity::PreRenderTree(CKernel* kernel) {
    PreRender(kernel);
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].entity) m_children[i].entity->PreRenderTree(kernel);
    }
}

void IEntity::RenderTree(CKernel* kernel) {
    Render(kernel);
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].entity) m_children[i].entity->RenderTree(kernel);
    }
}

IEntity* IEntity::AddChild(const std::string& name, std::unique_ptr<IEntity> child) {
    if (!child) return nullptr;
    // The kernel is handed over only now; a later SetKernel on the parent does not reach its
    // children. Init is not called here.
    child->SetKernel(m_kernel);
    IEntity* added = child.get();
    m_children.push_back({name, std::move(child)});
    return added;
}
