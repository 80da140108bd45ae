/*
 * Ties the factory's "SceneManager" key to the CSceneManager class.
 */
#include "RegisterSceneCreators.h"

#include "CEntityFactory.h"
#include "CSceneManager.h"

void RegisterSceneCreators(CEntityFactory& factory) { factory.Register<CSceneManager>("SceneManager"); }
