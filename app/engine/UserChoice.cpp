#include "UserChoice.h"

#include "RegistryFunctions.h"

namespace {

// As the association's own values (FileAssociation.cpp): no ProgID is longer.
constexpr int maxValueChars = 1000;

// A value of the running account's key that keyFormat names for extension.
ZString ReadUserValue(const wchar_t* keyFormat, const wchar_t* extension, const wchar_t* valueName)
{
    // The zeroed tail ends data that fills all maxValueChars.
    wchar_t text[maxValueChars + 1] = {};
    ReadRegString(HKEY_CURRENT_USER, ZString().Format(keyFormat, extension).c_str(), valueName, text, maxValueChars,
                  nullptr);
    return text;
}

} // namespace

ZString OwnChoiceProgId(const ZFileType& type)
{
    // The choice made in "Open with" ("Always use this app") or in Settings
    // comes first. Windows writes it with a hash of its own and resets a
    // UserChoice that another program wrote ("An app default was reset"), so
    // it is read here and never written: the choice is the user's to change.
    ZString progId = ReadUserValue(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\%ls\\UserChoice",
                                   type.extension, L"ProgId");
    // Then the user's own classes, which HKEY_CLASSES_ROOT shows over the
    // machine's.
    if (progId.IsEmpty())
        progId = ReadUserValue(L"Software\\Classes\\%ls", type.extension, nullptr);
    // Key names are not case-sensitive: the editor's ProgID in other letter
    // case opens the same key, and so the editor.
    return CompareStringOrdinal(progId.c_str(), -1, type.progId, -1, TRUE) == CSTR_EQUAL ? ZString() : progId;
}
