#include "ZWinControl.h"

ZWinControl::~ZWinControl() = default;
