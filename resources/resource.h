#pragma once

// String table.
#define IDS_APP_NAME 101
