// Associates the managed types with the editor beside this program. The
// registry work goes to the scratch key below HKEY_CURRENT_USER that the
// command line names, which stands for HKEY_LOCAL_MACHINE and holds the
// classes as Software\Classes; without one the program does nothing.
#include <windows.h>

#include <shellapi.h>

#include "engine/FileAssociation.h"
#include "engine/FileTypes.h"
#include "HelperOutput.h"
#include "engine/MachineClasses.h"
#include "ZApplication.h"

namespace {

// The description the starting test expects.
const wchar_t description[] = L"\u30a2\u30a4\u30b3\u30f3 description";

void SayWide(const char* label, const wchar_t* text)
{
    char utf8[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof(utf8) - 1, nullptr, nullptr);
    Say("%s %s", label, utf8);
}

class AssociateHelper : public ZApplication {
public:
    bool InitInstance() override
    {
        int count = 0;
        LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
        HKEY scratch = nullptr;
        const bool opened =
            arguments && count >= 2 &&
            RegOpenKeyExW(HKEY_CURRENT_USER, arguments[1], 0, KEY_ALL_ACCESS, &scratch) == ERROR_SUCCESS;
        LocalFree(arguments);
        if (!opened) {
            Say("no scratch key");
            return false;
        }
        if (RegOverridePredefKey(HKEY_LOCAL_MACHINE, scratch) != ERROR_SUCCESS) {
            Say("HKEY_LOCAL_MACHINE not redirected");
            RegCloseKey(scratch);
            return false;
        }
        for (const ZFileType& type : managedFileTypes)
            SetFileAssociation(type.extension, true, description, type.iconIndex, type.progId);
        CloseMachineClasses();
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(scratch);

        SayWide("module", GetModulePath().c_str());
        Say("done");
        return false;
    }
};

AssociateHelper application;

} // namespace
