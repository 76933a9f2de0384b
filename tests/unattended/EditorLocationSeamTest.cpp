// The whole utility without its dialog where Windows keeps each file's
// security: the file security seam answers for the editor's path as Windows
// would. An editor that another account could replace is associated with
// no type, and the run says why; nor is it registered as a program that
// Default apps offers. Releases go on wherever the editor is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssociationStates.h"
#include "RegistrySandbox.h"
#include "SeamedRun.h"
#include "TestFiles.h"
#include "TestPrinters.h"
#include "engine/FileAssociation.h"

namespace {

const std::wstring backup = backupValueName;
const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

const RegEntry otherIcon = Sz(L".ico", L"", L"Other.Icon");
const RegEntry otherCursor = Sz(L".cur", L"", L"Other.Cursor");

// As Windows sets them up below C:\Program Files (see EditorLocationTest).
const wchar_t safeFile[] = L"O:BAG:SYD:AI(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)";
const wchar_t safeFolder[] = L"O:BAG:SYD:AI(A;ID;FA;;;SY)(A;OICIIOID;GA;;;SY)(A;ID;FA;;;BA)(A;OICIIOID;GA;;;BA)"
                             L"(A;ID;0x1200a9;;;BU)(A;OICIIOID;GXGR;;;BU)(A;OICIIOID;GA;;;CO)";
// A drive's root, where Authenticated Users may make folders.
const wchar_t safeAbove[] = L"O:SYG:SYD:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)"
                            L"(A;OICIIO;SDGXGWGR;;;AU)(A;;LC;;;AU)(A;OICIIO;GA;;;CO)";
const wchar_t usersModify[] = L"O:BAD:(A;;FA;;;BA)(A;OICI;0x1301bf;;;BU)";

std::vector<RegEntry> AssociatedOver(const ZFileType& type, const RegEntry& previous)
{
    return ProductAssociation(type) + std::vector<RegEntry>{Moved(previous, type.extension, backup)};
}

std::wstring EditorFile()
{
    return ProgramFolder() + L"glyphed.exe";
}

// The editor's folder, without its last backslash, and the one above it.
std::wstring EditorFolder()
{
    const std::wstring folder = ProgramFolder();
    return folder.substr(0, folder.size() - 1);
}

std::wstring FolderAbove()
{
    const std::wstring folder = EditorFolder();
    return folder.substr(0, folder.rfind(L'\\'));
}

// The answers of the seam: the editor's file, its folder, the folder above
// it, and every other folder.
std::wstring Answers(const std::wstring& file, const std::wstring& folder, const std::wstring& above)
{
    return EditorFile() + L"*" + file + L"|" + EditorFolder() + L"*" + folder + L"|" + FolderAbove() + L"*" + above +
           L"|*" + safeAbove;
}

std::wstring SafeAnswers()
{
    return Answers(safeFile, safeFolder, safeAbove);
}

// The root of the editor's drive, as GetVolumePathNameW gives it.
std::wstring DriveRoot()
{
    return EditorFile().substr(0, 3);
}

SeamedRun RunSeamedFrom(const std::wstring& folder, const std::wstring& rootPath, const std::wstring& arguments,
                        const std::wstring& answers)
{
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_SECURITY", answers.c_str());
    SeamedRun run = RunSeamed(rootPath, arguments, 0, folder);
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_SECURITY", nullptr);
    return run;
}

SeamedRun RunWithAnswers(const std::wstring& rootPath, const std::wstring& arguments, const std::wstring& answers)
{
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_SECURITY", answers.c_str());
    SeamedRun run = RunSeamed(rootPath, arguments);
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_SECURITY", nullptr);
    return run;
}

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class EditorLocationSeamTest : public RegistrySandbox {};

TEST_F(EditorLocationSeamTest, AnEditorOnlyAdministratorsCanChangeIsAssociated)
{
    Reset({otherIcon});
    const SeamedRun run = RunWithAnswers(RootPath(), L"/ASSOCIATE", Answers(safeFile, safeFolder, safeAbove));
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(DumpEntries(AssociatedOver(ico, otherIcon) + ProductAssociation(cur) + ProductAssociation(vtl)), Dump());
    // Once for the run, from the file up to the drive's root, each once.
    EXPECT_EQ(1, Count(run.output, "security asked: " + Utf8(EditorFile()) + "\n")) << run.output;
    EXPECT_EQ(1, Count(run.output, "security asked: " + Utf8(EditorFolder()) + "\n")) << run.output;
    EXPECT_EQ(1, Count(run.output, "security asked: " + Utf8(FolderAbove()) + "\n")) << run.output;
    const std::wstring root = EditorFile().substr(0, 3);
    EXPECT_EQ(1, Count(run.output, "security asked: " + Utf8(root) + "\n")) << run.output;
    EXPECT_EQ(Count(Utf8(EditorFile()), "\\") + 1, Count(run.output, "security asked: ")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("editor:")) << run.output;
}

// A link is judged as itself: one that only the trusted ones can change, to
// a place that is safe, is accepted. A reparse point that is no link (the
// data of a deduplicated file, say) leads nowhere else and is the file itself.
TEST_F(EditorLocationSeamTest, ALinkThatOnlyAdministratorsCanChangeIsAccepted)
{
    const struct {
        const char* name;
        std::wstring answers;
    } rows[] = {
        {"a junction in the editor's folder's place", SafeAnswers() + L"|" + EditorFolder() + L"*tag=A0000003"},
        {"a deduplicated editor that Users may set attributes of",
         Answers(L"O:BAD:(A;;FA;;;BA)(A;;0x100;;;BU)", safeFolder, safeAbove) + L"|" + EditorFile() + L"*tag=80000013"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Reset({otherIcon});
        const SeamedRun run = RunWithAnswers(RootPath(), L"/ASSOCIATE:ico", row.answers);
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_EQ(DumpEntries(AssociatedOver(ico, otherIcon)), Dump());
    }
}

// The utility started through a link to its folder, a Unix symbolic link
// made beside the build: Wine follows it without calling it a reparse
// point, so the seam says that it is a junction, as Windows would. What runs
// is where the link leads: the association names that final path, judged
// with every object on it, and the link is judged as itself.
TEST_F(EditorLocationSeamTest, AnEditorReachedThroughALinkIsNamedByWhereTheLinkLeads)
{
    const std::wstring folder = EditorFolder();
    const std::wstring link = folder.substr(0, folder.rfind(L'\\')) + L"\\bin-link";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((link + L"\\glyphed.exe").c_str())) << "made by the build";
    const std::wstring throughTheLink =
        SafeAnswers() + L"|" + link + L"\\glyphed.exe*" + safeFile + L"|" + link + L"*tag=A0000003|" + link + L"*";
    Reset({otherIcon});
    SeamedRun run = RunSeamedFrom(link + L"\\", RootPath(), L"/ASSOCIATE:ico", throughTheLink + safeFolder);
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(DumpEntries(AssociatedOver(ico, otherIcon)), Dump()) << "names " << Utf8(EditorFile());
    EXPECT_EQ(DumpEntries(std::vector<RegEntry>{Key(L"RegisteredApplications")} +
                          EditorRegistration({&ico}, productApplicationDescription, EditorFile())),
              DumpSoftware())
        << "the editor's icon names " << Utf8(EditorFile());
    EXPECT_EQ(1, Count(run.output, "security asked: " + Utf8(link) + "\n")) << run.output;
    EXPECT_EQ(1, Count(run.output, "security asked: " + Utf8(EditorFile()) + "\n")) << run.output;

    Reset({otherIcon});
    run = RunSeamedFrom(link + L"\\", RootPath(), L"/ASSOCIATE:ico",
                        throughTheLink + L"O:BAD:AI(A;OICIID;FA;;;BA)(A;ID;0x1301bf;;;AU)");
    EXPECT_EQ(1, run.exitCode) << run.output;
    EXPECT_EQ(DumpEntries({otherIcon}), Dump());
    EXPECT_NE(std::string::npos, run.output.find("is not safe from other users: \"" + Utf8(link) +
                                                 "\" lets S-1-5-11 change it (access 0x00010102)"))
        << run.output;
}

TEST_F(EditorLocationSeamTest, AnEditorThatOtherAccountsCanReplaceIsAssociatedWithNoType)
{
    struct Row {
        const char* name;
        std::wstring answers;
        std::string object; // the object the log names
        std::string reason;
        int securityAsked = 1; // how often the object's security was read
    } rows[] = {
        {"Users may modify the editor's folder", Answers(safeFile, usersModify, safeAbove), Utf8(EditorFolder()),
         "lets S-1-5-32-545 change it (access 0x00010006)"},
        {"Authenticated Users may modify a folder above",
         Answers(safeFile, safeFolder, L"O:BAD:AI(A;OICIID;FA;;;BA)(A;ID;0x1301bf;;;AU)"), Utf8(FolderAbove()),
         "lets S-1-5-11 change it (access 0x00010000)"},
        {"Everyone may change the editor's DACL", Answers(L"O:BAD:(A;;FA;;;BA)(A;;WD;;;WD)", safeFolder, safeAbove),
         Utf8(EditorFile()), "lets S-1-1-0 change it (access 0x00040000)"},
        {"a standard user owns the editor's folder",
         Answers(safeFile, L"O:S-1-5-21-1-2-3-1001D:(A;;FA;;;BA)", safeAbove), Utf8(EditorFolder()),
         "is owned by S-1-5-21-1-2-3-1001"},
        {"no DACL on a folder above", Answers(safeFile, safeFolder, L"O:BA"), Utf8(FolderAbove()),
         "has no DACL, so everyone may change it"},
        {"the editor's security cannot be read", Answers(L"error:2", safeFolder, safeAbove), Utf8(EditorFile()),
         "cannot be read (error 2: "},
        // Rewriting a link sends the path elsewhere: on a link, writing its
        // attributes counts, which on a folder or a file does not.
        {"a junction on the way that Authenticated Users may rewrite",
         Answers(safeFile, L"O:BAD:(A;;FA;;;BA)(A;;0x100;;;AU)", safeAbove) + L"|" + EditorFolder() + L"*tag=A0000003",
         Utf8(EditorFolder()), "lets S-1-5-11 change it (access 0x00000100)"},
        {"the editor a symbolic link that Users may rewrite",
         Answers(L"O:BAD:(A;;FA;;;BA)(A;;0x100;;;BU)", safeFolder, safeAbove) + L"|" + EditorFile() + L"*tag=A000000C",
         Utf8(EditorFile()), "lets S-1-5-32-545 change it (access 0x00000100)"},
        // Where the final path is not on a fixed drive, nothing's
        // security is read: another machine keeps or wrote it.
        {"on a share", SafeAnswers() + L"|" + EditorFile() + L"*final=\\\\?\\UNC\\server\\share\\glyphed.exe",
         Utf8(EditorFile()), "is not on a fixed drive", 0},
        {"on a removable drive", SafeAnswers() + L"|" + DriveRoot() + L"*drive=2", Utf8(EditorFile()),
         "is not on a fixed drive", 0},
        {"on a network drive", SafeAnswers() + L"|" + DriveRoot() + L"*drive=4", Utf8(EditorFile()),
         "is not on a fixed drive", 0},
    };
    const std::vector<RegEntry> start = {otherIcon, otherCursor};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(start);
        const SeamedRun run = RunWithAnswers(RootPath(), L"/ASSOCIATE", row.answers);
        EXPECT_EQ(1, run.exitCode) << run.output;
        EXPECT_EQ(0, run.changes) << run.output;
        EXPECT_EQ(DumpEntries(start), Dump());
        EXPECT_EQ(DumpEntries({Key(L"RegisteredApplications")}), DumpSoftware()) << "registered nowhere";
        const std::string line =
            "editor: \"" + Utf8(EditorFile()) + "\" is not safe from other users: \"" + row.object + "\" " + row.reason;
        EXPECT_NE(std::string::npos, run.output.find(line)) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("; no type is associated\r\n")) << run.output;
        EXPECT_NE(std::string::npos,
                  run.output.find(".ico: before \"Other.Icon\", not associated (the editor is not safe from "
                                  "other users), after \"Other.Icon\""))
            << run.output;
        EXPECT_EQ(row.securityAsked, Count(run.output, "security asked: " + row.object + "\n")) << run.output;
    }
}

TEST_F(EditorLocationSeamTest, ReleasesAreMadeWhereverTheEditorIs)
{
    const std::wstring unsafe = Answers(safeFile, usersModify, safeAbove);
    const std::vector<RegEntry> associated = AssociatedOver(ico, otherIcon) + AssociatedOver(cur, otherCursor);

    Reset(associated);
    SeamedRun run = RunWithAnswers(RootPath(), L"/RELEASE", unsafe);
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(DumpEntries({otherIcon, otherCursor}), Dump());
    EXPECT_EQ(std::string::npos, run.output.find("security asked")) << "a release asks nothing\n" << run.output;

    // Beside a refused association, a release is made all the same, and
    // taken out of the registration, which gains nothing.
    Reset(associated);
    ResetSoftware(EditorRegistration({&ico, &cur}, productApplicationDescription));
    run = RunWithAnswers(RootPath(), L"/ASSOCIATE:vtl /RELEASE:cur", unsafe);
    EXPECT_EQ(1, run.exitCode) << run.output;
    EXPECT_EQ(DumpEntries(AssociatedOver(ico, otherIcon) + std::vector<RegEntry>{otherCursor}), Dump());
    EXPECT_EQ(DumpEntries(std::vector<RegEntry>{Key(L"RegisteredApplications")} +
                          EditorRegistration({&ico}, productApplicationDescription)),
              DumpSoftware());
}

} // namespace
