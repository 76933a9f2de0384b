#include "Usage.h"

#include <windows.h>

#include "ProductVersion.h"

namespace {

const char usage[] =
    "glyphassoc " GLYPHASSOC_VERSION_TEXT ": the Glyphix editor's file types\r\n"
    "Options (- may stand for /; none: the dialog):\r\n"
    "  /ASSOCIATE[:types]  /RELEASE[:types]  types: ico,cur,vtl\r\n"
    "  /LOG:file           appends a record of the run (UTF-8)\r\n"
    "  /STATUS             says what each type is; changes nothing\r\n"
    "Exit codes: 0 done; 1 a type not changed, the others done;\r\n"
    "2 the command line cannot be read; 3 the utility failed;\r\n"
    "4 no one could see the dialog; 5 it cannot be made.\r\n"
    "2, 4 and 5 change nothing.\r\n";

} // namespace

void PrintUsage()
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), usage, sizeof(usage) - 1, &written, nullptr);
}
