#include "StatusReport.h"

#include "engine/EditorRegistration.h"
#include "engine/FileAssociation.h"
#include "engine/FileTypes.h"
#include "engine/UserChoice.h"
#include "ZString.h"

void LogStatus(ZRunLog& log)
{
    const ZRegistrationState registration = ReadRegistration();
    for (size_t i = 0; i < managedTypeCount; ++i) {
        const ZFileType& type = managedFileTypes[i];
        const ZString names = ReadClassesRootValue(type.extension, nullptr);
        const ZString own = OwnChoiceProgId(type);
        // What the machine's classes name: the editor's ProgID, another, or
        // nothing; and whether a change of the utility's was cut short.
        const char* what = names == type.progId ? " (the editor)" : "";
        if (!ReadClassesRootValue(type.extension, unfinishedValueName).IsEmpty())
            what = " (unfinished)";
        log.Line("%ls: the machine's classes name %ls%hs, %hs, this account's choice names %ls", type.extension,
                 names.IsEmpty() ? L"nothing" : names.c_str(), what,
                 registration.listed[i] ? "registered" : "not registered", own.IsEmpty() ? L"nothing" : own.c_str());
    }
    log.Line("registration: %ls", RegistrationText(registration).c_str());
}
