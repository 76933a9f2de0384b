// Each registry call of an association or a release fails in turn; the
// ProgID the extension named before must survive every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AssociationStates.h"
#include "FileAssociation.h"
#include "FileTypes.h"
#include "RegistryFaults.h"
#include "RegistrySandbox.h"
#include "TestPrinters.h"

namespace {

const std::wstring backup = backupValueName;

// A value read straight from the scratch key, past the code under test.
bool ReadRaw(HKEY root, const std::wstring& key, const wchar_t* name, std::wstring& text)
{
    wchar_t buffer[2048] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return false;
    text = buffer;
    return true;
}

bool KeyExists(HKEY root, const std::wstring& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

struct FaultCase {
    const char* name;
    bool associate;
    std::vector<RegEntry> start;
    std::vector<RegEntry> end; // after a run without faults
    bool keepsQ;               // the start holds the other program's ProgID "Q.File"
};

std::vector<FaultCase> FaultCases(const ZFileType& type)
{
    const std::wstring e = type.extension;
    const std::wstring p = type.progId;
    const std::vector<RegEntry> editor = EditorProgIdKey(type);
    const std::vector<RegEntry> other = OtherSoftwareEntries(e);
    const std::vector<RegEntry> q = ForeignProgIdKey(L"Q.File");
    const std::vector<RegEntry> associatedWithBackup =
        std::vector<RegEntry>{Sz(e, L"", p), Sz(e, backup, L"Q.File")} + other + q + editor;
    return {
        {"associate over another program's ProgID", true, std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other + q,
         associatedWithBackup, true},
        {"associate again", true, associatedWithBackup, associatedWithBackup, true},
        {"release to the backed-up ProgID", false, associatedWithBackup,
         std::vector<RegEntry>{Sz(e, L"", L"Q.File")} + other + q, true},
        {"release without backup", false, std::vector<RegEntry>{Sz(e, L"", p)} + other + editor, other, false},
        {"release of another program's ProgID", false,
         std::vector<RegEntry>{Sz(e, L"", L"Q.File"), Sz(e, backup, L"R.File")} + other + q + editor,
         std::vector<RegEntry>{Sz(e, L"", L"Q.File"), Sz(e, backup, L"R.File")} + other + q, true},
    };
}

class AssociationFaultTest : public RegistrySandbox {
protected:
    static void SetUpTestSuite()
    {
        const std::vector<std::string> patched = RegistryFaults::Install();
        const char* needed[] = {"RegCreateKeyExW", "RegOpenKeyExW", "RegSetValueExW", "RegQueryValueExW",
                                "RegDeleteValueW", "RegDeleteKeyW", "RegEnumKeyExW",  "RegQueryInfoKeyW"};
        for (const char* name : needed)
            ASSERT_NE(patched.end(), std::find(patched.begin(), patched.end(), name))
                << name << " is not called through the import table";
    }

    void Run(const ZFileType& type, bool associate)
    {
        SetFileAssociation(type.extension, associate, testDescription, type.iconIndex, type.progId);
    }

    // What must hold after a run in which one call failed.
    void CheckNothingLost(const ZFileType& type, const FaultCase& row)
    {
        const std::wstring e = type.extension;
        std::wstring current;
        std::wstring kept;
        const bool hasCurrent = ReadRaw(Root(), e, nullptr, current);
        const bool hasBackup = ReadRaw(Root(), e, backupValueName, kept);
        if (row.keepsQ) {
            EXPECT_TRUE((hasCurrent && current == L"Q.File") || (hasBackup && kept == L"Q.File"))
                << "the other program's ProgID is lost; the extension now names \"" << Utf8(current)
                << "\", the backup holds \"" << Utf8(kept) << "\"";
        }

        // Other software's entries in the extension's key and the other
        // program's own key are never touched.
        for (const RegEntry& entry :
             OtherSoftwareEntries(e) + (row.keepsQ ? ForeignProgIdKey(L"Q.File") : std::vector<RegEntry>{}))
            EXPECT_TRUE(KeyExists(Root(), entry.key)) << Utf8(entry.key);
        std::wstring contentType;
        EXPECT_TRUE(ReadRaw(Root(), e, L"Content Type", contentType));

        // A release never leaves the extension naming a ProgID key it deleted.
        if (!row.associate && hasCurrent &&
            CompareStringOrdinal(current.c_str(), -1, type.progId, -1, TRUE) == CSTR_EQUAL) {
            EXPECT_TRUE(KeyExists(Root(), type.progId));
        }
    }
};

TEST_F(AssociationFaultTest, EachRegistryCallFailsInTurn)
{
    for (const ZFileType& type : managedFileTypes) {
        for (const FaultCase& row : FaultCases(type)) {
            SCOPED_TRACE(Utf8(type.extension) + ", " + row.name);
            Reset(row.start);
            RegistryFaults::Arm(0);
            Run(type, row.associate);
            const int calls = RegistryFaults::Disarm();
            ASSERT_EQ(DumpEntries(row.end), Dump()) << "the run without faults";
            ASSERT_GT(calls, 1);

            for (int failing = 1; failing <= calls; ++failing) {
                SCOPED_TRACE("call " + std::to_string(failing) + " of " + std::to_string(calls) + " fails");
                Reset(row.start);
                RegistryFaults::Arm(failing);
                Run(type, row.associate);
                RegistryFaults::Disarm();
                CheckNothingLost(type, row);

                // Pressing OK again finishes an interrupted association.
                if (row.associate) {
                    Run(type, true);
                    EXPECT_EQ(DumpEntries(row.end), Dump());
                }
            }
        }
    }
}

} // namespace
