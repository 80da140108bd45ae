#pragma once

class CEntityFactory;

// Files the scene library's kernel systems ("SceneManager") with the factory.
void RegisterSceneCreators(CEntityFactory& factory);
