#include "RegisterGuiCreators.h"

#include "CEntityFactory.h"
#include "CGUISystem.h"
#include "CGuideSystem.h"

void RegisterGuiCreators(CEntityFactory& factory) {
    factory.Register<CGUISystem>("GUISystem");
    factory.Register<CGuideSystem>("GuideSystem");
}
