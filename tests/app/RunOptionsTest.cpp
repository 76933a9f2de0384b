// What command lines ask of a run: the dialog, a request without it, the
// usage, or nothing at all because a word cannot be read.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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
        {L"/ASSUME /RELOAD /LOAD /AS /LS /REPLACE", "dialog"},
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

// The near-miss rule, clause by clause: each row is a near miss, or (its
// edge) plainly not the program's, which leaves the dialog to run. Beside a
// request every one of them is a word that cannot be read.
TEST(RunOptionsTest, TheNearMissRuleClauseByClause)
{
    struct Case {
        const wchar_t* word;
        bool nearMiss;
    };
    const Case cases[] = {
        // Compared loosely: case, full-width forms, look-alikes of the
        // prefix, the colon and the letters.
        {L"/aSSOCIATEs", true},
        {L"\uFF0FASSOCIATE", true},
        {L"/\uFF21\uFF33\uFF33\uFF2F\uFF23\uFF29\uFF21\uFF34\uFF25", true},
        {L"/ASSOCIATE\uFF1Aico", true},
        {L"\u2215ASSOCIATE", true},
        {L"\u2044RELEASE", true},
        {L"\u2212RELEASE:cur", true},
        {L"\u2013LOG:x.log", true},
        {L"\u30FCASSOCIATE", true},
        // (A look-alike alone is one slip already: these take more.)
        {L"/r\u0435l\u0435as\u0435", true},
        {L"/A\u017F\u017F\u041ECIATE", true},
        {L"/\u0391\u0405\u0405OCIATE", true},
        {L"/L\u039FGS:x.log", true},
        {L"/H\u0415LPS", true},
        {L"/\u0422\u03A5PE", false},
        {L"/\uFF1F", true},
        // Left out: what shows nothing, and typographic quotes.
        {L"/ASSO\u200BCIATE", true},
        {L"/RE\u00ADLEASE", true},
        {L"\u201C/ASSOCIATE\u201D", true},
        {L"\u201Cpicture.ico\u201D", false},
        // A control character or a quote, anywhere in any word.
        {L"/\x01ASSOCIATE", true},
        {L"/ASSO\nCIATE", true},
        {L"/\\\"RELEASE", true},
        {L"\"/LOG:C:\\Logs\\\" /ASSOCIATE\"", true},
        {L"/HWND:12\x1B", true},
        {L"picture\x7F.ico", true},
        {L"/S\x85", true},
        // The name without its prefix, alone or before ":" or "=".
        {L"ASSOCIATE", true},
        {L"release:cur", true},
        {L"LOG=x.log", true},
        {L"help", true},
        {L"ASSOCIATES", false},
        {L"LOGO", false},
        {L"log.txt", false},
        {L"\"release notes.txt\"", false},
        // One slip: a letter dropped, put in, changed, or two swapped, at
        // the start, inside, at the end.
        {L"/SSOCIATE", true},
        {L"/ASOCIATE", true},
        {L"/ASSOCIAT", true},
        {L"/OG", true},
        {L"/LG", true},
        {L"/XASSOCIATE", true},
        {L"/BLOG", true},
        {L"/RELEXASE", true},
        {L"/XSSOCIATE", true},
        {L"/ASSOCIATX:ico", true},
        {L"/LOC:x.log", true},
        {L"/DOG", true},
        {L"/SASOCIATE", true},
        {L"/ASSOCIAET", true},
        {L"/OLG", true},
        {L"/HLEP", true},
        {L"/HELO", true},
        // Two in a name of seven letters or more; none for "?".
        {L"/ASOCIATX", true},
        {L"/RLEASEE", true},
        {L"/ASOCAITX", false},
        {L"/DOGS", false},
        {L"/LAND", false},
        {L"/HEAL", false},
        {L"/Q", false},
        {L"/?X", true},
        // Begins with the name, or is its first three letters or more.
        {L"/LOGFILE:x.log", true},
        {L"/ASSOCIATED", true},
        {L"/HELPME", true},
        {L"-RELEASE.cur", true},
        {L"/ASS", true},
        {L"/REL", true},
        {L"/HEL", true},
        {L"/AS", false},
        {L"/RE", false},
        // Prefixes: two, or both kinds.
        {L"--RELEASE", true},
        {L"//LOG:x.log", true},
        {L"-/ASSOCIATE", true},
        {L"--", false},
        // The dialog's own option is left to it, slips and all.
        {L"/HWDN:123", false},
        {L"-hwnd", false},
        {L"/HWND=1", false},
        // Other programs' words and file names.
        {L"/S", false},
        {L"/quiet", false},
        {L"/norestart", false},
        {L"/VERYSILENT", false},
        {L"/SUPPRESSMSGBOXES", false},
        {L"/SP-", false},
        {L"/D=C:\\Glyphix", false},
        {L"/l*v", false},
        {L"/NOLOG", false},
        {L"/LANG=en", false},
        {L"/LOADINF=setup.inf", false},
        {L"/REGSERVER", false},
        {L"/RESTART", false},
        {L"/REPAIR", false},
        {L"/uninstall", false},
        {L"/ALLUSERS", false},
        {L"/TYPE=full", false},
        {L"/ASSERT", false},
        {L"\"C:\\My Icons\\logo.ico\"", false},
        {L"logo.ico", false},
    };
    for (const Case& c : cases) {
        const std::wstring word = c.word;
        // As CommandLineToArgvW gives it.
        std::wstring unquoted;
        for (size_t i = 0; i < word.size(); ++i) {
            if (word[i] == L'\\' && i + 1 < word.size() && word[i + 1] == L'"')
                unquoted += word[++i];
            else if (word[i] != L'"')
                unquoted += word[i];
        }
        const std::string fault = "unreadable at " + Utf8(unquoted);
        EXPECT_EQ(c.nearMiss ? fault : std::string("dialog"), Read(word)) << Utf8(unquoted);
        EXPECT_EQ(fault, Read(L"/ASSOCIATE:vtl " + word)) << Utf8(unquoted);
        EXPECT_EQ(fault, Read(word + L" /RELEASE")) << Utf8(unquoted);
    }
}

// Every option's name with slips of every kind, made at random places from a
// fixed seed: each word cannot be read, alone and beside a request.
TEST(RunOptionsTest, GeneratedSlipsOfEveryOptionCannotBeRead)
{
    std::mt19937 random(20270104);
    const auto below = [&](size_t count) { return static_cast<size_t>(random() % count); };
    const std::wstring letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._\u00E9\u00D6";
    const std::wstring prefixLookAlikes = L"\uFF0F\u2215\u2044\uFF0D\u2212\u2013\u2014\u2010\u30FC";
    // Letters of other scripts, each after the Latin letter it looks like.
    const std::wstring scriptLookAlikes =
        L"A\u0410A\u0391A\u0430E\u0415E\u0395E\u0435O\u041EO\u039FO\u03BFS\u0405S\u017FC\u0421P\u0420"
        L"H\u041DH\u0397I\u0406I\u0399I\u0131T\u0422T\u03A4G\u0261";
    const std::wstring garbles = L"\x01\x07\x1B\n\r\x7F";
    const auto slip = [&](std::wstring& name) {
        const size_t at = below(name.size());
        switch (below(4)) {
        case 0:
            name.erase(at, 1);
            break;
        case 1:
            name.insert(below(name.size() + 1), 1, letters[below(letters.size())]);
            break;
        case 2: {
            wchar_t other = name[at];
            while (other == name[at])
                other = letters[below(letters.size())];
            name[at] = other;
            break;
        }
        default: {
            const size_t first = below(name.size() - 1);
            if (name[first] != name[first + 1])
                std::swap(name[first], name[first + 1]);
            else
                name.erase(first, 1);
            break;
        }
        }
    };
    for (size_t index = 0; OptionName(index); ++index) {
        const std::wstring option = OptionName(index);
        const bool sign = option.size() < 3; // "?", which takes no slip
        for (int n = 0; n < 60; ++n) {
            std::wstring name = option;
            std::wstring prefix = below(2) ? L"/" : L"-";
            const size_t kind = below(sign ? 2 : 5);
            if (kind == 0) {
                prefix = prefixLookAlikes[below(prefixLookAlikes.size())];
            } else if (kind == 1) {
                // "?" compares as its full-width form.
                if (sign)
                    name = L"\uFF1F";
                else
                    name.insert(below(name.size() + 1), 1, garbles[below(garbles.size())]);
            } else if (kind == 2) {
                std::vector<size_t> places;
                for (size_t i = 0; i < name.size(); ++i) {
                    if (scriptLookAlikes.find(name[i]) != std::wstring::npos)
                        places.push_back(i);
                }
                if (places.empty())
                    continue;
                const size_t at = places[below(places.size())];
                std::vector<wchar_t> lookAlikes;
                for (size_t i = 0; i + 1 < scriptLookAlikes.size(); i += 2) {
                    if (scriptLookAlikes[i] == name[at])
                        lookAlikes.push_back(scriptLookAlikes[i + 1]);
                }
                name[at] = lookAlikes[below(lookAlikes.size())];
            } else {
                slip(name);
                if (kind == 4 && option.size() >= 7)
                    slip(name);
            }
            if (name == option && prefix.size() == 1 && (prefix == L"/" || prefix == L"-"))
                continue;
            // Any case, and the value the option takes, or none.
            for (wchar_t& character : name) {
                if (character >= L'A' && character <= L'Z' && below(2))
                    character = static_cast<wchar_t>(character - L'A' + L'a');
            }
            const wchar_t* values[] = {L"", L":ico,vtl", L":C:\\setup.log", L"=cur"};
            const std::wstring word = prefix + name + values[below(std::size(values))];
            // Quoted, as a control character may be a blank to the split.
            const std::wstring quoted = L"\"" + word + L"\"";
            EXPECT_EQ("unreadable at " + Utf8(word), Read(quoted)) << Utf8(option);
            EXPECT_EQ("unreadable at " + Utf8(word), Read(L"/RELEASE:cur " + quoted)) << Utf8(option);
        }
    }
}

} // namespace
