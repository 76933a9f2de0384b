#pragma once

#include "ZWnd.h"

// A control window's object. Its parent's dispatcher hands it the item
// messages (WM_DRAWITEM, WM_MEASUREITEM, WM_DELETEITEM) that name it.
class ZWinControl : public ZWnd {
public:
    ~ZWinControl() override;
};
