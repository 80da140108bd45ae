#include "RegisterGuiCreators.h"

#include "CEntityFactory.h"
#include "CGUISystem.h"
#include "CGuiCreatorBase.h"
#include "anim/CGuideSystem.h"
#include "controls/CControlFactory.h"

void RegisterGuiCreators(CEntityFactory& factory) {
    factory.Register<CGUISystem>("GUISystem");
    factory.Register<CGuideSystem>("GuideSystem");
    // The kernel's shutdown forgets the widget registry under this name.
    factory.RegisterRelease("GuiCreators", [] {
        CGuiCreatorBase::DestroyInstance();
        CControlFactory::Shutdown();
    });
}
