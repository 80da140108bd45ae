#include "RegisterGuiCreators.h"

#include "CEntityFactory.h"
#include "CGUISystem.h"
#include "CGuiCreatorBase.h"
#include "anim/CGuideSystem.h"
#include "controls/CCheckButton.h"
#include "controls/CControlFactory.h"

void RegisterGuiCreators(CEntityFactory& factory) {
    factory.Register<CGUISystem>("GUISystem");
    factory.Register<CGuideSystem>("GuideSystem");
    // The kernel's shutdown forgets the widget registry under this name.
    factory.RegisterRelease("GuiCreators", [] {
        CGuiCreatorBase::DestroyInstance();
        CControlFactory::Shutdown();
    });
    // The radio groups outlive every button; the buttons are gone by now.
    factory.RegisterRelease("RadioGroups", [] { GUI::CRadioGroupRegistry::GetInstance().Clear(); });
}
