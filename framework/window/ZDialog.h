#pragma once

#include "ZWnd.h"

// A window made by the dialog manager from a dialog template.
class ZDialog : public ZWnd {
public:
    ZDialog() = default;
    ~ZDialog() override;
};
