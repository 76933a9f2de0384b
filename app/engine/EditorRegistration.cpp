#include "EditorRegistration.h"

#include "FileAssociation.h"
#include "MachineClasses.h"
#include "RegistryFunctions.h"

namespace {

// Below MachineSoftware.
const wchar_t registeredApplications[] = L"RegisteredApplications";
const wchar_t vendorKey[] = L"Glyphix4";
const wchar_t capabilities[] = L"Glyphix4\\Capabilities";
const wchar_t fileAssociations[] = L"Glyphix4\\Capabilities\\FileAssociations";

const wchar_t* const applicationValues[] = {L"ApplicationName", L"ApplicationDescription", L"ApplicationIcon"};
const wchar_t applicationName[] = L"Glyphix";

enum class Held { missing, ours, others, unreadable };

// What a value holds: ours when it names exactly what the utility writes
// there (in any letter case for a key's path, which the registry reads so).
Held ReadHeld(const wchar_t* subKey, const wchar_t* valueName, const wchar_t* ours, bool ignoreCase)
{
    wchar_t text[MAX_PATH + 1] = {};
    if (ReadRegString(MachineSoftware(), subKey, valueName, text, MAX_PATH, nullptr))
        return CompareStringOrdinal(text, -1, ours, -1, ignoreCase) == CSTR_EQUAL ? Held::ours : Held::others;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? Held::missing : error == ERROR_MORE_DATA ? Held::others : Held::unreadable;
}

Held ReadNamer()
{
    return ReadHeld(registeredApplications, registeredApplicationName, capabilitiesKey, TRUE);
}

Held ReadEntry(const ZFileType& type)
{
    return ReadHeld(fileAssociations, type.extension, type.progId, FALSE);
}

bool Gone(int deleted)
{
    return deleted || GetLastError() == ERROR_FILE_NOT_FOUND;
}

// A key that holds anything (another program's entries) stays.
bool DeleteIfEmpty(const wchar_t* subKey)
{
    return DeleteRegKeyIfOnly(MachineSoftware(), subKey, unfinishedValueName) ||
           GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_DIR_NOT_EMPTY;
}

// Removes the key when nothing but that value (which it may lack) is left
// in it, or else the value.
bool DeleteKeyOrValue(const wchar_t* subKey, const wchar_t* valueName)
{
    if (DeleteRegKeyIfOnly(MachineSoftware(), subKey, valueName) || GetLastError() == ERROR_FILE_NOT_FOUND)
        return true;
    return GetLastError() == ERROR_DIR_NOT_EMPTY && Gone(DeleteRegValue(MachineSoftware(), subKey, valueName));
}

bool IsMissing(const wchar_t* subKey)
{
    HKEY key = nullptr;
    const LSTATUS error = RegOpenKeyExW(MachineSoftware(), subKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key);
    if (key)
        RegCloseKey(key);
    return error == ERROR_FILE_NOT_FOUND;
}

// Like a type, the registration carries the mark from its first change of a
// run to its last, in Software\Glyphix4, which goes with it when the
// utility's keys were all it held.
class Change {
public:
    bool Mark()
    {
        marked = marked || WriteRegString(MachineSoftware(), vendorKey, unfinishedValueName, L"registration");
        return marked;
    }
    bool Finish() const { return !marked || DeleteKeyOrValue(vendorKey, unfinishedValueName); }

private:
    bool marked = false;
};

// Takes the value under RegisteredApplications first, so that it never names
// a key that is not whole, then the entries, then the rest, leaving what
// other programs put there. Each key goes once nothing else is in it.
bool Unregister(Held namer, const Held (&entries)[managedTypeCount])
{
    // A run cut short as it made Software\\Glyphix4 for its mark may have
    // left it empty.
    if (namer == Held::missing && IsMissing(capabilities) &&
        ReadHeld(vendorKey, unfinishedValueName, L"", FALSE) == Held::missing)
        return DeleteIfEmpty(vendorKey);
    Change change;
    if (!change.Mark() ||
        (namer == Held::ours &&
         !Gone(DeleteRegValue(MachineSoftware(), registeredApplications, registeredApplicationName))))
        return false;
    for (size_t i = 0; i < managedTypeCount; ++i) {
        if (entries[i] == Held::ours &&
            !Gone(DeleteRegValue(MachineSoftware(), fileAssociations, managedFileTypes[i].extension)))
            return false;
    }
    if (!DeleteIfEmpty(fileAssociations))
        return false;
    for (const wchar_t* value : applicationValues) {
        if (!Gone(DeleteRegValue(MachineSoftware(), capabilities, value)))
            return false;
    }
    return DeleteIfEmpty(capabilities) && change.Finish();
}

} // namespace

ZListedTypes AssociatedTypes()
{
    ZListedTypes associated{};
    for (size_t i = 0; i < managedTypeCount; ++i) {
        const ZFileType& type = managedFileTypes[i];
        associated[i] = IsFileAssociated(type.extension, type.progId) &&
                        ReadClassesRootValue(type.extension, unfinishedValueName).IsEmpty();
    }
    return associated;
}

ZRegistrationState ReadRegistration()
{
    ZRegistrationState state;
    state.othersName = ReadNamer() == Held::others;
    state.unfinished = ReadHeld(vendorKey, unfinishedValueName, L"", FALSE) != Held::missing;
    for (size_t i = 0; i < managedTypeCount; ++i)
        state.listed[i] = !state.othersName && ReadEntry(managedFileTypes[i]) == Held::ours;
    return state;
}

bool UpdateRegistration(const ZListedTypes& listed, const wchar_t* description, ZRegistrationUpdate update)
{
    const bool mayRegister = update == ZRegistrationUpdate::write;
    const Held namer = ReadNamer();
    if (namer == Held::others)
        return true;
    if (namer == Held::unreadable)
        return false;
    Held entries[managedTypeCount];
    bool keep = false;
    for (size_t i = 0; i < managedTypeCount; ++i) {
        entries[i] = ReadEntry(managedFileTypes[i]);
        if (entries[i] == Held::unreadable)
            return false;
        keep = keep || (listed[i] && (mayRegister || entries[i] == Held::ours));
    }
    if (!keep && update != ZRegistrationUpdate::unlist)
        return Unregister(namer, entries);

    // Entries go before their types' ProgIDs, and come after them; the
    // value under RegisteredApplications comes last, once the key is whole.
    Change change;
    for (size_t i = 0; i < managedTypeCount; ++i) {
        if (entries[i] == Held::ours && !listed[i] &&
            (!change.Mark() || !Gone(DeleteRegValue(MachineSoftware(), fileAssociations,
                                                    managedFileTypes[i].extension))))
            return false;
    }
    if (mayRegister) {
        const ZString icon = EditorPath() + L",0";
        const wchar_t* const texts[] = {applicationName, description, icon.c_str()};
        if (!change.Mark())
            return false;
        for (size_t i = 0; i < std::size(texts); ++i) {
            if (!WriteRegString(MachineSoftware(), capabilities, applicationValues[i], texts[i]))
                return false;
        }
        for (size_t i = 0; i < managedTypeCount; ++i) {
            const ZFileType& type = managedFileTypes[i];
            if (listed[i] && entries[i] == Held::missing &&
                !WriteRegString(MachineSoftware(), fileAssociations, type.extension, type.progId))
                return false;
        }
        if (namer == Held::missing &&
            !WriteRegString(MachineSoftware(), registeredApplications, registeredApplicationName, capabilitiesKey))
            return false;
    }
    return change.Finish();
}

ZString RegistrationText(const ZRegistrationState& state)
{
    if (state.othersName)
        return ZString(L"another program's");
    ZString text;
    for (size_t i = 0; i < managedTypeCount; ++i) {
        if (state.listed[i]) {
            if (!text.IsEmpty())
                text += L' ';
            text += managedFileTypes[i].extension;
        }
    }
    if (text.IsEmpty())
        text = L"none";
    if (state.unfinished)
        text += L" (unfinished)";
    return text;
}
