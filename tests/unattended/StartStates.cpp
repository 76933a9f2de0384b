#include "StartStates.h"

#include <gtest/gtest.h>

#include "AssociationStates.h"
#include "engine/FileAssociation.h"
#include "TestPrinters.h"

namespace {

const std::wstring backup = backupValueName;
const std::wstring olderEditor = L"C:\\Program Files\\Glyphix 3\\glyphed.exe";

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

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

} // namespace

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

// Nothing lost, nothing broken, nothing of another program's changed.
void CheckWhole(HKEY root, const StartState& state, const std::string& dump)
{
    for (size_t i = 0; i < managedTypeCount; ++i) {
        const ZFileType& type = managedFileTypes[i];
        const TypeStart& start = state.types[i];
        SCOPED_TRACE(Utf8(type.extension));
        for (const RegEntry& previous : start.previous) {
            EXPECT_TRUE(HoldsExactly(root, previous) ||
                        HoldsExactly(root, Moved(previous, type.extension, backup)))
                << "the value from before the editor is lost\n"
                << dump;
        }
        // The default value is the editor's ProgID, whose key is complete,
        // or one the type has had without the editor.
        if (DefaultText(root, type.extension) == type.progId) {
            EXPECT_TRUE(IsComplete(root, type)) << "the extension names an incomplete ProgID key\n" << dump;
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
            bool found = (start.previous.empty() || hadNone) && !HasValue(root, type.extension, nullptr);
            for (const RegEntry& value : allowed)
                found = found || HoldsExactly(root, value);
            EXPECT_TRUE(found) << "a default value that is neither the editor's nor one from before\n" << dump;
        }
        for (const RegEntry& entry : start.others)
            EXPECT_TRUE(HoldsExactly(root, entry)) << Utf8(entry.key) << " @" << Utf8(entry.name) << "\n"
                                                     << dump;
    }
}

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
