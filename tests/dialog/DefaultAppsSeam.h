#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The dialog's process as Windows answers it where the user chooses the
// program that opens a type, through this program's import table: the
// system's version is the one given, a message box is recorded and answered
// instead of shown, and the desktop's shell and the association UI are
// stand-ins that record what they are asked to open. Wine 8 has neither
// (CoCreateInstance of CLSID_ShellWindows and of
// CLSID_ApplicationAssociationRegistrationUI give REGDB_E_CLASSNOTREG, and
// ShellExecuteW of "ms-settings:defaultapps" gives SE_ERR_NOASSOC), and no
// Settings app.
class DefaultAppsSeam {
public:
    struct Version {
        DWORD major;
        DWORD minor;
        DWORD build;
    };
    struct Box {
        HWND owner;
        std::wstring text;
        UINT type;
    };

    // Every message box is answered with answer. Without desktopShell no
    // Explorer runs: the desktop's shell windows are not there.
    DefaultAppsSeam(Version version, int answer, bool desktopShell = true);
    ~DefaultAppsSeam();
    DefaultAppsSeam(const DefaultAppsSeam&) = delete;
    DefaultAppsSeam& operator=(const DefaultAppsSeam&) = delete;

    bool IsPatched() const;

    // The message boxes, in order.
    static const std::vector<Box>& Boxes();
    // What was opened, in order: "ShellExecute <file>" for the desktop's
    // shell, "LaunchAdvancedAssociationUI <registered name>" for the UI.
    static const std::vector<std::wstring>& Opened();
    // The references to the stand-ins that the program still holds.
    static int HeldReferences();
};
