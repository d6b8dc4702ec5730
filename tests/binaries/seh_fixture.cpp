// A library that registers an exception frame: its one function catches
// whatever the function it is given throws. Linked without a load
// configuration, the linker marks it NO_SEH, which the binary check must
// refuse.
extern "C" __declspec(dllexport) int Guarded(void (*call)())
{
    try {
        call();
    } catch (...) {
        return 1;
    }
    return 0;
}
