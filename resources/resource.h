#pragma once

// String table.
#define IDS_APP_NAME 101
#define IDS_ICON_DESCRIPTION 102
#define IDS_CURSOR_DESCRIPTION 103
#define IDS_VANTLE_ICON_DESCRIPTION 104
#define IDS_ICON_TABLE 105
#define IDS_ICON_LIBRARY 106
#define IDS_CURSOR_LIBRARY 107
#define IDS_EDITOR_NOT_SAFE 108
#define IDS_APPLICATION_DESCRIPTION 109

// The association dialog and its check boxes.
#define IDD_MAIN 101
#define IDC_ICO_BOX 1000
#define IDC_CUR_BOX 1001
#define IDC_VTL_BOX 1002
