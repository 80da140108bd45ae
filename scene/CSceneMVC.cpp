/*
 * Ties a kernel entity's use to the screen's life: AttachMap registers the first map under its
 * name, and the destructor releases it.
 */
#include "CSceneMVC.h"

CSceneMVC::~CSceneMVC() {
    if (!m_modelName.empty() && m_kernel != nullptr) m_kernel->ReleaseEntity(m_modelName);
    m_modelName.clear();
}

void CSceneMapContainer::AttachMap(const std::string& mapName, std::unique_ptr<IEntity> map) {
    if (!m_modelName.empty() || m_kernel == nullptr || map == nullptr || mapName.empty()) return;
    m_modelName = mapName;
    m_kernel->AddEntity(mapName, std::move(map));
}
