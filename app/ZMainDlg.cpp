#include "ZMainDlg.h"

#include "AssociationRequest.h"
#include "FileAssociation.h"
#include "FileTypes.h"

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
    // The dialog reports nothing: a type that could not be changed shows as
    // it is when the dialog opens next.
    log.Line("the dialog: OK");
    ApplyAssociationRequest(request, log);
    ZDialog::OnOK();
}
