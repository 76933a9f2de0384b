// A C function whose only work when an exception passes is a cleanup: GCC
// gives its frame the C personality routine, which a 32-bit program on the
// framework takes from the framework (see CleanupPersonality.cpp).
static void MarkCleaned(int** cleaned)
{
    **cleaned = 1;
}

__attribute__((noinline)) void CallWithCleanup(void (*call)(void), int* cleaned)
{
    int* mark __attribute__((cleanup(MarkCleaned), unused)) = cleaned;
    call();
}
