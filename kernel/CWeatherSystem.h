#pragma once

#include "IEntity.h"

// The system "WeatherSystem": rain and snow over the battle map, still empty.
class CWeatherSystem : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    // The weather's draw step at the end of the world pass.
    void Draw(CKernel* kernel);
};
