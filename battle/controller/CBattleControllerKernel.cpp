/*
 * Serves the battle controller's settings, texts and map layers from the kernel link and the
 * current battle, and falls back to 0, the key itself or an empty list when the source is missing.
 */
#include "CKernel.h"
#include "IEntity.h"
#include "controller/CBattleController.h"
#include "model/CBattleInfo.h"
#include "systems/CTextSystem.h"

int CBattleController::GetIntVariable(const std::string& name) const {
    return m_kernelLink != nullptr ? m_kernelLink->GetSettings().GetInt(name.c_str()) : 0;
}

void CBattleController::SetIntVariable(const std::string& name, int value) {
    if (m_kernelLink != nullptr) m_kernelLink->SetIntProperty(name.c_str(), value, false);
}

std::string CBattleController::GetLocalText(const std::string& key) const {
    if (m_kernelLink == nullptr || m_kernelLink->GetTextSystem() == nullptr) return key;
    return m_kernelLink->GetTextSystem()->GetString(key.c_str());
}

bool CBattleController::GetMapLayers(std::vector<SLayer>& layers) const {
    layers.clear();
    const IEntity* map = GetMap();
    if (map == nullptr) return false;
    // The layers borrow bare pointers from the map's children, so they are good only while those
    // children live.
    for (const IEntity::SChild& child : map->GetChildren())
        layers.push_back({child.name, child.entity.get()});
    return true;
}

int CBattleController::GetMapId() const { return m_battle != nullptr ? m_battle->GetMapId() : 0; }
