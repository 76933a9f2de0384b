#include "ZMainDlg.h"

#include "request/AssociationRequest.h"
#include "engine/FileAssociation.h"
#include "engine/FileTypes.h"
#include "resource.h"

bool ZMainDlg::OnInitDialog()
{
    for (const ZFileType& type : managedFileTypes) {
        const bool associated = IsFileAssociated(type.extension, type.progId);
        CheckDlgButton(handleRef, type.checkBoxId, associated ? BST_CHECKED : BST_UNCHECKED);
    }
    // Without a reference the dialog centres over its owner, the window
    // named on the command line, or else on the screen.
    CenterWindow(nullptr);
    return true;
}

void ZMainDlg::OnOK()
{
    ZAssociationRequest request;
    for (size_t i = 0; i < managedTypeCount; ++i) {
        const bool checked = IsDlgButtonChecked(handleRef, managedFileTypes[i].checkBoxId) == BST_CHECKED;
        request.changes[i] = checked ? ZTypeChange::associate : ZTypeChange::release;
    }
    // A type that could not be changed shows as it is when the dialog opens
    // next. Only an editor that other users could replace is said at once:
    // the user asked for associations that were refused, and the fix is
    // where the editor is installed.
    log.Line("the dialog: OK");
    bool editorNotSafe = false;
    ApplyAssociationRequest(request, log, &editorNotSafe);
    if (editorNotSafe)
        MessageBoxW(handleRef, ZString(IDS_EDITOR_NOT_SAFE).c_str(), ZString(IDS_APP_NAME).c_str(),
                    MB_OK | MB_ICONWARNING);
    ZDialog::OnOK();
}
