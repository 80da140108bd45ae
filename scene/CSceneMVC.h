#pragma once

#include <memory>
#include <string>

#include "CSceneBase.h"

// A screen whose model lives as a named kernel entity; the screen holds one
// use of it and releases it when it goes.
class CSceneMVC : public CSceneBase {
protected:
    std::string m_modelName;

public:
    CSceneMVC() = default;
    ~CSceneMVC() override;

    // The battle screen caches its form's elements here.
    virtual void OnFormLoaded() {}
    const std::string& GetModelName() const { return m_modelName; }
};

// A model-view screen whose model is a map.
class CSceneMapContainer : public CSceneMVC {
public:
    // Registers the map under its name; a second map is ignored (and freed).
    void AttachMap(const std::string& mapName, std::unique_ptr<IEntity> map);
};
