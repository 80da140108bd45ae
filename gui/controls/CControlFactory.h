#pragma once

#include "CGuiCreatorBase.h"

// The widget registry with the game's own controls: vControlFactory adds
// the first set of control names to the built-in ones, CControlFactory the
// second. All names live in the one registry of CGuiCreatorBase.
class vControlFactory : public CGuiCreatorBase {
public:
    vControlFactory();
    ~vControlFactory() override = default;

    CElement* Create(const CXmlNode& node, CElement* parent) override;
};

class CControlFactory : public vControlFactory {
public:
    CControlFactory();
    ~CControlFactory() override = default;

    // The one factory the GUI system hands to the GUI manager, made on
    // first use (and made again after a shutdown).
    static CControlFactory* GetInstance();
    // Kernel shutdown: the registry is emptied, so every creation by name
    // answers null. The emptied object stays alive for those that hold it.
    static void Shutdown();
};
