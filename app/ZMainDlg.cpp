#include "ZMainDlg.h"

#include <shlobj.h>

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
    for (const ZFileType& type : managedFileTypes) {
        const ZString description(type.descriptionId);
        const bool associate = IsDlgButtonChecked(handleRef, type.checkBoxId) == BST_CHECKED;
        SetFileAssociation(type.extension, associate, description.c_str(), type.iconIndex, type.progId);
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    ZDialog::OnOK();
}
