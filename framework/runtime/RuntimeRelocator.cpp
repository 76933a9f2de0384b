// The C run-time's start code patches the references that GNU ld leaves to
// data imported from a DLL without a declaration that says so. The programs
// on the framework are linked with --disable-auto-import, which makes such a
// reference an error, so there is never one to patch: this empty relocator
// takes the place of the run-time's, 3 KB with its error reports.
// Linked into each program as an object of its own (see zal_runtime).
extern "C" void _pei386_runtime_relocator()
{
}
