#pragma once

#include <windows.h>

// Where Windows lets the user choose the program that opens a type.
enum class ZDefaultAppsPage {
    // Windows Vista to 8.1: the Control Panel's page of the editor's own
    // associations (IApplicationAssociationRegistrationUI).
    editorsAssociations,
    // Windows 10, and 11 before its April 2023 update: Settings' Default
    // apps, where the user looks for the type or the editor.
    defaultApps,
    // Windows 11 21H2 and 22H2 with the April 2023 update, 23H2 and later:
    // the editor's own page in Default apps, with a "Set default" for each
    // of its types.
    editorsDefaultApps,
};

// The page for a system of this version, build and update build revision.
ZDefaultAppsPage DefaultAppsPageFor(DWORD major, DWORD build, DWORD revision);

// The page for the running system.
ZDefaultAppsPage DefaultAppsPage();

// Opens the page for the running system, as the desktop's user would open
// it. Nothing is said when it cannot be opened.
void OpenDefaultAppsPage();
