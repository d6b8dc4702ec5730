// The type descriptors the compiler writes for thrown and caught types point
// at the virtual table of type_info. The system run-time library exports that
// table only as data, which a direct reference cannot bind to, so each module
// that throws or catches carries its own. Exception matching reads only the
// descriptors' names; nothing calls through this table.
extern "C" const void* const zdTypeInfoTable[1] __asm__("??_7type_info@@6B@") = {nullptr};
