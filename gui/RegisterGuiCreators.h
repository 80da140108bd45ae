#pragma once

class CEntityFactory;

// Files the GUI's kernel systems ("GUISystem", "GuideSystem") with the factory.
void RegisterGuiCreators(CEntityFactory& factory);
