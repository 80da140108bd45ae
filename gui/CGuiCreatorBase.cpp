#include "CGuiCreatorBase.h"

#include "CForm.h"

CGuiCreatorBase::CGuiCreatorBase() {
    Register<CElement>("Element");
    Register<CForm>("Form");
}

CGuiCreatorBase::~CGuiCreatorBase() { m_creators.Clear(); }

namespace {

std::unique_ptr<CGuiCreatorBase> g_instance;

}  // namespace

CGuiCreatorBase* CGuiCreatorBase::GetInstance() {
    if (!g_instance) g_instance = std::make_unique<CGuiCreatorBase>();
    return g_instance.get();
}

void CGuiCreatorBase::DestroyInstance() { g_instance.reset(); }

std::unique_ptr<CElement> CGuiCreatorBase::CreateElement(const char* name) const {
    return std::unique_ptr<CElement>(static_cast<CElement*>(m_creators.Create(name)));
}

CElement* CGuiCreatorBase::Create(const CXmlNode& node, CElement* parent) {
    if (parent == nullptr || node.IsNull() || !node.IsElement()) return nullptr;
    std::unique_ptr<CElement> widget = CreateElement(node.GetName());
    if (!widget) return nullptr;
    CElement* added = parent->AddChild(std::move(widget), false);
    added->LoadFromXml(node);
    return added;
}
