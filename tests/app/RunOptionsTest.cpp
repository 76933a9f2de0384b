// What command lines ask of a run: the dialog, a request without it, the
// usage, or nothing at all because a word cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "request/RunOptions.h"
#include "TestPrinters.h"

namespace {

// The outcome as text: "dialog", "usage", "status", "unreadable at <word>", or the
// request as one letter per managed type (A associate, R release, - none);
// with " log <path>" when a log is asked for.
std::string Read(const std::wstring& arguments)
{
    const ZRunOptions options((L"\"C:\\Program Files\\Glyphix Editor\\glyphassoc.exe\" " + arguments).c_str());
    std::string read;
    switch (options.Kind()) {
    case ZRunKind::dialog:
        read = "dialog";
        break;
    case ZRunKind::usage:
        read = "usage";
        break;
    case ZRunKind::status:
        read = "status";
        break;
    case ZRunKind::unreadable:
        read = "unreadable at " + Utf8(options.Fault());
        break;
    case ZRunKind::request:
        for (const ZTypeChange change : options.Request().changes)
            read += change == ZTypeChange::associate ? 'A' : change == ZTypeChange::release ? 'R' : '-';
        break;
    }
    if (options.LogPath())
        read += " log " + Utf8(options.LogPath());
    return read;
}

struct Row {
    const wchar_t* arguments;
    const char* read;
};

void ReadTable(const Row* begin, const Row* end)
{
    for (const Row* row = begin; row != end; ++row)
        EXPECT_EQ(row->read, Read(row->arguments)) << Utf8(row->arguments);
}

TEST(RunOptionsTest, Requests)
{
    const Row rows[] = {
        {L"/ASSOCIATE", "AAA"},
        {L"-associate", "AAA"},
        {L"/aSsOcIaTe", "AAA"},
        {L"/RELEASE", "RRR"},
        {L"-Release", "RRR"},
        {L"/ASSOCIATE:.ico,cur", "AA-"},
        {L"/ASSOCIATE:VTL", "--A"},
        {L"/associate:.Cur", "-A-"},
        {L"/RELEASE:ico,.vtl", "R-R"},
        {L"/ASSOCIATE:ico /RELEASE:cur,vtl", "ARR"},
        {L"/ASSOCIATE:ico -ASSOCIATE:vtl", "A-A"},
        {L"/ASSOCIATE:ico,ico,.ICO", "A--"},
        {L"/ASSOCIATE /ASSOCIATE:cur", "AAA"},
        {L"/RELEASE:cur /RELEASE", "RRR"},
        // The dialog's own option is one of the program's, and is ignored.
        {L"/HWND:1 /RELEASE:vtl /hwnd:abc", "--R"},
        // Quotes group words and go, as Windows programs read them.
        {L"\"/ASSOCIATE\"", "AAA"},
        {L"\"/ASSOCIATE:ico,cur\" \"-RELEASE:vtl\"", "AAR"},
        {L"/ASSOCIATE:\"ico\"", "A--"},
        {L"/ASSOCIATE /LOG:C:\\setup.log", "AAA log C:\\setup.log"},
        {L"/LOG:\"C:\\Program Files\\Glyphix Editor\\setup.log\" /RELEASE:cur",
         "-R- log C:\\Program Files\\Glyphix Editor\\setup.log"},
        {L"\"/LOG:C:\\Program Files\\Glyphix Editor\\setup.log\" /RELEASE:cur",
         "-R- log C:\\Program Files\\Glyphix Editor\\setup.log"},
        {L"/log:\"C:\\\u30ed\u30b0\\\u8a2d\u5b9a.log\" /ASSOCIATE:vtl", "--A log C:\\\u30ed\u30b0\\\u8a2d\u5b9a.log"},
    };
    ReadTable(std::begin(rows), std::end(rows));
}

TEST(RunOptionsTest, WithoutARequestTheDialogRunsAndOtherWordsAreLeftToIt)
{
    const Row rows[] = {
        {L"", "dialog"},
        {L"/HWND:123", "dialog"},
        {L"/HWND=123 -hwnd", "dialog"},
        {L"picture.ico /q /S", "dialog"},
        // Words that begin like an option but are far from it.
        {L"/ASSUME /RELOAD /LOAD /AS /LG", "dialog"},
        {L"\"C:\\My Icons\\picture.ico\"", "dialog"},
        {L"/LOG:C:\\dialog.log", "dialog log C:\\dialog.log"},
        {L"/HWND:123 /LOG:\"C:\\a b\\x.log\"", "dialog log C:\\a b\\x.log"},
    };
    ReadTable(std::begin(rows), std::end(rows));
}

TEST(RunOptionsTest, TheUsageWhereverItIsAsked)
{
    const Row rows[] = {
        {L"/?", "usage"},
        {L"-?", "usage"},
        {L"/help", "usage"},
        {L"--HELP", "usage"},
        {L"/ASSOCIATE /?", "usage"},
        {L"/? /ASSOCIATES", "usage"},
    };
    ReadTable(std::begin(rows), std::end(rows));
}

// The status reads only, and follows the rules of the other options.
TEST(RunOptionsTest, TheStatusAloneOrBesideTheOptionsThatChangeNoType)
{
    const Row rows[] = {
        {L"/STATUS", "status"},
        {L"-status", "status"},
        {L"/Status /STATUS", "status"},
        {L"/HWND:123 /STATUS", "status"},
        {L"/STATUS /LOG:C:\\status.log", "status log C:\\status.log"},
        {L"/STATUS /?", "usage"},
        // Named wrongly: misspelt, cut short, longer, without its prefix,
        // or with a list.
        {L"/STATUSES", "unreadable at /STATUSES"},
        {L"/STAT", "unreadable at /STAT"},
        {L"/STAUTS", "unreadable at /STAUTS"},
        {L"STATUS", "unreadable at STATUS"},
        {L"/STATUS:ico", "unreadable at /STATUS:ico"},
        {L"/STATUS=ico", "unreadable at /STATUS=ico"},
        // Beside it, every word must be one of the options; and it changes
        // nothing, so it stands beside no request.
        {L"/STATUS picture.ico", "unreadable at picture.ico"},
        {L"/STATUS /ASSOCIATE", "unreadable at /STATUS"},
        {L"/RELEASE:cur -status", "unreadable at -status"},
        {L"/STATUS /ASSOCIATES", "unreadable at /ASSOCIATES"},
    };
    ReadTable(std::begin(rows), std::end(rows));
}

// Each of these changes nothing, with or without the dialog's options beside it.
TEST(RunOptionsTest, AWordThatNamesAnOptionWronglyCannotBeRead)
{
    const Row rows[] = {
        // Misspelt, cut short, or longer.
        {L"/ASSOCIATES", "unreadable at /ASSOCIATES"},
        {L"/ASSOCIATED", "unreadable at /ASSOCIATED"},
        {L"/RELEASES:ico", "unreadable at /RELEASES:ico"},
        {L"/ASOCIATE", "unreadable at /ASOCIATE"},
        {L"/ASSOCAITE:ico", "unreadable at /ASSOCAITE:ico"},
        {L"/RELAESE", "unreadable at /RELAESE"},
        {L"/ASSOC:ico", "unreadable at /ASSOC:ico"},
        {L"/REL", "unreadable at /REL"},
        {L"/LOGFILE:x.log", "unreadable at /LOGFILE:x.log"},
        {L"/LOGS:x.log", "unreadable at /LOGS:x.log"},
        {L"/LOGO", "unreadable at /LOGO"},
        {L"/REPLACE", "unreadable at /REPLACE"},
        // Without its prefix, or with two.
        {L"ASSOCIATE", "unreadable at ASSOCIATE"},
        {L"release:cur", "unreadable at release:cur"},
        {L"LOG:x.log", "unreadable at LOG:x.log"},
        {L"--ASSOCIATE", "unreadable at --ASSOCIATE"},
        {L"//RELEASE", "unreadable at //RELEASE"},
        // Another character for the colon, or none.
        {L"/ASSOCIATE=ico", "unreadable at /ASSOCIATE=ico"},
        {L"/ASSOCIATE-ico", "unreadable at /ASSOCIATE-ico"},
        {L"-RELEASE.cur", "unreadable at -RELEASE.cur"},
        {L"/LOG", "unreadable at /LOG"},
        {L"/LOG=x.log", "unreadable at /LOG=x.log"},
        {L"/LOG:", "unreadable at /LOG:"},
        // Where the dialog would otherwise run.
        {L"/HWND:123 /ASSOCIATES", "unreadable at /ASSOCIATES"},
        {L"/LOG:x.log ASSOCIATE", "unreadable at ASSOCIATE log x.log"},
    };
    ReadTable(std::begin(rows), std::end(rows));
}

TEST(RunOptionsTest, ARequestThatCannotBeReadNamesItsFirstFault)
{
    const Row rows[] = {
        // Lists: empty, with an empty item or a blank, or naming no managed type.
        {L"/ASSOCIATE:", "unreadable at /ASSOCIATE:"},
        {L"/RELEASE:ico,", "unreadable at /RELEASE:ico,"},
        {L"/ASSOCIATE:,ico", "unreadable at /ASSOCIATE:,ico"},
        {L"/ASSOCIATE:ico,,cur", "unreadable at /ASSOCIATE:ico,,cur"},
        {L"/ASSOCIATE:.", "unreadable at /ASSOCIATE:."},
        {L"/ASSOCIATE:..ico", "unreadable at /ASSOCIATE:..ico"},
        {L"/ASSOCIATE:ico.", "unreadable at /ASSOCIATE:ico."},
        {L"/ASSOCIATE:bmp", "unreadable at /ASSOCIATE:bmp"},
        {L"/ASSOCIATE:ic", "unreadable at /ASSOCIATE:ic"},
        {L"/ASSOCIATE:icon", "unreadable at /ASSOCIATE:icon"},
        {L"/ASSOCIATE:*.ico", "unreadable at /ASSOCIATE:*.ico"},
        {L"/ASSOCIATE:.ico;.cur", "unreadable at /ASSOCIATE:.ico;.cur"},
        {L"/ASSOCIATE:\u0131co", "unreadable at /ASSOCIATE:\u0131co"}, // dotless i: only A to Z fold
        {L"/ASSOCIATE:ico, cur", "unreadable at /ASSOCIATE:ico,"},
        {L"\"/ASSOCIATE:ico, cur\"", "unreadable at /ASSOCIATE:ico, cur"},
        // A blank where the colon belongs leaves a word that is no option.
        {L"/ASSOCIATE ico,cur", "unreadable at ico,cur"},
        {L"/ASSOCIATE: ico", "unreadable at /ASSOCIATE:"},
        // A type named both to associate and to release.
        {L"/ASSOCIATE:ico /RELEASE:ICO", "unreadable at /RELEASE:ICO"},
        {L"/ASSOCIATE /RELEASE:vtl", "unreadable at /RELEASE:vtl"},
        {L"/RELEASE /ASSOCIATE", "unreadable at /ASSOCIATE"},
        {L"/RELEASE:cur /ASSOCIATE:bogus", "unreadable at /ASSOCIATE:bogus"},
        // Beside a request, every word must be one of the options.
        {L"/ASSOCIATE:ico /S", "unreadable at /S"},
        {L"picture.ico /ASSOCIATE:vtl", "unreadable at picture.ico"},
        {L"/RELEASE /quiet /norestart", "unreadable at /quiet"},
        {L"/ASSOCIATE /HWND=1", "unreadable at /HWND=1"},
        // One log.
        {L"/ASSOCIATE /LOG:a.log /LOG:b.log", "unreadable at /LOG:b.log log a.log"},
    };
    ReadTable(std::begin(rows), std::end(rows));
}

} // namespace
