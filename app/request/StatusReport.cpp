#include "StatusReport.h"

#include "engine/EditorRegistration.h"
#include "engine/FileAssociation.h"
#include "engine/FileTypes.h"
#include "ZString.h"

#include <vector>

namespace {

// The ProgID that this account's own choice (a UserChoice, or the account's
// own classes) names for the extension where it wins over the machine's
// classes; empty when none does. Nothing reads that choice yet.
ZString OwnChoiceOf(const wchar_t* /*extension*/)
{
    return ZString();
}

ZString ProgIdText(const ZString& progId)
{
    return progId.IsEmpty() ? ZString(L"none") : ZString().Format(L"\"%ls\"", progId.c_str());
}

// What the machine's classes name for the type: the editor, another
// ProgID, nothing, or a change of the utility's cut short.
ZString MachineChoiceOf(const ZFileType& type)
{
    if (!ReadClassesRootValue(type.extension, unfinishedValueName).IsEmpty())
        return ZString(L"unfinished");
    const ZString names = ReadClassesRootValue(type.extension, nullptr);
    return names == type.progId ? ZString(L"the editor") : ProgIdText(names);
}

} // namespace

void PrintStatus()
{
    const ZRegistrationState registration = ReadRegistration();
    ZString text(L"type  machine's classes       registered  this account's choice\r\n");
    for (size_t i = 0; i < managedTypeCount; ++i) {
        const ZFileType& type = managedFileTypes[i];
        text += ZString().Format(L"%-5ls %-23ls %-11ls %ls\r\n", type.extension, MachineChoiceOf(type).c_str(),
                                 registration.listed[i] ? L"yes" : L"no", ProgIdText(OwnChoiceOf(type.extension)).c_str());
    }
    text += ZString().Format(L"registration: %ls\r\n", RegistrationText(registration).c_str());
    // UTF-8, as the log: another program's ProgID may be any text.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return;
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, reinterpret_cast<char*>(bytes.data()), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(size - 1), &written, nullptr);
}
