#pragma once

#include "window/ZDialog.h"

// The association dialog: one check box per managed file type. It opens
// showing which types name the editor's ProgID; OK associates every checked
// type and releases every unchecked one, then tells the shell once.
class ZMainDlg : public ZDialog {
public:
    ZMainDlg(HWND parent, int templateId) : ZDialog(parent, templateId) {}

    // Sets the boxes from the registry and centres the dialog over its owner.
    bool OnInitDialog() override;
    // Applies all three boxes, whether changed or not, then ends the dialog with IDOK.
    void OnOK() override;
};
