// What a run says it did: the lines of "/LOG:<file>", appended in UTF-8, and
// the same lines on standard output when the caller gave one; and a run that
// no one could see, which shows nothing and says why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "engine/FileAssociation.h"
#include "ProductVersion.h"
#include "ProgramFixture.h"
#include "RegistrySandbox.h"
#include "TestFiles.h"
#include "TestPrinters.h"
#include "ZxApplication.h"

namespace {

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];

const RegEntry otherIcon = Sz(L".ico", L"", L"Other.Icon");
const RegEntry otherCursor = Sz(L".cur", L"", L"Other.Cursor");

const char utf8Bom[] = "\xEF\xBB\xBF";

bool IsDigits(const std::string& text, size_t at, size_t count)
{
    for (size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// The lines of a run's record without the time and process id in front of
// each ("2026-12-18 08:31:05.123 [4242] "); a line without them, or without
// its CR LF, is kept whole behind "malformed: ". The system's text of an
// error, which differs between Windows and Wine, becomes "...".
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t end = bytes.find("\r\n", at);
        std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? bytes.size() : end + 2;
        const size_t pidEnd = line.find("] ");
        const bool stamped = end != std::string::npos && IsDigits(line, 0, 4) && line.compare(4, 1, "-") == 0 &&
                             IsDigits(line, 5, 2) && line.compare(7, 1, "-") == 0 && IsDigits(line, 8, 2) &&
                             line.compare(10, 1, " ") == 0 && IsDigits(line, 11, 2) && line.compare(13, 1, ":") == 0 &&
                             IsDigits(line, 14, 2) && line.compare(16, 1, ":") == 0 && IsDigits(line, 17, 2) &&
                             line.compare(19, 1, ".") == 0 && IsDigits(line, 20, 3) &&
                             line.compare(23, 2, " [") == 0 && pidEnd != std::string::npos && pidEnd > 25 &&
                             IsDigits(line, 25, pidEnd - 25);
        if (!stamped) {
            lines.push_back("malformed: " + line);
            continue;
        }
        line.erase(0, pidEnd + 2);
        const size_t error = line.find(" (error ");
        const size_t textAt = error == std::string::npos ? error : line.find(": ", error);
        const size_t close = textAt == std::string::npos ? textAt : line.find("), after ", textAt);
        if (close != std::string::npos && close > textAt + 2)
            line.replace(textAt + 2, close - textAt - 2, "...");
        lines.push_back(line);
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The whole file as its bytes; empty when it is missing.
std::string FileBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read > 0)
        bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool wrote = file != INVALID_HANDLE_VALUE &&
                       WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                       written == bytes.size();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return wrote;
}

// The line of ".ico" associated over what it named before; its description,
// from the product's string table, in UTF-8.
std::string IconAssociatedOver(const std::string& before)
{
    return ".ico: before " + before + ", associated as \"\u30a2\u30a4\u30b3\u30f3\", after \"Glyphix4.Icon\"";
}

std::string Started(const std::wstring& arguments)
{
    return std::string("glyphassoc ") + GLYPHASSOC_VERSION_TEXT + " started: " + Utf8(arguments);
}

// A window station of the test's own, with a desktop: like the window
// station of a service, it has no display, so no one sees what is shown there.
class HiddenWindowStation {
public:
    HiddenWindowStation() : name(L"GlyphassocHidden" + std::to_wstring(GetCurrentProcessId()))
    {
        station = CreateWindowStationW(name.c_str(), 0, WINSTA_ALL_ACCESS, nullptr);
        if (!station)
            return;
        // A desktop is made on the process's window station.
        HWINSTA own = GetProcessWindowStation();
        if (SetProcessWindowStation(station)) {
            desktop = CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
            SetProcessWindowStation(own);
        }
    }
    ~HiddenWindowStation()
    {
        if (desktop)
            CloseDesktop(desktop);
        if (station)
            CloseWindowStation(station);
    }
    HiddenWindowStation(const HiddenWindowStation&) = delete;
    HiddenWindowStation& operator=(const HiddenWindowStation&) = delete;

    bool Made() const { return desktop != nullptr; }
    std::wstring DesktopName() const { return name + L"\\Default"; }

private:
    std::wstring name;
    HWINSTA station = nullptr;
    HDESK desktop = nullptr;
};

class RunLogProgramTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        logFolder = folder + L"\u30ed\u30b0 logs\\";
        ASSERT_TRUE(MakeFolder(logFolder));
        logPath = logFolder + L"setup \u8a18\u9332.log";
    }

    void TearDown() override
    {
        if (!logFolder.empty()) {
            DeleteFileW(logPath.c_str());
            RemoveDirectoryW(logFolder.c_str());
        }
        ProgramFixture::TearDown();
    }

    // Runs the request of alone with "/LOG:" path, which is not used: the
    // run says why first, and then what alone said.
    void ExpectTheRunAsAlone(const std::wstring& path, const std::string& alone, const std::string& reason)
    {
        const std::wstring arguments = L"/ASSOCIATE:ico /RELEASE:cur \"/LOG:" + path + L"\"";
        std::string output;
        EXPECT_EQ(0, RunAlone(arguments, &output, ChildOutput::pipe));
        std::vector<std::string> lines = Lines(output);
        ASSERT_LE(2u, lines.size()) << output;
        const std::string notUsed = "log: \"" + Utf8(path) + "\" " + reason;
        EXPECT_EQ(notUsed, lines.front().substr(0, notUsed.size())) << output;
        EXPECT_NE(std::string::npos, lines.front().find("; it is not used")) << output;
        EXPECT_EQ(Started(arguments), lines[1]);
        lines.erase(lines.begin(), lines.begin() + 2);
        std::vector<std::string> linesAlone = Lines(alone);
        linesAlone.erase(linesAlone.begin());
        EXPECT_EQ(Joined(linesAlone), Joined(lines));
    }

    // The option as installers write it, the path quoted.
    std::wstring LogOption() const { return L"/LOG:\"" + logPath + L"\""; }

    std::wstring logFolder;
    std::wstring logPath;
};

TEST_F(RunLogProgramTest, TheLogAndStandardOutputSayWhatEachTypeWasWhatWasDoneAndHowTheRunEnded)
{
    struct Row {
        const char* name;
        std::vector<RegEntry> start;
        std::wstring arguments;
        const wchar_t* locked; // a key the run may not change
        long exitCode;
        std::vector<std::string> said; // after the line that starts the record
    };
    const std::vector<RegEntry> cursorAssociated =
        Associated(cur) + std::vector<RegEntry>{Moved(otherCursor, L".cur", backupValueName)};
    const Row rows[] = {
        {"associated, released, nothing to release",
         std::vector<RegEntry>{otherIcon} + cursorAssociated,
         L"/ASSOCIATE:ico /RELEASE:cur,vtl",
         nullptr,
         0,
         {"lock: taken at once",
          IconAssociatedOver("\"Other.Icon\""),
          ".cur: before \"Glyphix4.Cursor\", released, after \"Other.Cursor\"",
          ".vtl: before none, nothing to release, after none",
          "registration: .ico", "exit code 0"}},
        {"left to another program",
         {otherIcon},
         L"/RELEASE:ico",
         nullptr,
         0,
         {"lock: taken at once", ".ico: before \"Other.Icon\", left to another program, after \"Other.Icon\"",
          "registration: none", "exit code 0"}},
        {"a locked key",
         {otherIcon, otherCursor},
         L"/ASSOCIATE:cur,ico",
         L".cur",
         exitSomeTypeNotDone,
         {"lock: taken at once",
          IconAssociatedOver("\"Other.Icon\""),
          ".cur: before \"Other.Cursor\", not associated (error 5: ...), after \"Other.Cursor\"",
          "registration: .ico", "exit code 1"}},
        {"a request that cannot be read",
         {otherIcon},
         L"/ASSOCIATES",
         nullptr,
         exitRequestUnreadable,
         {"cannot read the command line at \"/ASSOCIATES\"; nothing was changed", "exit code 2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(row.start);
        DeleteFileW(logPath.c_str());
        if (row.locked)
            LockKey(MachineClassesKey(), row.locked);
        const std::wstring arguments = row.arguments + L" " + LogOption();
        std::string output;
        EXPECT_EQ(row.exitCode, RunAlone(arguments, &output, ChildOutput::pipe));
        if (row.locked)
            UnlockKey(MachineClassesKey(), row.locked);

        std::vector<std::string> expected = {Started(arguments)};
        expected.insert(expected.end(), row.said.begin(), row.said.end());
        EXPECT_EQ(Joined(expected), Joined(Lines(output))) << "standard output";
        const std::string logged = FileBytes(logPath);
        ASSERT_EQ(0u, logged.find(utf8Bom)) << "the log starts with the UTF-8 byte order mark:\n" << logged;
        EXPECT_EQ(output, logged.substr(3)) << "the log has the lines of standard output";
        // The system's text of the error is there, whatever it says.
        if (row.locked) {
            EXPECT_EQ(std::string::npos, output.find("(error 5: )")) << output;
        }
    }
}

TEST_F(RunLogProgramTest, ALogPathWithBlanksAsInstallersQuoteItIsAppendedTo)
{
    Reset({otherIcon});
    // Quoted after the colon, then quoted whole.
    const std::wstring first = L"/ASSOCIATE:ico " + LogOption();
    const std::wstring second = L"/RELEASE:ico \"/LOG:" + logPath + L"\"";
    EXPECT_EQ(0, RunAlone(first, nullptr, ChildOutput::none));
    EXPECT_EQ(0, RunAlone(second, nullptr, ChildOutput::none));

    const std::string logged = FileBytes(logPath);
    ASSERT_EQ(0u, logged.find(utf8Bom)) << logged;
    const std::vector<std::string> lines = Lines(logged.substr(3));
    const std::vector<std::string> expected = {
        Started(first),
        "lock: taken at once",
        IconAssociatedOver("\"Other.Icon\""),
        "registration: .ico",
        "exit code 0",
        Started(second),
        "lock: taken at once",
        ".ico: before \"Glyphix4.Icon\", released, after \"Other.Icon\"",
        "registration: none",
        "exit code 0",
    };
    EXPECT_EQ(Joined(expected), Joined(lines));
}

// The run goes as it would without the log, and standard output still gets
// the lines.
TEST_F(RunLogProgramTest, ALogThatCannotBeWrittenChangesNothingOfTheRun)
{
    Reset({otherIcon, otherCursor});
    std::string alone;
    ASSERT_EQ(0, RunAlone(L"/ASSOCIATE:ico /RELEASE:cur", &alone, ChildOutput::pipe));
    const std::string registryAlone = DumpClasses();
    for (const std::wstring& path : {logFolder + L"no such folder\\x.log", logFolder.substr(0, logFolder.size() - 1),
                                     std::wstring(L"\\\\?\\invalid\\x.log")}) {
        SCOPED_TRACE(Utf8(path));
        Reset({otherIcon, otherCursor});
        ExpectTheRunAsAlone(path, alone, "cannot be opened (error ");
        EXPECT_EQ(registryAlone, DumpClasses());
    }
}

// Names that another account could have put where the log is to be: links
// (Unix symbolic links, made beside the build, which Wine follows without
// calling them reparse points, but whose final path names the target) and a
// second name of a file (a hard link, whose count Wine gives). None is
// written to, none makes a file, and the run goes on as it would without its
// log, saying why on standard output.
TEST_F(RunLogProgramTest, ALogPathThatIsALinkOrAFileWithAnotherNameIsNotUsed)
{
    const std::wstring links = ProgramFolder() + L"links\\";
    const std::wstring madeByTheLink = links + L"made-by-the-link.log";
    DeleteFileW(madeByTheLink.c_str());
    const std::wstring otherName = logFolder + L"other name.log";
    const std::string mine = "the file's own line\n";
    Reset({otherIcon, otherCursor});
    std::string alone;
    ASSERT_EQ(0, RunAlone(L"/ASSOCIATE:ico /RELEASE:cur", &alone, ChildOutput::pipe));
    const std::string registryAlone = DumpClasses();
    const std::string target = FileBytes(links + L"target.log");
    ASSERT_EQ("the target's own line\n", target) << "made by the build";
    struct Row {
        const char* name;
        std::wstring path;
        std::string reason; // on Windows the dangling link is opened as itself, and is a link
    } rows[] = {
        {"a link to a file", links + L"file-link.log", "leads elsewhere"},
        {"a link to a folder on the way", links + L"folder-link\\target.log", "leads elsewhere"},
        {"a link to nothing", links + L"dangling.log", RunningOnWine() ? "cannot be opened (error 2: " : "is a link"},
        {"a file with another name", otherName, "has more than one name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset({otherIcon, otherCursor});
        DeleteFileW(otherName.c_str());
        DeleteFileW(logPath.c_str());
        ASSERT_TRUE(WriteBytes(logPath, mine));
        ASSERT_TRUE(CreateHardLinkW(otherName.c_str(), logPath.c_str(), nullptr)) << GetLastError();
        ExpectTheRunAsAlone(row.path, alone, row.reason);
        EXPECT_EQ(registryAlone, DumpClasses());
        EXPECT_EQ(target, FileBytes(links + L"target.log"));
        EXPECT_EQ(target, FileBytes(links + L"folder\\target.log"));
        EXPECT_EQ(mine, FileBytes(logPath));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(madeByTheLink.c_str())) << "a file made at the target";
    }
    DeleteFileW(otherName.c_str());
}

TEST_F(RunLogProgramTest, TheDialogLogsWhatOkDidOrThatItWasCancelled)
{
    Reset({otherIcon});
    std::string output;
    EXPECT_EQ(0, Run(LogOption(), [](HWND dialog) { Click(dialog, IDCANCEL); }, &output));
    EXPECT_EQ(0, Run(LogOption(),
                     [](HWND dialog) {
                         SetBox(dialog, ico, true);
                         Click(dialog, IDOK);
                     }));
    const std::string logged = FileBytes(logPath);
    ASSERT_EQ(0u, logged.find(utf8Bom)) << logged;
    const std::vector<std::string> expected = {
        Started(LogOption()),
        "the dialog: cancelled",
        "exit code 0",
        Started(LogOption()),
        "the dialog: OK",
        "lock: taken at once",
        IconAssociatedOver("\"Other.Icon\""),
        ".cur: before none, nothing to release, after none",
        ".vtl: before none, nothing to release, after none",
        "registration: .ico",
        "exit code 0",
    };
    EXPECT_EQ(Joined(expected), Joined(Lines(logged.substr(3))));
    EXPECT_EQ(Joined(std::vector<std::string>(expected.begin(), expected.begin() + 3)), Joined(Lines(output)))
        << "standard output of the cancelled dialog";
}

// As for an installer's custom action that runs as a service: the dialog
// would wait for ever where no one can see it, so it is not shown; a request
// is carried out as anywhere else.
TEST_F(RunLogProgramTest, WhereNoOneCanSeeItTheDialogIsNotShownAndTheRunSaysWhy)
{
    const HiddenWindowStation hidden;
    ASSERT_TRUE(hidden.Made()) << "error " << GetLastError();
    Reset({otherIcon});
    const std::string before = DumpClasses();
    std::string output;
    EXPECT_EQ(exitDialogNotShown, RunAlone(LogOption(), &output, ChildOutput::pipe, hidden.DesktopName()));
    const std::vector<std::string> expected = {
        Started(LogOption()),
        "no one can see the dialog here; nothing was changed",
        "exit code 4",
    };
    EXPECT_EQ(Joined(expected), Joined(Lines(output)));
    const std::string logged = FileBytes(logPath);
    EXPECT_EQ(std::string(utf8Bom) + output, logged);
    EXPECT_EQ(before, DumpClasses());

    EXPECT_EQ(0, RunAlone(L"/ASSOCIATE:ico", &output, ChildOutput::pipe, hidden.DesktopName())) << output;
    EXPECT_EQ(DumpEntries(Associated(ico) + std::vector<RegEntry>{Moved(otherIcon, L".ico", backupValueName)}),
              DumpClasses());
}

} // namespace
