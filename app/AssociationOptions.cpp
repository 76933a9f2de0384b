#include "AssociationOptions.h"

#include <wchar.h>

#include "AsciiCase.h"
#include "ZCommandLine.h"

namespace {

struct ChangeOption {
    const wchar_t* word;
    ZTypeChange change;
};

const ChangeOption changeOptions[] = {
    {L"ASSOCIATE", ZTypeChange::associate},
    {L"RELEASE", ZTypeChange::release},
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

} // namespace

ZOptionsRequest RequestFromOptions(const ZCommandLine& commandLine, ZAssociationRequest& request)
{
    ZAssociationRequest read;
    bool named = false;
    for (int i = 0; i < commandLine.GetOptionCount(); ++i) {
        const ZString option = commandLine.GetOption(i);
        for (const ChangeOption& changeOption : changeOptions) {
            if (!StartsWithIgnoringAsciiCase(option.c_str(), changeOption.word))
                continue;
            const wchar_t* rest = option.c_str() + wcslen(changeOption.word);
            bool readable = true;
            if (*rest == L'\0') {
                for (size_t index = 0; index < managedTypeCount; ++index)
                    readable = Add(read, index, changeOption.change) && readable;
            } else if (*rest == L':') {
                readable = AddList(read, rest + 1, changeOption.change);
            } else {
                continue; // another word that begins alike
            }
            if (!readable)
                return ZOptionsRequest::unreadable;
            named = true;
        }
    }
    if (!named)
        return ZOptionsRequest::none;
    request = read;
    return ZOptionsRequest::read;
}
