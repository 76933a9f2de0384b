#include "RunOptions.h"

#include <shellapi.h>
#include <string.h>
#include <wchar.h>

#include <iterator>

#include "AsciiCase.h"

namespace {

// What an option does.
enum class OptionRole : unsigned char {
    // Associates or releases types: alone, every managed one, or ":<types>".
    associate,
    release,
    log,    // ":<file>", once
    status, // alone, beside no request
    usage   // alone, behind one prefix or more
};

struct Option {
    const wchar_t* name; // in upper case, at most longestName letters
    OptionRole role;
};

// The options of a run without the dialog. A word close to one of these
// names that is not the option makes the command line unreadable, so a row
// added here is guarded against slips as these are. (alignas: no padding
// for speed.)
alignas(Option) const Option options[] = {
    {L"ASSOCIATE", OptionRole::associate},
    {L"RELEASE", OptionRole::release},
    {L"LOG", OptionRole::log},
    {L"STATUS", OptionRole::status},
    {L"HELP", OptionRole::usage},
    {L"?", OptionRole::usage},
};

constexpr size_t longestName = 15;

// The place of the managed type that item names, ".ico" or "ico" in any case;
// managedTypeCount for none.
size_t TypeNamed(const wchar_t* item, size_t length)
{
    if (length > 0 && item[0] == L'.') {
        ++item;
        --length;
    }
    for (size_t i = 0; i < managedTypeCount; ++i) {
        const wchar_t* extension = managedFileTypes[i].extension + 1;
        if (wcslen(extension) == length && StartsWithIgnoringAsciiCase(item, extension))
            return i;
    }
    return managedTypeCount;
}

// Adds change for the type at index; false when the request has the other change for it.
bool Add(ZAssociationRequest& request, size_t index, ZTypeChange change)
{
    if (request.changes[index] != ZTypeChange::none && request.changes[index] != change)
        return false;
    request.changes[index] = change;
    return true;
}

// Adds change for each type of list, "ico,.CUR"; false for an empty list or
// item, a type that is not managed, or one with the other change.
bool AddList(ZAssociationRequest& request, const wchar_t* list, ZTypeChange change)
{
    for (;;) {
        const wchar_t* comma = wcschr(list, L',');
        const size_t length = comma ? static_cast<size_t>(comma - list) : wcslen(list);
        const size_t index = TypeNamed(list, length);
        if (index == managedTypeCount || !Add(request, index, change))
            return false;
        if (!comma)
            return true;
        list = comma + 1;
    }
}

bool IsPrefix(wchar_t character)
{
    return character == L'/' || character == L'-';
}

// True when at most allowed slips (a character dropped, put in or
// changed, two neighbours swapped) make text of name.
bool IsWithinSlips(const wchar_t* text, const wchar_t* name, size_t allowed)
{
    // Alike beginnings take no slip.
    while (*text && *text == *name) {
        ++text;
        ++name;
    }
    if (!*text || !*name)
        return wcslen(text) + wcslen(name) <= allowed;
    if (!allowed--)
        return false;
    return IsWithinSlips(text + 1, name + 1, allowed) || IsWithinSlips(text + 1, name, allowed) ||
           IsWithinSlips(text, name + 1, allowed) ||
           (text[1] == name[0] && text[0] == name[1] && IsWithinSlips(text + 2, name + 2, allowed));
}

// True when word holds a control character or a quote. No file name, path
// or window handle holds one: the command line was not written as it was
// meant (a quote escaped by the backslash before it, as in "C:\Logs\").
bool IsGarbled(const wchar_t* word)
{
    for (; *word; ++word) {
        if (*word < L' ' || (*word >= L'\x7F' && *word < L'\xA0') || *word == L'"')
            return true;
    }
    return false;
}

// True when word, which is none of the options as it is written, is close
// to one (the rule is stated in full in RunOptions.h).
bool IsNearMiss(const wchar_t* word)
{
    // The word compared loosely, as far as its name: behind its prefixes,
    // up to a colon or an equals sign.
    wchar_t name[longestName + 4];
    size_t length = 0;
    size_t prefixes = 0;
    for (; *word; ++word) {
        const wchar_t character = LooseUpper(*word);
        if (!character)
            continue;
        if (character == L':' || character == L'=')
            break;
        if (length == 0 && IsPrefix(character))
            ++prefixes;
        else if (length < longestName + 3)
            name[length++] = character;
    }
    name[length] = L'\0';
    for (const Option& option : options) {
        const size_t optionLength = wcslen(option.name);
        // One slip for every four letters or so: none for "?", one for LOG,
        // HELP and STATUS, two for RELEASE and ASSOCIATE. Two slips in a
        // short name would take in other programs' options (two from LOG:
        // /L, /LS, /OK, /GO), while a word two slips from a name of seven
        // letters is a slip of it and nothing else.
        const size_t allowed = (optionLength + 1) / 4;
        const size_t common = length < optionLength ? length : optionLength;
        const bool begins = memcmp(name, option.name, common * sizeof(wchar_t)) == 0;
        if (prefixes == 0) {
            // The option without its prefix.
            if (begins && length == optionLength)
                return true;
            continue;
        }
        if ((begins && (length >= optionLength || length >= 3)) ||
            IsWithinSlips(name, option.name, allowed))
            return true;
    }
    return false;
}

// What one word of the command line is.
enum class WordRead {
    option,     // one of the options that change no type: "LOG:", "HWND:"
    change,     // "ASSOCIATE" or "RELEASE", read into the request
    status,     // "STATUS"
    usage,      // "?" or "HELP"
    unreadable, // one of the options, named wrongly
    other       // none of them
};

WordRead ReadOption(const Option& option, const wchar_t* rest, ZAssociationRequest& request, const wchar_t*& logPath)
{
    const ZTypeChange change = option.role == OptionRole::associate ? ZTypeChange::associate : ZTypeChange::release;
    switch (option.role) {
    case OptionRole::associate:
    case OptionRole::release:
        if (*rest == L'\0') {
            bool readable = true;
            for (size_t index = 0; index < managedTypeCount; ++index)
                readable = Add(request, index, change) && readable;
            return readable ? WordRead::change : WordRead::unreadable;
        }
        return AddList(request, rest + 1, change) ? WordRead::change : WordRead::unreadable;
    case OptionRole::log:
        if (*rest != L':' || !rest[1] || logPath)
            return WordRead::unreadable;
        logPath = rest + 1;
        return WordRead::option;
    case OptionRole::status:
        return *rest == L'\0' ? WordRead::status : WordRead::unreadable;
    case OptionRole::usage:
        break;
    }
    return *rest == L'\0' ? WordRead::usage : WordRead::unreadable;
}

WordRead ReadWord(const wchar_t* word, ZAssociationRequest& request, const wchar_t*& logPath)
{
    if (IsGarbled(word))
        return WordRead::unreadable;
    const wchar_t* name = word;
    while (IsPrefix(*name))
        ++name;
    const bool prefixed = name - word == 1;
    if (prefixed && StartsWithIgnoringAsciiCase(name, L"HWND:"))
        return WordRead::option; // the dialog's own, which a run without it ignores
    for (const Option& option : options) {
        const size_t length = wcslen(option.name);
        const wchar_t* rest = name + length;
        if (name == word || !StartsWithIgnoringAsciiCase(name, option.name) || (*rest && *rest != L':'))
            continue;
        // The usage is written wherever it is asked, as many programs read "--help".
        if (prefixed || option.role == OptionRole::usage)
            return ReadOption(option, rest, request, logPath);
    }
    return IsNearMiss(word) ? WordRead::unreadable : WordRead::other;
}

} // namespace

const wchar_t* OptionName(size_t index)
{
    return index < std::size(options) ? options[index].name : nullptr;
}

ZRunOptions::ZRunOptions(const wchar_t* commandLine)
{
    const wchar_t* notAnOption = nullptr; // the first word that is none of the options
    const wchar_t* status = nullptr;      // the word that asks for the status
    bool named = false;
    bool usage = false;
    int count = 0;
    words = CommandLineToArgvW(commandLine, &count);
    // Without the memory to split it, the command line cannot be read: what
    // it asked is not known, so nothing is done and nothing is shown.
    if (!words) {
        kind = ZRunKind::unreadable;
        return;
    }
    // The first word is the program's name.
    for (int i = 1; i < count; ++i) {
        switch (ReadWord(words[i], request, logPath)) {
        case WordRead::option:
            break;
        case WordRead::change:
            named = true;
            break;
        case WordRead::status:
            status = status ? status : words[i];
            break;
        case WordRead::usage:
            usage = true;
            break;
        case WordRead::unreadable:
            fault = fault ? fault : words[i];
            break;
        case WordRead::other:
            notAnOption = notAnOption ? notAnOption : words[i];
            break;
        }
    }
    // Beside a request or the status, every word must be one of the
    // options; the status, which changes nothing, stands beside no request.
    if ((named || status) && !fault)
        fault = named && status ? status : notAnOption;
    kind = usage    ? ZRunKind::usage
           : fault  ? ZRunKind::unreadable
           : status ? ZRunKind::status
           : named  ? ZRunKind::request
                    : ZRunKind::dialog;
}

ZRunOptions::~ZRunOptions()
{
    if (words)
        LocalFree(words);
}
