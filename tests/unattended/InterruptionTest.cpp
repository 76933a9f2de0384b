// A run of the utility cut short at any registry change of its own, as a
// process that is killed, crashes or loses power: at every such point no
// type has lost the value it had before the editor, none is broken (its
// extension names the editor's ProgID only while that key is complete), and
// the next run with the same request ends exactly where a run that was never
// cut short ends, with nothing of the cut run left behind.
#include <gtest/gtest.h>

#include <stdio.h>

#include <array>
#include <string>
#include <vector>

#include "AssociationStates.h"
#include "FileAssociation.h"
#include "RegistrySandbox.h"
#include "RegistrySeamCodes.h"
#include "SeamedRun.h"
#include "TestPrinters.h"

namespace {

const std::wstring backup = backupValueName;
const std::wstring olderEditor = L"C:\\Program Files\\Glyphix 3\\glyphed.exe";

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

// One type's part of a starting state.
struct TypeStart {
    std::vector<RegEntry> entries;
    // The extension's default value from before the editor took it over, if
    // it had one: it must always be in the default value or in the backup.
    std::vector<RegEntry> previous;
    // Other programs' entries, which must never change.
    std::vector<RegEntry> others;
};

struct StartState {
    const char* name;
    std::array<TypeStart, managedTypeCount> types;
};

// Owned by another program, which keeps its own entries beside it.
TypeStart OwnedByAnother(const RegEntry& value, const std::vector<RegEntry>& others)
{
    return {std::vector<RegEntry>{value} + others, {value}, others};
}

// Associated by this version over value (none: over no default value).
TypeStart AssociatedOver(const ZFileType& type, const std::vector<RegEntry>& value, const std::vector<RegEntry>& others)
{
    std::vector<RegEntry> entries = AssociatedExtension(type) + ProductEditorKey(type) + others;
    for (const RegEntry& previous : value)
        entries.push_back(Moved(previous, type.extension, backup));
    return {entries, value, others};
}

// Associated by an older version: no "Open with" entry, and the editor in
// another folder.
TypeStart AssociatedByAnOlderVersion(const ZFileType& type, const std::vector<RegEntry>& value,
                                     const std::vector<RegEntry>& others)
{
    std::vector<RegEntry> entries =
        std::vector<RegEntry>{Sz(type.extension, L"", type.progId)} + ProductEditorKey(type, olderEditor) + others;
    for (const RegEntry& previous : value)
        entries.push_back(Moved(previous, type.extension, backup));
    return {entries, value, others};
}

std::vector<RegEntry> IconOthers()
{
    return std::vector<RegEntry>{Sz(L".ico", L"Content Type", L"image/x-icon"),
                                 Raw(L".ico\\OpenWithProgids", L"Other.Icon", REG_NONE, {})} +
           ForeignProgIdKey(L"Other.Icon");
}

std::vector<StartState> StartStates()
{
    const RegEntry otherIcon = Sz(L".ico", L"", L"Other.Icon");
    const RegEntry otherCursor = ExpandSz(L".cur", L"", L"Other.Cursor");
    const std::vector<RegEntry> cursorOthers = ForeignProgIdKey(L"Other.Cursor");
    return {
        {"other programs' values, no .vtl key",
         {OwnedByAnother(otherIcon, IconOthers()), OwnedByAnother(otherCursor, cursorOthers), TypeStart{}}},
        {"associated by this version",
         {AssociatedOver(ico, {otherIcon}, IconOthers()), AssociatedOver(cur, {otherCursor}, cursorOthers),
          AssociatedOver(vtl, {}, {})}},
        {"associated by an older version",
         {AssociatedByAnOlderVersion(ico, {otherIcon}, IconOthers()), AssociatedByAnOlderVersion(cur, {}, {}),
          AssociatedByAnOlderVersion(vtl, {Raw(L".vtl", L"", REG_BINARY, {0x51, 0, 0x2E})}, {})}},
        // Each backup is left from an earlier association: the icon type's
        // was replaced by another program's since, and the cursor type has a
        // backup, the editor's key, and no default value.
        {"backups left from earlier associations, an empty .vtl key",
         {TypeStart{{otherIcon, Sz(L".ico", backup, L"Older.Icon")}, {otherIcon}, {}},
          TypeStart{std::vector<RegEntry>{Sz(L".cur", backup, L"Older.Cursor")} + ProductEditorKey(cur, olderEditor),
                    {Sz(L".cur", L"", L"Older.Cursor")},
                    {}},
          TypeStart{{Key(L".vtl")}, {}, {}}}},
        {"values of other kinds, one type associated",
         {OwnedByAnother(MultiSz(L".ico", L"", {L"Other.Icon", L"Other.Icon.2"}),
                         {Sz(L".ico", L"PerceivedType", L"image")}),
          AssociatedOver(cur, {Dword(L".cur", L"", 0)}, {Sz(L".cur\\ShellEx", L"", L"{x}")}),
          OwnedByAnother(Sz(L".vtl", L"", L""), {Sz(L".vtl", L"Content Type", L"image/x-vantle")})}},
    };
}

std::vector<RegEntry> Entries(const StartState& state)
{
    std::vector<RegEntry> entries;
    for (const TypeStart& type : state.types)
        entries = entries + type.entries;
    return entries;
}

bool HasValue(HKEY root, const std::wstring& key, const wchar_t* name)
{
    return RegGetValueW(root, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// The default value's text, whatever its type; empty when there is none.
std::wstring DefaultText(HKEY root, const std::wstring& key)
{
    wchar_t text[1100] = {};
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_ANY | RRF_NOEXPAND, nullptr, text, &size) != ERROR_SUCCESS)
        return std::wstring();
    return text;
}

// The ProgID's key as an open needs it: a description, an icon and the open command.
bool IsComplete(HKEY root, const ZFileType& type)
{
    const std::wstring p = type.progId;
    for (const std::wstring& key : {p, p + L"\\DefaultIcon", p + L"\\shell\\open\\command"}) {
        if (DefaultText(root, key).empty())
            return false;
    }
    return true;
}

// A run cut short, then the next run: the same request again, or the
// other one (an uninstaller's release after an installer's association).
struct Sequence {
    const char* name;
    const wchar_t* cut;
    const wchar_t* next;
};

const Sequence sequences[] = {
    {"AssociateAll", L"/ASSOCIATE", L"/ASSOCIATE"},
    {"ReleaseAll", L"/RELEASE", L"/RELEASE"},
    {"AssociateAndRelease", L"/ASSOCIATE:ico -release:.CUR,vtl", L"/ASSOCIATE:ico -release:.CUR,vtl"},
    {"AssociateThenRelease", L"/ASSOCIATE", L"/RELEASE"},
    {"ReleaseThenAssociate", L"/RELEASE", L"/ASSOCIATE"},
};

// The 64-bit build runs every state and sequence. The 32-bit one, whose
// programs run under emulation here at several times the cost of each of
// these many runs, runs the first three of each: other programs' values and a
// type without a key, this version's association and an older one's, each
// cut short and repeated. The rest runs the same code in the 64-bit build.
const bool everyCase = sizeof(void*) == 8;
const int sequenceCount = everyCase ? static_cast<int>(std::size(sequences)) : 3;
const int stateCount = everyCase ? static_cast<int>(StartStates().size()) : 3;

// The lines of a dump that belong to type's extension key and ProgID key;
// with a null type, the lines of every other key.
std::string PartOf(const std::string& dump, const ZFileType* type)
{
    std::vector<std::string> prefixes;
    for (const ZFileType& managed : managedFileTypes) {
        if (type && type != &managed)
            continue;
        for (const wchar_t* key : {managed.extension, managed.progId}) {
            std::wstring lower = key;
            CharLowerBuffW(&lower[0], static_cast<DWORD>(lower.size()));
            prefixes.push_back(Utf8(lower) + "\\");
            prefixes.push_back(Utf8(lower) + " @");
        }
    }
    std::string part;
    size_t begin = 0;
    while (begin < dump.size()) {
        const size_t lineEnd = dump.find('\n', begin);
        const std::string line = dump.substr(begin, lineEnd - begin + 1);
        begin = lineEnd == std::string::npos ? dump.size() : lineEnd + 1;
        bool matches = false;
        for (const std::string& prefix : prefixes)
            matches = matches || line.compare(0, prefix.size(), prefix) == 0;
        if (matches == (type != nullptr))
            part += line;
    }
    return part;
}

std::string PartOf(const std::string& dump, const ZFileType& type)
{
    return PartOf(dump, &type);
}

class InterruptionTest : public RegistrySandbox, public testing::WithParamInterface<std::tuple<int, int>> {
protected:
    // Nothing lost, nothing broken, nothing of another program's changed.
    void CheckWhole(const StartState& state)
    {
        for (size_t i = 0; i < managedTypeCount; ++i) {
            const ZFileType& type = managedFileTypes[i];
            const TypeStart& start = state.types[i];
            SCOPED_TRACE(Utf8(type.extension));
            for (const RegEntry& previous : start.previous) {
                EXPECT_TRUE(HoldsExactly(Root(), previous) ||
                            HoldsExactly(Root(), Moved(previous, type.extension, backup)))
                    << "the value from before the editor is lost\n"
                    << Dump();
            }
            // The default value is the editor's ProgID, whose key is complete,
            // or one the type has had without the editor.
            if (DefaultText(Root(), type.extension) == type.progId) {
                EXPECT_TRUE(IsComplete(Root(), type)) << "the extension names an incomplete ProgID key\n" << Dump();
            } else {
                std::vector<RegEntry> allowed = start.previous;
                bool hadNone = true;
                for (const RegEntry& entry : start.entries) {
                    if (entry.isValue && entry.key == type.extension && entry.name.empty()) {
                        allowed.push_back(entry);
                        hadNone = false;
                    }
                }
                // None at all, when the type had none before the editor or at the start.
                bool found = (start.previous.empty() || hadNone) && !HasValue(Root(), type.extension, nullptr);
                for (const RegEntry& value : allowed)
                    found = found || HoldsExactly(Root(), value);
                EXPECT_TRUE(found) << "a default value that is neither the editor's nor one from before\n" << Dump();
            }
            for (const RegEntry& entry : start.others)
                EXPECT_TRUE(HoldsExactly(Root(), entry)) << Utf8(entry.key) << " @" << Utf8(entry.name) << "\n"
                                                         << Dump();
        }
    }
};

TEST_P(InterruptionTest, EndedAtEveryChangeNothingIsLostOrBrokenAndTheNextRunFinishes)
{
    const StartState state = StartStates()[std::get<0>(GetParam())];
    const Sequence& sequence = sequences[std::get<1>(GetParam())];
    SCOPED_TRACE(std::string(state.name) + ", " + Utf8(sequence.cut) + " cut short, then " + Utf8(sequence.next));

    // Where the two runs end when neither is cut short, and where the next
    // one ends alone, as it does for a type the cut run had not touched yet.
    Reset(Entries(state));
    const std::string start = Dump();
    const SeamedRun whole = RunSeamed(RootPath(), sequence.cut);
    ASSERT_EQ(0, whole.exitCode) << whole.output;
    ASSERT_GE(whole.changes, 0) << whole.output;
    CheckWhole(state);
    ASSERT_EQ(0, RunSeamed(RootPath(), sequence.next).exitCode);
    const std::string end = Dump();
    EXPECT_EQ(std::string::npos, end.find("glyphix4.unfinished")) << end;
    Reset(Entries(state));
    ASSERT_EQ(0, RunSeamed(RootPath(), sequence.next).exitCode);
    const std::string nextAlone = Dump();

    for (int endAt = 1; endAt <= whole.changes; ++endAt) {
        SCOPED_TRACE("ended at change " + std::to_string(endAt) + " of " + std::to_string(whole.changes));
        Reset(Entries(state));
        const SeamedRun cut = RunSeamed(RootPath(), sequence.cut, endAt);
        ASSERT_EQ(static_cast<long>(endedAtTheChange), cut.exitCode) << cut.output;
        CheckWhole(state);
        const std::string afterCut = Dump();

        const SeamedRun next = RunSeamed(RootPath(), sequence.next);
        EXPECT_EQ(0, next.exitCode) << next.output;
        const std::string after = Dump();
        EXPECT_EQ(std::string::npos, after.find("glyphix4.unfinished")) << after;
        for (const ZFileType& type : managedFileTypes) {
            const bool untouched = PartOf(afterCut, type) == PartOf(start, type);
            EXPECT_EQ(PartOf(untouched ? nextAlone : end, type), PartOf(after, type))
                << Utf8(type.extension) << " after the next run";
        }
        EXPECT_EQ(PartOf(end, nullptr), PartOf(after, nullptr)) << "other keys after the next run";
        if (HasFailure())
            return;
    }
    // The figures, for the record.
    printf("%s, %ls: %d registry changes, each a point at which the run was ended\n", state.name, sequence.cut,
           whole.changes);

    // Run again, the finished request changes nothing.
    Reset(Entries(state));
    ASSERT_EQ(0, RunSeamed(RootPath(), sequence.cut).exitCode);
    ASSERT_EQ(0, RunSeamed(RootPath(), sequence.next).exitCode);
    const SeamedRun again = RunSeamed(RootPath(), sequence.next);
    EXPECT_EQ(0, again.exitCode) << again.output;
    EXPECT_EQ(end, Dump()) << "after a second run";
}

INSTANTIATE_TEST_SUITE_P(StatesAndRequests, InterruptionTest,
                         testing::Combine(testing::Range(0, stateCount), testing::Range(0, sequenceCount)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "State" + std::to_string(std::get<0>(info.param)) + "_" +
                                    sequences[std::get<1>(info.param)].name;
                         });

} // namespace
