#pragma once

#include <string>

class IVarSet;

// A scene that keeps openings until the server time is known (the data scene).
class ISceneDeferral {
public:
    virtual ~ISceneDeferral() = default;
    virtual void DeferOpenScene(const std::string& name, const IVarSet& arguments) = 0;
};
