#include "AssociationRequest.h"

#include <shlobj.h>

#include "AssociationLock.h"
#include "FileAssociation.h"
#include "ZString.h"

bool ZAssociationRequest::IsEmpty() const
{
    for (const ZTypeChange change : changes) {
        if (change != ZTypeChange::none)
            return false;
    }
    return true;
}

bool ApplyAssociationRequest(const ZAssociationRequest& request)
{
    if (request.IsEmpty())
        return true;
    // What each type holds is read and changed by one run at a time; a run
    // that cannot have its turn changes nothing.
    const ZAssociationLock lock;
    if (!lock.IsHeld())
        return false;
    bool everyTypeDone = true;
    for (size_t i = 0; i < managedTypeCount; ++i) {
        if (request.changes[i] == ZTypeChange::none)
            continue;
        const ZFileType& type = managedFileTypes[i];
        const ZString description(type.descriptionId);
        const bool associate = request.changes[i] == ZTypeChange::associate;
        if (!SetFileAssociation(type.extension, associate, description.c_str(), type.iconIndex, type.progId))
            everyTypeDone = false;
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return everyTypeDone;
}
