# Facts the module, the bench, the tests and the scripts share, each written here once; also read
# by cmake -P scripts (include this file). kzo_facts.h and kzo_facts.sh are generated from it.

# The SimConnect assembly the module's manifest depends on (the substitute is installed under it).
set(KZO_SIMCONNECT_TYPE win32)
set(KZO_SIMCONNECT_NAME Microsoft.FlightSimulator.SimConnect)
set(KZO_SIMCONNECT_VERSION 10.0.61259.0)
set(KZO_SIMCONNECT_ARCH x86)
set(KZO_SIMCONNECT_TOKEN 67c7c14424d61b5b)

string(TOLOWER "${KZO_SIMCONNECT_NAME}" KZO_SIMCONNECT_NAME_LOWER)
string(REPLACE "." ";" kzo_simconnect_parts "${KZO_SIMCONNECT_VERSION}")
list(GET kzo_simconnect_parts 0 KZO_SIMCONNECT_VERSION_MAJOR)
list(GET kzo_simconnect_parts 1 KZO_SIMCONNECT_VERSION_MINOR)
list(GET kzo_simconnect_parts 2 KZO_SIMCONNECT_VERSION_BUILD)
list(GET kzo_simconnect_parts 3 KZO_SIMCONNECT_VERSION_REVISION)
# The one line every manifest naming the assembly carries.
set(KZO_SIMCONNECT_IDENTITY "<assemblyIdentity type=\"${KZO_SIMCONNECT_TYPE}\" name=\"${KZO_SIMCONNECT_NAME}\" version=\"${KZO_SIMCONNECT_VERSION}\" processorArchitecture=\"${KZO_SIMCONNECT_ARCH}\" publicKeyToken=\"${KZO_SIMCONNECT_TOKEN}\"/>")
