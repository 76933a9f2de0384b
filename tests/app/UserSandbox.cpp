#include "UserSandbox.h"

#include <stdio.h>

namespace {

const wchar_t userSandboxParent[] = L"Software\\GlyphAssocTests";

} // namespace

std::wstring UserChoiceKey(const std::wstring& extension)
{
    return L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\" + extension + L"\\UserChoice";
}

UserSandbox::UserSandbox(const std::vector<RegEntry>& entries)
{
    static int counter = 0;
    wchar_t name[64];
    swprintf(name, 64, L"\\user-%lu-%d", GetCurrentProcessId(), ++counter);
    path = std::wstring(userSandboxParent) + name;
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root, nullptr) !=
        ERROR_SUCCESS) {
        ADD_FAILURE() << "no scratch key for HKEY_CURRENT_USER";
        return;
    }
    LoadEntries(root, entries);
    redirected = RegOverridePredefKey(HKEY_CURRENT_USER, root) == ERROR_SUCCESS;
    // Proof that the redirection holds: the scratch key's values show through
    // HKEY_CURRENT_USER.
    HKEY probe = nullptr;
    if (redirected && RegCreateKeyExW(root, L"sandbox probe", 0, nullptr, 0, KEY_WRITE, nullptr, &probe, nullptr) ==
                          ERROR_SUCCESS) {
        RegCloseKey(probe);
        probe = nullptr;
        redirected = RegOpenKeyExW(HKEY_CURRENT_USER, L"sandbox probe", 0, KEY_READ, &probe) == ERROR_SUCCESS;
        if (probe)
            RegCloseKey(probe);
        RegDeleteKeyW(root, L"sandbox probe");
    }
    EXPECT_TRUE(redirected) << "HKEY_CURRENT_USER is not redirected to the scratch key";
}

UserSandbox::~UserSandbox()
{
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    if (root)
        RegCloseKey(root);
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, userSandboxParent); // fails while other tests' keys are there
}
