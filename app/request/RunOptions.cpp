#include "RunOptions.h"

#include <shellapi.h>
#include <wchar.h>


#include "AsciiCase.h"

namespace {

struct ChangeOption {
    const wchar_t* word;
    ZTypeChange change;
};

const wchar_t statusWord[] = L"STATUS";

// The options' words; "LOG" and "STATUS" change no type.
const ChangeOption optionWords[] = {
    {L"ASSOCIATE", ZTypeChange::associate},
    {L"RELEASE", ZTypeChange::release},
    {L"LOG", ZTypeChange::none},
    {statusWord, ZTypeChange::none},
};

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

bool IsAsciiLetter(wchar_t character)
{
    return (character >= L'A' && character <= L'Z') || (character >= L'a' && character <= L'z');
}

// True when letters, which are not the option word itself, look like it:
// longer ("ASSOCIATES"), cut short to three letters or more ("ASSOC"), or
// misspelt inside ("ASOCIATE", "RELAESE": the first two letters and the
// last alike, with at most two letters more or fewer).
bool LooksLike(const wchar_t* letters, size_t length, const wchar_t* word)
{
    const size_t wordLength = wcslen(word);
    size_t same = 0; // how many letters they begin with alike
    while (same < length && same < wordLength && AsciiUpper(letters[same]) == word[same])
        ++same;
    if (same == wordLength || (same == length && length >= 3))
        return true;
    return same >= 2 && length + 2 >= wordLength && length <= wordLength + 2 &&
           AsciiUpper(letters[length - 1]) == word[wordLength - 1];
}

// What one word of the command line is.
enum class WordRead {
    option,     // one of the options that change no type: "LOG:", "HWND:"
    change,     // "ASSOCIATE" or "RELEASE", read into the request
    usage,      // "?" or "HELP"
    status,     // "STATUS"
    unreadable, // one of the options, named wrongly
    other       // none of them
};

WordRead ReadWord(const wchar_t* word, ZAssociationRequest& request, const wchar_t*& logPath)
{
    // The option's letters, behind its prefix characters.
    const wchar_t* letters = word;
    while (*letters == L'/' || *letters == L'-')
        ++letters;
    const bool prefixed = letters - word == 1;
    const wchar_t* rest = letters;
    while (IsAsciiLetter(*rest))
        ++rest;
    const size_t length = static_cast<size_t>(rest - letters);

    if (letters != word && ((length == 0 && EqualsIgnoringAsciiCase(rest, L"?")) ||
                            (*rest == L'\0' && EqualsIgnoringAsciiCase(letters, L"HELP"))))
        return WordRead::usage;
    if (prefixed && *rest == L':' && length == 4 && StartsWithIgnoringAsciiCase(letters, L"HWND"))
        return WordRead::option; // the dialog's own, which a run without it ignores
    WordRead read = WordRead::other;
    for (const ChangeOption& option : optionWords) {
        if (length != wcslen(option.word) || !StartsWithIgnoringAsciiCase(letters, option.word)) {
            if (LooksLike(letters, length, option.word))
                read = WordRead::unreadable;
            continue;
        }
        if (!prefixed)
            return WordRead::unreadable;
        if (option.word == statusWord)
            return *rest == L'\0' ? WordRead::status : WordRead::unreadable;
        if (option.change == ZTypeChange::none) {
            if (*rest != L':' || !rest[1] || logPath)
                return WordRead::unreadable;
            logPath = rest + 1;
            return WordRead::option;
        }
        if (*rest == L'\0') {
            bool readable = true;
            for (size_t index = 0; index < managedTypeCount; ++index)
                readable = Add(request, index, option.change) && readable;
            return readable ? WordRead::change : WordRead::unreadable;
        }
        return *rest == L':' && AddList(request, rest + 1, option.change) ? WordRead::change : WordRead::unreadable;
    }
    return read;
}

} // namespace

ZRunOptions::ZRunOptions(const wchar_t* commandLine)
{
    const wchar_t* notAnOption = nullptr; // the first word that is none of the options
    bool named = false;
    bool usage = false;
    const wchar_t* status = nullptr; // the word that asks for the status
    int count = 0;
    words = CommandLineToArgvW(commandLine, &count);
    // The first word is the program's name.
    for (int i = 1; i < count; ++i) {
        switch (ReadWord(words[i], request, logPath)) {
        case WordRead::option:
            break;
        case WordRead::change:
            named = true;
            break;
        case WordRead::usage:
            usage = true;
            break;
        case WordRead::status:
            status = status ? status : words[i];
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
