#include "RegistryFunctions.h"

#include <string.h>

#include <utility>

namespace {

// Below a key that the caller opened, every key is opened in the 64-bit
// view, the one that Windows' own 64-bit programs read: for a 32-bit program
// on 64-bit Windows most of HKEY_LOCAL_MACHINE\Software, where the editor's
// registration lives, is redirected to its Wow6432Node, and every open below
// a key of the other view must ask for that view again. The flag changes
// nothing for keys that both views share (the extensions and ProgIDs of
// Software\Classes, all of HKEY_CURRENT_USER\Software), nor on 32-bit
// Windows. Below HKEY_CLASSES_ROOT, which merges views of its own, none is
// asked for: for a view flag Wine opens that root anew, past a
// RegOverridePredefKey redirection.
REGSAM ViewBelow(HKEY root)
{
    return root == HKEY_CLASSES_ROOT ? 0 : KEY_WOW64_64KEY;
}

// A key this file opened below root; closed on every path out. Opened with
// a null or empty name, a predefined root such as HKEY_CLASSES_ROOT comes
// back as itself on Windows: that handle is the caller's and stays open, as
// closing HKEY_CLASSES_ROOT would drop its cached handle and with it any
// RegOverridePredefKey redirection.
class OpenKey {
public:
    explicit OpenKey(HKEY root) : root(root) {}
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    // The error of the call that failed stays for GetLastError.
    ~OpenKey()
    {
        if (key && key != root) {
            const DWORD error = GetLastError();
            RegCloseKey(key);
            SetLastError(error);
        }
    }

    HKEY* Receive() { return &key; }
    operator HKEY() const { return key; }

private:
    HKEY root;
    HKEY key = nullptr;
};

bool IsNullOrEmpty(const wchar_t* text)
{
    return !text || !*text;
}

// 1 for ERROR_SUCCESS; otherwise 0, with the error for GetLastError.
int Succeeded(LONG error)
{
    if (error == ERROR_SUCCESS)
        return 1;
    SetLastError(static_cast<DWORD>(error));
    return 0;
}

} // namespace

int WriteRegString(HKEY root, const wchar_t* subKey, const wchar_t* valueName, const wchar_t* text)
{
    if (!text)
        text = L"";
    OpenKey key(root);
    LONG error = RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | ViewBelow(root), nullptr,
                                 key.Receive(), nullptr);
    if (error == ERROR_SUCCESS) {
        const DWORD size = static_cast<DWORD>(lstrlenW(text) + 1) * sizeof(wchar_t);
        error = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size);
    }
    return Succeeded(error);
}

int ReadRegString(HKEY root, const wchar_t* subKey, const wchar_t* valueName, wchar_t* buffer, int maxChars,
                  const wchar_t* defaultText)
{
    if (!buffer || maxChars <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    buffer[0] = L'\0';
    if (!subKey) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }

    OpenKey key(root);
    LONG error = RegOpenKeyExW(root, subKey, 0, KEY_READ | ViewBelow(root), key.Receive());
    if (error == ERROR_SUCCESS) {
        DWORD size = static_cast<DWORD>(maxChars) * sizeof(wchar_t);
        error = RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
        if (error == ERROR_SUCCESS) {
            // The registry returns the stored bytes as they are: a REG_SZ may
            // lack its NUL, and any type may have an odd byte count.
            BYTE* bytes = reinterpret_cast<BYTE*>(buffer);
            if (size % sizeof(wchar_t) != 0)
                bytes[size++] = 0;
            if (size / sizeof(wchar_t) < static_cast<DWORD>(maxChars))
                buffer[size / sizeof(wchar_t)] = L'\0';
            return 1;
        }
    }
    lstrcpynW(buffer, defaultText ? defaultText : L"", maxChars);
    SetLastError(static_cast<DWORD>(error));
    return 0;
}

int DeleteRegValue(HKEY root, const wchar_t* subKey, const wchar_t* valueName)
{
    OpenKey key(root);
    LONG error = RegOpenKeyExW(root, subKey, 0, KEY_SET_VALUE | ViewBelow(root), key.Receive());
    if (error == ERROR_SUCCESS)
        error = RegDeleteValueW(key, valueName);
    return Succeeded(error);
}

int DeleteRegKeyTree(HKEY root, const wchar_t* subKey)
{
    // An empty name opens the root itself, whose whole contents would go.
    if (IsNullOrEmpty(subKey))
        return Succeeded(ERROR_INVALID_PARAMETER);
    {
        OpenKey key(root);
        const LONG error = RegOpenKeyExW(root, subKey, 0, KEY_ENUMERATE_SUB_KEYS | KEY_SET_VALUE | ViewBelow(root), key.Receive());
        if (error != ERROR_SUCCESS)
            return Succeeded(error);
        // Deleting a subkey moves the next one down to its index, so the index
        // advances only past a subkey that could not be deleted.
        DWORD index = 0;
        for (;;) {
            wchar_t name[MAX_PATH];
            DWORD length = MAX_PATH;
            if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            if (!DeleteRegKeyTree(key, name))
                ++index;
        }
    }
    return Succeeded(RegDeleteKeyExW(root, subKey, ViewBelow(root), 0));
}

int DeleteRegSubKeyTree(HKEY root, const wchar_t* parentKey, const wchar_t* childKey)
{
    if (IsNullOrEmpty(childKey))
        return DeleteRegKeyTree(root, parentKey);
    if (IsNullOrEmpty(parentKey))
        return DeleteRegKeyTree(root, childKey);
    OpenKey parent(root);
    const LONG error = RegOpenKeyExW(root, parentKey, 0, KEY_SET_VALUE | ViewBelow(root), parent.Receive());
    if (error != ERROR_SUCCESS)
        return Succeeded(error);
    return DeleteRegKeyTree(parent, childKey);
}

int DeleteRegKeyIfOnly(HKEY root, const wchar_t* subKey, const wchar_t* valueName)
{
    if (IsNullOrEmpty(subKey))
        return Succeeded(ERROR_INVALID_PARAMETER);
    {
        OpenKey key(root);
        LONG error = RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE | ViewBelow(root), key.Receive());
        DWORD subKeys = 0;
        DWORD values = 0;
        if (error == ERROR_SUCCESS)
            error = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                                     nullptr, nullptr, nullptr);
        // Value names are not case-sensitive either: the one value is valueName
        // when a query by that name finds it.
        if (error == ERROR_SUCCESS &&
            (subKeys != 0 || values > 1 ||
             (values == 1 && RegQueryValueExW(key, valueName, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)))
            error = ERROR_DIR_NOT_EMPTY;
        if (error != ERROR_SUCCESS)
            return Succeeded(error);
    }
    // A key without subkeys goes with its values.
    return Succeeded(RegDeleteKeyExW(root, subKey, ViewBelow(root), 0));
}

int ReadRegValue(HKEY root, const wchar_t* subKey, const wchar_t* valueName, DWORD maxBytes, RegValue& value)
{
    value = RegValue();
    if (!subKey) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    OpenKey key(root);
    LONG error = RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE | ViewBelow(root), key.Receive());
    if (error == ERROR_SUCCESS) {
        // One spare byte: a data pointer is passed even for maxBytes 0, which
        // would otherwise only ask for the size.
        std::vector<BYTE> data(maxBytes + 1);
        DWORD size = maxBytes;
        DWORD type = REG_NONE;
        error = RegQueryValueExW(key, valueName, nullptr, &type, data.data(), &size);
        if (error == ERROR_SUCCESS) {
            data.resize(size);
            value.type = type;
            value.data = std::move(data);
            return 1;
        }
    }
    SetLastError(static_cast<DWORD>(error));
    return 0;
}

int WriteRegValue(HKEY root, const wchar_t* subKey, const wchar_t* valueName, const RegValue& value)
{
    OpenKey key(root);
    const LONG error = RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | ViewBelow(root), nullptr,
                                       key.Receive(), nullptr);
    if (error != ERROR_SUCCESS)
        return Succeeded(error);
    // Wine's RegSetValueExW stores one more character of a string type whose
    // data does not end in a NUL when a NUL follows the data in memory (the
    // system's stores the bytes given). The copy is followed by bytes that
    // are not zero, so the data is stored as it is on both.
    const DWORD size = static_cast<DWORD>(value.data.size());
    std::vector<BYTE> source(size + 2, 0xFF);
    if (size)
        memcpy(source.data(), value.data.data(), size);
    return Succeeded(RegSetValueExW(key, valueName, 0, value.type, source.data(), size));
}
