#pragma once

#include "log/RunLog.h"

// Writes to log, for each managed type, what the machine's classes name for
// it, whether the editor's registration lists it, and what this account's
// own choice names; then what the registration holds. Reads only: nothing
// is changed, and the association mutex is not taken.
void LogStatus(ZRunLog& log);
