#include "ZMainDlg.h"

#include "DefaultAppsPage.h"
#include "request/AssociationRequest.h"
#include "engine/FileAssociation.h"
#include "engine/FileTypes.h"
#include "engine/UserChoice.h"
#include "ProcessState.h"
#include "ZApplication.h"
#include "resource.h"

namespace {

// The types that the request associated and that the user's own choice
// opens in another program all the same, as ".ico、.cur"; empty when none.
ZString TypesOfOtherChoices(const ZAssociationRequest& request)
{
    ZString types;
    for (size_t i = 0; i < managedTypeCount; ++i) {
        const ZFileType& type = managedFileTypes[i];
        if (request.changes[i] != ZTypeChange::associate || !IsFileAssociated(type.extension, type.progId) ||
            OwnChoiceProgId(type).IsEmpty())
            continue;
        if (!types.IsEmpty())
            types += L"\u3001";
        types += type.extension;
    }
    return types;
}

} // namespace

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
        MessageBoxW(handleRef, ZString(IDS_EDITOR_NOT_SAFE).c_str(), GetApplication()->GetAppName().c_str(),
                    MB_OK | MB_ICONWARNING);
    // The boxes show the machine's classes, and those are done. Where the
    // user's own choice still opens a type elsewhere, only the user can
    // change it, where Windows lets them choose.
    const ZString otherChoices = TypesOfOtherChoices(request);
    if (!otherChoices.IsEmpty()) {
        const ZString text = ZString().Format(ZString(IDS_OWN_CHOICE_WINS).c_str(), otherChoices.c_str());
        if (MessageBoxW(handleRef, text.c_str(), GetApplication()->GetAppName().c_str(),
                        MB_YESNO | MB_ICONINFORMATION) == IDYES)
            OpenDefaultAppsPage();
    }
    ZDialog::OnOK();
}
