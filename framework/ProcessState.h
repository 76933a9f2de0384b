#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "ZTable.h"

class ZApplication;
class ZDialog;
class ZObject;
class ZWnd;

// The process-wide tables, in the order in which they are built: the
// temporary objects first, then the window tables. None owns the windows it
// names.
struct ZProcessTables {
    ZProcessTables();
    ~ZProcessTables();

    // Owned until DeleteTemporaryObjects; listed objects left at exit are not
    // deleted. Those made while a window procedure runs go when that call
    // returns (see ZWnd::WindowProcEntry), the others after the loop's pass.
    std::vector<ZObject*> temporaryObjects;
    ZTable<int, ZDialog*> waitingDialogs;
    ZTable<int, ZWnd*> waitingWindows;
    ZTable<HWND, ZWnd*> windowMap;
};

// The tables, built on first use. The application's constructor asks for
// them before it registers itself, so in every program they are built before
// the application object and destroyed after it, whatever the order of the
// translation units.
ZProcessTables& ProcessTables();

// True while the tables exist (from their construction to their destruction).
bool ProcessTablesAlive();

// Null until the first ZApplication is constructed.
ZApplication* GetApplication();
void SetApplication(ZApplication* application);

// Stores module (null: this program's module) as resource and instance handle.
void SetModuleHandles(HINSTANCE module);
// Stores module, null included, as the resource handle only.
void SetResourceHandle(HINSTANCE module);
// The module resources are loaded from; throws 0 while unset.
HINSTANCE GetResourceHandle();
// The module windows are created for; throws 0 while unset.
HINSTANCE GetInstanceHandle();

// 0, or the message registered as "MSWHEEL_ROLLMSG" on the Windows 95 family.
extern UINT wheelMessage;

void AddTemporaryObject(ZObject* object);
// Deletes the listed objects after the first keep and takes them off the list.
void DeleteTemporaryObjects(std::size_t keep = 0);
