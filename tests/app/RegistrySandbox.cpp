#include "RegistrySandbox.h"

#include <sddl.h>
#include <stdio.h>

#include <algorithm>
#include <set>

#include "engine/MachineClasses.h"
#include "TestPrinters.h"

namespace {

const wchar_t sandboxParent[] = L"Software\\GlyphAssocTests";
const wchar_t machineClassesPath[] = L"Software\\Classes";

std::wstring Lower(std::wstring text)
{
    if (!text.empty())
        CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

std::string TypeName(DWORD type)
{
    switch (type) {
    case REG_NONE:
        return "REG_NONE";
    case REG_SZ:
        return "REG_SZ";
    case REG_EXPAND_SZ:
        return "REG_EXPAND_SZ";
    case REG_BINARY:
        return "REG_BINARY";
    case REG_DWORD:
        return "REG_DWORD";
    case REG_MULTI_SZ:
        return "REG_MULTI_SZ";
    default:
        return "type " + std::to_string(type);
    }
}

std::string Hex(const std::vector<BYTE>& data)
{
    std::string text;
    char byte[4];
    for (BYTE b : data) {
        snprintf(byte, sizeof(byte), "%02x", b);
        text += byte;
    }
    return text;
}

// Text types show their text, and say so when the terminating NUL is missing.
std::string ValueLine(const std::wstring& key, const std::wstring& name, DWORD type, const std::vector<BYTE>& data)
{
    std::string line =
        Utf8(Lower(key)) + " @" + (name.empty() ? "(default)" : Utf8(Lower(name))) + " = " + TypeName(type) + " ";
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && data.size() % 2 == 0) {
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / 2);
        const bool terminated = !text.empty() && text.back() == L'\0';
        if (terminated)
            text.pop_back();
        if (text.find(L'\0') == std::wstring::npos)
            return line + "\"" + Utf8(text) + "\"" + (terminated ? "" : " without NUL");
    }
    return line + "[" + std::to_string(data.size()) + " bytes] " + Hex(data);
}

// Where a subkey cannot be opened, its path goes to unopened instead.
void ReadInto(HKEY key, const std::wstring& path, std::vector<RegEntry>& entries, std::vector<std::wstring>& unopened)
{
    if (!path.empty())
        entries.push_back(Key(path));
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameLength = 16384;
        DWORD type = 0;
        DWORD size = 0;
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        std::vector<BYTE> data(size);
        nameLength = 16384;
        RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.data(), &size);
        data.resize(size);
        entries.push_back(Raw(path, name, type, data));
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::wstring childPath = path.empty() ? name : path + L"\\" + name;
        HKEY child = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) {
            unopened.push_back(childPath);
            continue;
        }
        ReadInto(child, childPath, entries, unopened);
        RegCloseKey(child);
    }
}

void AddLines(const std::vector<RegEntry>& entries, std::set<std::string>& lines)
{
    for (const RegEntry& entry : entries) {
        for (size_t end = entry.key.find(L'\\'); end != std::wstring::npos; end = entry.key.find(L'\\', end + 1))
            lines.insert(Utf8(Lower(entry.key.substr(0, end))) + "\\");
        if (!entry.key.empty())
            lines.insert(Utf8(Lower(entry.key)) + "\\");
        if (entry.isValue)
            lines.insert(ValueLine(entry.key, entry.name, entry.type, entry.data));
    }
}

void SetKeySecurity(HKEY root, const wchar_t* path, const wchar_t* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(root, path, 0, WRITE_DAC, &key)) << Utf8(path);
    EXPECT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor));
    RegCloseKey(key);
    LocalFree(descriptor);
}

std::string Join(const std::set<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

RegEntry Key(const std::wstring& key)
{
    return RegEntry{key, false, std::wstring(), REG_NONE, {}};
}

RegEntry Sz(const std::wstring& key, const std::wstring& name, const std::wstring& text)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return RegEntry{key, true, name, REG_SZ, std::vector<BYTE>(bytes, bytes + (text.size() + 1) * 2)};
}

RegEntry SzWithoutNul(const std::wstring& key, const std::wstring& name, const std::wstring& text)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return RegEntry{key, true, name, REG_SZ, std::vector<BYTE>(bytes, bytes + text.size() * 2)};
}

RegEntry Dword(const std::wstring& key, const std::wstring& name, DWORD number)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&number);
    return RegEntry{key, true, name, REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof(number))};
}

RegEntry Raw(const std::wstring& key, const std::wstring& name, DWORD type, const std::vector<BYTE>& data)
{
    return RegEntry{key, true, name, type, data};
}

RegEntry ExpandSz(const std::wstring& key, const std::wstring& name, const std::wstring& text)
{
    RegEntry entry = Sz(key, name, text);
    entry.type = REG_EXPAND_SZ;
    return entry;
}

RegEntry MultiSz(const std::wstring& key, const std::wstring& name, const std::vector<std::wstring>& texts)
{
    std::wstring all;
    for (const std::wstring& text : texts)
        all += text + L'\0';
    RegEntry entry = Sz(key, name, all);
    entry.type = REG_MULTI_SZ;
    return entry;
}

RegEntry Moved(RegEntry value, const std::wstring& key, const std::wstring& name)
{
    value.key = key;
    value.name = name;
    return value;
}

bool HoldsExactly(HKEY root, const RegEntry& entry)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, entry.key.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    if (!entry.isValue) {
        RegCloseKey(key);
        return true;
    }
    const wchar_t* name = entry.name.empty() ? nullptr : entry.name.c_str();
    DWORD type = 0;
    DWORD size = 0;
    std::vector<BYTE> data;
    LONG result = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    if (result == ERROR_SUCCESS) {
        data.resize(size + 2);
        result = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
        data.resize(size);
    }
    RegCloseKey(key);
    return result == ERROR_SUCCESS && type == entry.type && data == entry.data;
}

void LoadEntries(HKEY root, const std::vector<RegEntry>& entries)
{
    for (const RegEntry& entry : entries) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(root, entry.key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr))
            << Utf8(entry.key);
        if (entry.isValue) {
            // Wine adds a NUL behind a REG_SZ when the source has one right
            // after the data; a copy with a different byte there keeps the
            // stored bytes exactly as given.
            std::vector<BYTE> source(entry.data);
            source.push_back('X');
            source.push_back('X');
            EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, entry.name.empty() ? nullptr : entry.name.c_str(), 0,
                                                    entry.type, source.data(), static_cast<DWORD>(entry.data.size())))
                << Utf8(entry.key) << " @" << Utf8(entry.name);
        }
        RegCloseKey(key);
    }
}

std::vector<RegEntry> ReadEntries(HKEY root)
{
    std::vector<RegEntry> entries;
    std::vector<std::wstring> unopened;
    ReadInto(root, std::wstring(), entries, unopened);
    for (const std::wstring& path : unopened)
        ADD_FAILURE() << Utf8(path) << " cannot be opened to be read";
    return entries;
}

bool operator==(const RegEntry& a, const RegEntry& b)
{
    return a.key == b.key && a.isValue == b.isValue && a.name == b.name && a.type == b.type && a.data == b.data;
}

std::string DumpKey(HKEY root)
{
    std::vector<RegEntry> entries;
    std::vector<std::wstring> unopened;
    ReadInto(root, std::wstring(), entries, unopened);
    std::set<std::string> lines;
    AddLines(entries, lines);
    for (const std::wstring& path : unopened)
        lines.insert(Utf8(Lower(path)) + "\\ (cannot be opened)");
    return Join(lines);
}

std::string DumpEntries(const std::vector<RegEntry>& entries)
{
    std::set<std::string> lines;
    AddLines(entries, lines);
    return Join(lines);
}

void RegistrySandbox::SetUp()
{
    static int counter = 0;
    wchar_t name[64];
    swprintf(name, 64, L"\\%lu-%d", GetCurrentProcessId(), ++counter);
    rootPath = std::wstring(sandboxParent) + name;

    // The program keeps its classes open for the run: an earlier test's go.
    CloseMachineClasses();
    RegDeleteTreeW(HKEY_CURRENT_USER, rootPath.c_str());
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, rootPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &machine, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(machine, machineClassesPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &root, nullptr));
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(machine, L"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &software, nullptr));
    LoadEntries(software, std::vector<RegEntry>{Key(L"RegisteredApplications")});
    ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine));
    redirected = true;

    // Proof that the redirection holds before any code under test runs: a
    // key made in the scratch key shows through HKEY_LOCAL_MACHINE.
    HKEY probe = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(root, L"sandbox probe", 0, nullptr, 0, KEY_WRITE, nullptr, &probe, nullptr));
    RegCloseKey(probe);
    probe = nullptr;
    const std::wstring probePath = std::wstring(machineClassesPath) + L"\\sandbox probe";
    const LONG seen = RegOpenKeyExW(HKEY_LOCAL_MACHINE, probePath.c_str(), 0, KEY_READ, &probe);
    if (probe)
        RegCloseKey(probe);
    RegDeleteKeyW(root, L"sandbox probe");
    ASSERT_EQ(ERROR_SUCCESS, seen) << "HKEY_LOCAL_MACHINE is not redirected to the scratch key";
}

void RegistrySandbox::TearDown()
{
    CloseMachineClasses();
    if (redirected)
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    redirected = false;
    for (HKEY* key : {&root, &software, &machine}) {
        if (*key)
            RegCloseKey(*key);
        *key = nullptr;
    }
    if (!rootPath.empty())
        RegDeleteTreeW(HKEY_CURRENT_USER, rootPath.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, sandboxParent); // fails while other tests' keys are there
}

void LockKey(HKEY root, const wchar_t* path)
{
    SetKeySecurity(root, path, L"D:P(A;;KR;;;WD)");
}

void UnlockKey(HKEY root, const wchar_t* path)
{
    SetKeySecurity(root, path, L"D:P(A;;KA;;;WD)");
}

void RegistrySandbox::Lock(const wchar_t* path)
{
    LockKey(root, path);
}

void RegistrySandbox::Unlock(const wchar_t* path)
{
    UnlockKey(root, path);
}

namespace {

bool IsClasses(const RegEntry& entry)
{
    return CompareStringOrdinal(entry.key.c_str(), 7, L"Classes", 7, TRUE) == CSTR_EQUAL &&
           (entry.key.size() == 7 || entry.key[7] == L'\\');
}

std::vector<RegEntry> WithoutClasses(std::vector<RegEntry> entries)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), IsClasses), entries.end());
    return entries;
}

} // namespace

void RegistrySandbox::ResetSoftware(const std::vector<RegEntry>& entries)
{
    std::vector<std::wstring> keys;
    for (const RegEntry& entry : ReadEntries(software)) {
        if (!entry.isValue && !IsClasses(entry) && entry.key.find(L'\\') == std::wstring::npos)
            keys.push_back(entry.key);
    }
    for (const std::wstring& key : keys)
        ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(software, key.c_str())) << Utf8(key);
    for (const std::wstring& key : keys)
        RegDeleteKeyW(software, key.c_str());
    LoadEntries(software, std::vector<RegEntry>{Key(L"RegisteredApplications")});
    LoadEntries(software, entries);
}

std::string RegistrySandbox::DumpSoftware() const
{
    return DumpEntries(SoftwareSnapshot());
}

std::vector<RegEntry> RegistrySandbox::SoftwareSnapshot() const
{
    return WithoutClasses(ReadEntries(software));
}

void RegistrySandbox::Reset(const std::vector<RegEntry>& entries)
{
    ResetSoftware({});
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(root, nullptr));
    LoadEntries(root, entries);
}
