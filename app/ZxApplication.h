#pragma once

#include "ZApplication.h"

// The association utility's application object: its whole work is done in
// its start-up.
class ZxApplication : public ZApplication {
public:
    bool InitInstance() override;
};
