#pragma once

class CEntityFactory;

// Files the map library's kernel entities ("Camera") with the factory and
// gives the kernel its maker of battle controllers.
void RegisterMapCreators(CEntityFactory& factory);
