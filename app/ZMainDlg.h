#pragma once

#include "log/RunLog.h"
#include "window/ZDialog.h"

// The association dialog: one check box per managed file type. It opens
// showing which types name the editor's ProgID; OK associates every checked
// type and releases every unchecked one, then tells the shell once.
class ZMainDlg : public ZDialog {
public:
    // log gets the lines of what OK does.
    ZMainDlg(HWND parent, int templateId, ZRunLog& log) : ZDialog(parent, templateId), log(log) {}

    // Sets the boxes from the registry and centres the dialog over its owner.
    bool OnInitDialog() override;
    // Applies all three boxes, whether changed or not, then ends the dialog
    // with IDOK. Where the editor could be replaced by other users, no type
    // is associated, unchecked ones are released, and a message box says so.
    // Where the user's own choice opens an associated type in another
    // program, a message box names those types and offers the page where
    // Windows lets the user choose; nothing more is shown otherwise.
    void OnOK() override;

private:
    ZRunLog& log;
};
