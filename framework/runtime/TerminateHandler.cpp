// What ends the program when an exception is not caught. The run-time's own
// handler names the exception's type, and for that links a demangler and a
// printf of its own, almost a quarter of the program's size. The framework throws
// only its misuse signal, the integer 0, so a fixed message says as much.
// Linked into every program as an object of its own (see zal_entry), so
// that it takes the run-time's place.
#include <windows.h>

#include <stdlib.h>

namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    static const char message[] = "terminate called after an uncaught exception\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, sizeof(message) - 1, &written, nullptr);
    abort();
}

} // namespace __gnu_cxx
