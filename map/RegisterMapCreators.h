#pragma once

class CEntityFactory;

// Files the map library's kernel entities ("Camera") with the factory.
void RegisterMapCreators(CEntityFactory& factory);
