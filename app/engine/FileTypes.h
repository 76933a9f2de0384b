#pragma once

#include <windows.h>

#include <iterator>

#include "resource.h"

// One file type that the utility associates with the icon editor.
struct ZFileType {
    const wchar_t* extension;
    const wchar_t* progId;
    UINT descriptionId; // string resource: the ProgID's display name
    int iconIndex;      // DefaultIcon: fileIsItsOwnIcon, or an icon in the editor's program
    int checkBoxId;     // the type's box in the association dialog
};

// The DefaultIcon marker for "each file is its own icon" ("%1").
constexpr int fileIsItsOwnIcon = 0xFFFF;

// The managed types, in the order in which they are always handled.
inline constexpr ZFileType managedFileTypes[] = {
    {L".ico", L"Glyphix4.Icon", IDS_ICON_DESCRIPTION, fileIsItsOwnIcon, IDC_ICO_BOX},
    {L".cur", L"Glyphix4.Cursor", IDS_CURSOR_DESCRIPTION, fileIsItsOwnIcon, IDC_CUR_BOX},
    {L".vtl", L"Glyphix4.VantleIcon", IDS_VANTLE_ICON_DESCRIPTION, 1, IDC_VTL_BOX},
};

constexpr size_t managedTypeCount = std::size(managedFileTypes);
