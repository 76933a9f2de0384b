#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "RegistrySandbox.h"

// The key of a type's choice that Windows' own UI writes for the user, below
// HKEY_CURRENT_USER.
std::wstring UserChoiceKey(const std::wstring& extension);

// Redirects HKEY_CURRENT_USER to a fresh scratch key of its own for the whole
// process while it lives, so that the running account's own choices that the
// program reads are the test's, and the real user's are never read or
// written; the key goes afterwards. Keys opened before it keep what they
// name, so a RegistrySandbox made first stays where it is.
class UserSandbox {
public:
    explicit UserSandbox(const std::vector<RegEntry>& entries = {});
    ~UserSandbox();
    UserSandbox(const UserSandbox&) = delete;
    UserSandbox& operator=(const UserSandbox&) = delete;

    // False when HKEY_CURRENT_USER could not be redirected.
    bool IsRedirected() const { return redirected; }
    // What HKEY_CURRENT_USER shows while it lives.
    HKEY Root() const { return root; }
    std::string Dump() const { return DumpKey(root); }

private:
    HKEY root = nullptr;
    std::wstring path;
    bool redirected = false;
};
