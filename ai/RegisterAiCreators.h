#pragma once

class CEntityFactory;

// Files the AI's kernel systems ("GameStrategy") with the factory, and the
// loader of the behaviour-tree domain with the data system.
void RegisterAiCreators(CEntityFactory& factory);
