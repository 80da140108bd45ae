#pragma once

#include "IEntity.h"

// What the game system and the data system use of the entity
// "Headquarters": the profile load at start and the save.
class IHeadquarters : public IEntity {
public:
    virtual bool LoadGame() = 0;
    virtual bool SaveGame() = 0;
};
