#include "ProcessState.h"

#include "ZObject.h"

namespace {

// Constant-initialised, so valid before any constructor runs.
ZApplication* application = nullptr;
HINSTANCE resourceHandle = nullptr;
HINSTANCE instanceHandle = nullptr;
bool tablesAlive = false;

} // namespace

UINT wheelMessage = 0;

ZProcessTables::ZProcessTables()
{
    tablesAlive = true;
}

ZProcessTables::~ZProcessTables()
{
    tablesAlive = false;
}

ZProcessTables& ProcessTables()
{
    static ZProcessTables tables;
    return tables;
}

bool ProcessTablesAlive()
{
    return tablesAlive;
}

ZApplication* GetApplication()
{
    return application;
}

void SetApplication(ZApplication* newApplication)
{
    application = newApplication;
}

void SetModuleHandles(HINSTANCE module)
{
    if (!module)
        module = GetModuleHandleW(nullptr);
    resourceHandle = module;
    instanceHandle = module;
}

void SetResourceHandle(HINSTANCE module)
{
    resourceHandle = module;
}

HINSTANCE GetResourceHandle()
{
    if (!resourceHandle)
        throw 0;
    return resourceHandle;
}

HINSTANCE GetInstanceHandle()
{
    if (!instanceHandle)
        throw 0;
    return instanceHandle;
}

void AddTemporaryObject(ZObject* object)
{
    ProcessTables().temporaryObjects.push_back(object);
}

void DeleteTemporaryObjects(std::size_t keep)
{
    std::vector<ZObject*>& objects = ProcessTables().temporaryObjects;
    // Only the entries present now: a destructor that adds an object leaves
    // it for the next pass rather than deleting it half-made.
    const std::size_t count = objects.size();
    if (count <= keep)
        return;
    for (std::size_t i = keep; i < count; ++i)
        delete objects[i];
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(keep),
                  objects.begin() + static_cast<std::ptrdiff_t>(count));
}
