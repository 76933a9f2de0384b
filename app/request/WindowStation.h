#pragma once

// False when no one can see the windows of this process: its window station
// has no display (a service, or a process of session 0 on a machine where
// users log on to other sessions). True when that cannot be told.
bool IsWindowStationVisible();
