// Prints keys of HKEY_CLASSES_ROOT with every subkey and value, for the
// installer tests, which compare what an installer leaves with what was
// there before: one process for all keys, where reg would take one per key.
//   classes_dump .ico .cur
// Each key prints as "[path]", or "[path] (no key)", followed by its values,
// one a line: "<name>" <type> <bytes in hex> and, for a string, ="<text>".
// Subkeys follow their parent in the order the registry lists them.
// Exits with 0 when every key that exists could be read, 1 otherwise.
#include <windows.h>

#include <string>
#include <vector>

namespace {

void Print(const std::wstring& line)
{
    const std::wstring text = line + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::wstring Hex(const std::vector<BYTE>& data)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    for (BYTE byte : data) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

bool PrintValues(HKEY key)
{
    DWORD count = 0, longestName = 0, longestData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                         &longestData, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    for (DWORD index = 0; index < count; ++index) {
        std::wstring name(longestName + 1, L'\0');
        std::vector<BYTE> data(longestData + 2);
        DWORD nameLength = longestName + 1, size = longestData, type = 0;
        if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            return false;
        name.resize(nameLength);
        data.resize(size);
        std::wstring line = L"\"" + name + L"\" " + std::to_wstring(type) + L" " + Hex(data);
        if (type == REG_SZ || type == REG_EXPAND_SZ) {
            std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
            while (!text.empty() && text.back() == L'\0')
                text.pop_back();
            line += L" =\"" + text + L"\"";
        }
        Print(line);
    }
    return true;
}

bool PrintKey(HKEY parent, const std::wstring& name, const std::wstring& path)
{
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &key);
    if (status == ERROR_FILE_NOT_FOUND) {
        Print(L"[" + path + L"] (no key)");
        return true;
    }
    if (status != ERROR_SUCCESS) {
        Print(L"[" + path + L"] (cannot be read)");
        return false;
    }
    Print(L"[" + path + L"]");
    bool whole = PrintValues(key);
    std::vector<std::wstring> subkeys;
    wchar_t subkey[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, subkey, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.emplace_back(subkey, length);
    }
    for (const std::wstring& child : subkeys) {
        std::wstring childPath = path;
        childPath += L'\\';
        childPath += child;
        whole = PrintKey(key, child, childPath) && whole;
    }
    RegCloseKey(key);
    return whole;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    bool whole = true;
    for (int index = 1; index < argc; ++index)
        whole = PrintKey(HKEY_CLASSES_ROOT, argv[index], argv[index]) && whole;
    return whole ? 0 : 1;
}
