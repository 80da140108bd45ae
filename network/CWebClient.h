#pragma once

#include "IEntity.h"

// The system "WebClient": the home feed downloads. Still empty.
class CWebClient : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
