// Locks or unlocks a key of HKEY_CLASSES_ROOT for the installer tests, which
// have no other way to make a key that the utility may not write:
//   key_access lock .cur     everyone may read it, no one may write it
//   key_access unlock .cur   everyone may do everything again
// Exits with 0 when the key's access list was set, 1 when it was not, and 2
// when the command is not one of these: so the tests also use it, given
// another name, as a glyphassoc.exe whose request cannot be read.
#include <windows.h>

#include <sddl.h>

#include <cwchar>

namespace {

// Wine checks a key's access list when the key is opened, so a locked key
// refuses every later open for write; its owner may still open it to change
// the list (WRITE_DAC), which is how it is unlocked.
bool SetClassesKeyAccess(const wchar_t* path, const wchar_t* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, WRITE_DAC, &key);
    if (status == ERROR_SUCCESS) {
        status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
        RegCloseKey(key);
    }
    LocalFree(descriptor);
    return status == ERROR_SUCCESS;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    if (std::wcscmp(argv[1], L"lock") == 0)
        return SetClassesKeyAccess(argv[2], L"D:P(A;;KR;;;WD)") ? 0 : 1;
    if (std::wcscmp(argv[1], L"unlock") == 0)
        return SetClassesKeyAccess(argv[2], L"D:P(A;;KA;;;WD)") ? 0 : 1;
    return 2;
}
