// Each registry call of an association or a release fails in turn; the
// ProgID the extension named before must survive every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AssociationStates.h"
#include "engine/FileAssociation.h"
#include "engine/FileTypes.h"
#include "RegistryFaults.h"
#include "RegistrySandbox.h"
#include "TestPrinters.h"

namespace {

const std::wstring backup = backupValueName;

// A value's text read straight from the scratch key, past the code under test.
bool ReadText(HKEY root, const std::wstring& key, const wchar_t* name, std::wstring& text)
{
    wchar_t buffer[2048] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, nullptr, buffer, &size) != ERROR_SUCCESS)
        return false;
    text = buffer;
    return true;
}

struct FaultCase {
    const char* name;
    bool associate;
    std::vector<RegEntry> start;
    std::vector<RegEntry> end;      // after a run without faults
    std::vector<RegEntry> previous; // the default value another program set, if any
    std::vector<RegEntry> others;   // other programs' entries, each to stay as it is
};

std::vector<FaultCase> FaultCases(const ZFileType& type)
{
    const std::wstring e = type.extension;
    const std::wstring p = type.progId;
    const std::vector<RegEntry> editor = EditorProgIdKey(type);
    const std::vector<RegEntry> ours = AssociatedExtension(type);
    const std::vector<RegEntry> others = OtherSoftwareEntries(e) + ForeignProgIdKey(L"Q.File");
    const RegEntry q = Sz(e, L"", L"Q.File");
    const RegEntry multi = MultiSz(e, L"", {L"Q.File", L"R.File"});
    const RegEntry zero = Dword(e, L"", 0);
    const RegEntry empty = Sz(e, L"", L"");
    const RegEntry binary = Raw(e, L"", REG_BINARY, {0x51, 0, 0x2E});
    auto kept = [&](const RegEntry& value) { return std::vector<RegEntry>{Moved(value, e, backup)}; };
    auto associatedOver = [&](const RegEntry& value) { return ours + kept(value) + others + editor; };
    return {
        {"associate over another program's ProgID",
         true,
         std::vector<RegEntry>{q} + others,
         associatedOver(q),
         {q},
         others},
        {"associate over a REG_MULTI_SZ",
         true,
         std::vector<RegEntry>{multi} + others,
         associatedOver(multi),
         {multi},
         others},
        {"associate over a REG_DWORD 0",
         true,
         std::vector<RegEntry>{zero} + others,
         associatedOver(zero),
         {zero},
         others},
        {"associate over an empty REG_SZ",
         true,
         std::vector<RegEntry>{empty} + others,
         associatedOver(empty),
         {empty},
         others},
        {"associate again", true, associatedOver(q), associatedOver(q), {q}, others},
        {"associate after an older version",
         true,
         std::vector<RegEntry>{Sz(e, L"", p)} + kept(q) + others + editor,
         associatedOver(q),
         {q},
         others},
        {"release to the backed-up ProgID", false, associatedOver(q), std::vector<RegEntry>{q} + others, {q}, others},
        {"release to a backed-up REG_BINARY",
         false,
         associatedOver(binary),
         std::vector<RegEntry>{binary} + others,
         {binary},
         others},
        {"release of an older version's association",
         false,
         std::vector<RegEntry>{Sz(e, L"", p)} + kept(q) + others + editor,
         std::vector<RegEntry>{q} + others,
         {q},
         others},
        {"release without backup", false, ours + others + editor, others, {}, others},
        {"release of another program's ProgID",
         false,
         std::vector<RegEntry>{q, Sz(e, backup, L"R.File")} + others + editor,
         std::vector<RegEntry>{q, Sz(e, backup, L"R.File")} + others + editor,
         {q},
         others},
    };
}

class AssociationFaultTest : public RegistrySandbox {
protected:
    static void SetUpTestSuite()
    {
        const std::vector<std::string> patched = RegistryFaults::Install();
        const char* needed[] = {"RegCreateKeyExW", "RegOpenKeyExW", "RegSetValueExW", "RegQueryValueExW",
                                "RegDeleteValueW", "RegDeleteKeyExW", "RegEnumKeyExW", "RegQueryInfoKeyW"};
        for (const char* name : needed)
            ASSERT_NE(patched.end(), std::find(patched.begin(), patched.end(), name))
                << name << " is not called through the import table";
    }

    bool Run(const ZFileType& type, bool associate)
    {
        return SetFileAssociation(type.extension, associate, testDescription, type.iconIndex, type.progId);
    }

    // What must hold after a run in which one call failed.
    void CheckNothingLost(const ZFileType& type, const FaultCase& row)
    {
        const std::wstring e = type.extension;

        // The other program's default value is in the extension's default
        // value or in the backup, with its type and bytes.
        for (const RegEntry& previous : row.previous) {
            EXPECT_TRUE(HoldsExactly(Root(), previous) || HoldsExactly(Root(), Moved(previous, e, backup)))
                << "the other program's default value is lost:\n"
                << Dump();
        }

        // Other software's entries in the extension's key and the other
        // program's own key are never touched.
        for (const RegEntry& entry : row.others)
            EXPECT_TRUE(HoldsExactly(Root(), entry)) << Utf8(entry.key) << " @" << Utf8(entry.name) << "\n" << Dump();

        // The extension names the editor's ProgID only while that key is
        // complete, and never a ProgID key that a release deleted.
        std::wstring current;
        if (ReadText(Root(), e, nullptr, current) &&
            CompareStringOrdinal(current.c_str(), -1, type.progId, -1, TRUE) == CSTR_EQUAL) {
            const std::wstring p = type.progId;
            for (const std::wstring& key : {p, p + L"\\DefaultIcon", p + L"\\shell\\open\\command"}) {
                std::wstring text;
                EXPECT_TRUE(ReadText(Root(), key, nullptr, text) && !text.empty())
                    << "the extension names the ProgID, whose key lacks " << Utf8(key) << "\n"
                    << Dump();
            }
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
            EXPECT_TRUE(Run(type, row.associate)) << "the run without faults";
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

                // Pressing OK again finishes the type.
                EXPECT_TRUE(Run(type, row.associate)) << "the next run";
                EXPECT_EQ(DumpEntries(row.end), Dump()) << "after the next run";
            }
        }
    }
}

} // namespace
