#include "StatusReport.h"

#include "engine/EditorRegistration.h"
#include "engine/FileAssociation.h"
#include "engine/FileTypes.h"
#include "ZString.h"

namespace {

// The ProgID that this account's own choice (a UserChoice, or the account's
// own classes) names for the extension where it wins over the machine's
// classes; empty when none does. Nothing reads that choice yet.
ZString OwnChoiceOf(const wchar_t* /*extension*/)
{
    return ZString();
}

} // namespace

void LogStatus(ZRunLog& log)
{
    const ZRegistrationState registration = ReadRegistration();
    for (size_t i = 0; i < managedTypeCount; ++i) {
        const ZFileType& type = managedFileTypes[i];
        const ZString names = ReadClassesRootValue(type.extension, nullptr);
        const ZString own = OwnChoiceOf(type.extension);
        // What the machine's classes name: the editor, another ProgID,
        // nothing, or a change of the utility's cut short.
        const char* machine = names.IsEmpty() ? "nothing" : names == type.progId ? "the editor" : "";
        if (!ReadClassesRootValue(type.extension, unfinishedValueName).IsEmpty())
            machine = "unfinished";
        const char* quote = *machine ? "" : "\"";
        log.Line("%ls: the machine's classes name %hs%hs%ls%hs, %hs, this account's choice names %ls", type.extension,
                 machine, quote, *machine ? L"" : names.c_str(), quote,
                 registration.listed[i] ? "registered" : "not registered", own.IsEmpty() ? L"nothing" : own.c_str());
    }
    log.Line("registration: %ls", RegistrationText(registration).c_str());
}
