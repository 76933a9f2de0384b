#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

// One key or value of a registry state, for loading a state and for spelling
// out the state a test expects.
struct RegEntry {
    std::wstring key;     // below the sandbox's root
    bool isValue = false; // false: just the key
    std::wstring name;    // empty: the default value
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

RegEntry Key(const std::wstring& key);
// A REG_SZ stored the usual way, with its terminating NUL.
RegEntry Sz(const std::wstring& key, const std::wstring& name, const std::wstring& text);
// A REG_SZ stored without a terminating NUL.
RegEntry SzWithoutNul(const std::wstring& key, const std::wstring& name, const std::wstring& text);
RegEntry Dword(const std::wstring& key, const std::wstring& name, DWORD number);
// A value of any type with exactly these bytes.
RegEntry Raw(const std::wstring& key, const std::wstring& name, DWORD type, const std::vector<BYTE>& data);
// A REG_EXPAND_SZ with its terminating NUL.
RegEntry ExpandSz(const std::wstring& key, const std::wstring& name, const std::wstring& text);
// A REG_MULTI_SZ: each string with its NUL, then the closing NUL.
RegEntry MultiSz(const std::wstring& key, const std::wstring& name, const std::vector<std::wstring>& texts);
// The same value under another key and name.
RegEntry Moved(RegEntry value, const std::wstring& key, const std::wstring& name);

// Stores entries below root.
void LoadEntries(HKEY root, const std::vector<RegEntry>& entries);
// Every key and value below root exactly as stored, in the registry's own
// order: names with their case, types and bytes, and keys without values.
// LoadEntries of them into an empty key stores the same again.
std::vector<RegEntry> ReadEntries(HKEY root);
// Same key, or same value with the same name, type and bytes; names with their case.
bool operator==(const RegEntry& a, const RegEntry& b);
// True when root holds the value of entry with exactly its type and bytes.
bool HoldsExactly(HKEY root, const RegEntry& entry);
// Every key and value below root, one sorted line each, for comparison.
// Key and value names are lower-cased, as the registry does not tell case.
std::string DumpKey(HKEY root);
std::string DumpEntries(const std::vector<RegEntry>& entries);

// Lets everyone read the key root\path but nobody change or delete it: as
// with a key that the process may not write. UnlockKey lets everyone do
// everything again.
void LockKey(HKEY root, const wchar_t* path);
void UnlockKey(HKEY root, const wchar_t* path);

// Gives each test a fresh scratch key of its own below HKEY_CURRENT_USER and
// redirects HKEY_LOCAL_MACHINE to it for the whole process, so that the
// machine's real classes are never read or written; the key goes afterwards.
// The program opens the classes it changes, Software\Classes, below it, and
// opens them anew in each test.
class RegistrySandbox : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What HKEY_LOCAL_MACHINE\Software\Classes shows during the test.
    HKEY Root() const { return root; }
    // The path below HKEY_CURRENT_USER of the scratch key that
    // HKEY_LOCAL_MACHINE shows, which holds Root() as Software\Classes: a
    // program of the tests redirects HKEY_LOCAL_MACHINE there too.
    const std::wstring& RootPath() const { return rootPath; }

    // Lets everyone read the key at path below the root but nobody change or
    // delete it; Unlock lets everyone do everything again.
    void Lock(const wchar_t* path);
    void Unlock(const wchar_t* path);

    // Empties the root and stores entries in it; the editor's registration
    // (Software, below) goes too.
    void Reset(const std::vector<RegEntry>& entries);
    std::string Dump() const { return DumpKey(root); }
    // The root exactly as it is, which Reset brings back.
    std::vector<RegEntry> Snapshot() const { return ReadEntries(root); }

    // What HKEY_LOCAL_MACHINE\Software shows during the test, where the
    // editor's registration as a program lives.
    HKEY Software() const { return software; }
    // Empties Software of everything but Classes and stores entries in it;
    // it starts with an empty RegisteredApplications, as Windows has it.
    void ResetSoftware(const std::vector<RegEntry>& entries);
    // Every key and value of Software but Classes, as Dump and Snapshot.
    std::string DumpSoftware() const;
    std::vector<RegEntry> SoftwareSnapshot() const;

private:
    HKEY machine = nullptr;
    HKEY software = nullptr;
    HKEY root = nullptr;
    std::wstring rootPath;
    bool redirected = false;
};
