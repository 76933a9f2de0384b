#pragma once

// A dialog with a font (so WM_SETFONT comes before WM_INITDIALOG), OK,
// Cancel and two edit fields.
#define IDD_TEST_WITH_FONT 301
#define IDC_TEST_FIRST_EDIT 3001
#define IDC_TEST_SECOND_EDIT 3002
// No dialog has this id.
#define IDD_TEST_MISSING 399
