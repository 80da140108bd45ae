#pragma once

class CEntityFactory;

// Files the AI's kernel systems ("GameStrategy") with the factory.
void RegisterAiCreators(CEntityFactory& factory);
