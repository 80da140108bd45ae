#pragma once

class CEntityFactory;

// Files the profile entities ("Camera", "Multiplayer", "Script", "Scheduler",
// "Movie", "Progress", "Headquarters") with the factory.
void RegisterEntityCreators(CEntityFactory& factory);
