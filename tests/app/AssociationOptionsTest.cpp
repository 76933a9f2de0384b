// The options of a run without the dialog, read from command lines.
#include <gtest/gtest.h>

#include <string>

#include "AssociationOptions.h"
#include "TestPrinters.h"
#include "ZCommandLine.h"

namespace {

// The request as one letter per managed type: A associate, R release, - none;
// "unreadable" or "none" for the other outcomes.
std::string Read(const wchar_t* commandLine)
{
    ZAssociationRequest request;
    request.changes.fill(ZTypeChange::associate); // must be left alone unless read
    switch (RequestFromOptions(ZCommandLine(commandLine), request)) {
    case ZOptionsRequest::none:
        return request.changes ==
                       decltype(request.changes){ZTypeChange::associate, ZTypeChange::associate, ZTypeChange::associate}
                   ? "none"
                   : "none, but the request was changed";
    case ZOptionsRequest::unreadable:
        return "unreadable";
    case ZOptionsRequest::read:
        break;
    }
    std::string letters;
    for (const ZTypeChange change : request.changes)
        letters += change == ZTypeChange::associate ? 'A' : change == ZTypeChange::release ? 'R' : '-';
    return letters;
}

TEST(AssociationOptionsTest, CommandLines)
{
    struct Row {
        const wchar_t* commandLine;
        const char* read;
    } rows[] = {
        {L"", "none"},
        {L"/HWND:123", "none"},
        {L"ASSOCIATE", "none"}, // an argument, not an option
        {L"\"/ASSOCIATE\"", "none"},
        {L"/ASSOCIATED", "none"},
        {L"/ASSOCIATE-ico", "none"},
        {L"/RELEASES:ico", "none"},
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
        {L"/HWND:1 /RELEASE:vtl /HWND:2 file.ico", "--R"},
        {L"/ASSOCIATE:", "unreadable"},
        {L"/RELEASE:ico,", "unreadable"},
        {L"/ASSOCIATE:,ico", "unreadable"},
        {L"/ASSOCIATE:ico,,cur", "unreadable"},
        {L"/ASSOCIATE:.", "unreadable"},
        {L"/ASSOCIATE:..ico", "unreadable"},
        {L"/ASSOCIATE:ico.", "unreadable"},
        {L"/ASSOCIATE:bmp", "unreadable"},
        {L"/ASSOCIATE:ic", "unreadable"},
        {L"/ASSOCIATE:icon", "unreadable"},
        {L"/ASSOCIATE:*.ico", "unreadable"},
        {L"/ASSOCIATE:.ico;.cur", "unreadable"},
        {L"/ASSOCIATE:\"ico\"", "unreadable"},
        {L"/ASSOCIATE:ico, cur", "unreadable"},
        {L"/ASSOCIATE:\u0131co", "unreadable"}, // dotless i: only A to Z fold
        {L"/ASSOCIATE:ico /RELEASE:ICO", "unreadable"},
        {L"/ASSOCIATE /RELEASE:vtl", "unreadable"},
        {L"/RELEASE /ASSOCIATE", "unreadable"},
        {L"/RELEASE:cur /ASSOCIATE:bogus", "unreadable"},
        {L"/ASSOCIATE:bogus /HWND:1", "unreadable"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.read, Read(row.commandLine)) << Utf8(row.commandLine);
}

} // namespace
