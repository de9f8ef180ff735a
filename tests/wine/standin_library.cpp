// An empty library installed as a stand-in side-by-side assembly, to check that the module's
// manifest finds the assembly it names; it offers no SimConnect entry point.
extern "C" {
__declspec(dllexport) int KzoStandInLibrary = 1;
}
