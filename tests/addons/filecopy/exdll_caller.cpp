// A caller of QzZorExDll as the programs outside the suite use it: compiled
// for the callers' compiler environment from the classes' declarations only,
// linked against the import library, with no C++ run-time library of its
// own. Objects live on its stack and on its own heap; entries cross the
// interface by value both ways. The library's allocations can be made to
// fail through its import of HeapAlloc, which the caller redirects. One line
// per failed check, exit code = number of failures.
#include <stddef.h>

#define ZD_FILECOPY_IMPORT
#include "addons/filecopy/file_copy.h"
#include "addons/filecopy/filecopy_exceptions.h"
#include "addons/filecopy/placement_new.h"

extern "C" {
__declspec(dllimport, nothrow) int printf(const char* format, ...);
__declspec(dllimport, nothrow) int fflush(void* stream);
__declspec(dllimport, nothrow) void* malloc(size_t bytes);
__declspec(dllimport, nothrow) void free(void* block);
__declspec(dllimport, nothrow) int strcmp(const char* a, const char* b);
__declspec(dllimport, nothrow, noreturn) void __stdcall ExitProcess(unsigned int code);
__declspec(dllimport, nothrow) void* __stdcall GetProcessHeap();
__declspec(dllimport, nothrow) int __stdcall HeapWalk(void* heap, struct ProcessHeapEntry* entry);
__declspec(dllimport, nothrow) void* __stdcall HeapAlloc(void* heap, unsigned long flags, size_t bytes);
__declspec(dllimport, nothrow) void* __stdcall GetModuleHandleA(const char* name);
__declspec(dllimport, nothrow) int __stdcall VirtualProtect(void* address, size_t size, unsigned long protection,
                                                              unsigned long* previous);
}

// One step of a walk over a heap, as the system lays it out.
struct ProcessHeapEntry {
    void* lpData;
    unsigned long cbData;
    unsigned char cbOverhead;
    unsigned char iRegionIndex;
    unsigned short wFlags;
    struct {
        void* hMem;
        unsigned long dwReserved[3];
    } block;
};

void* operator new(size_t bytes)
{
    return malloc(bytes);
}

void operator delete(void* block) noexcept
{
    free(block);
}

void operator delete(void* block, size_t) noexcept
{
    free(block);
}

namespace {

const char* theCase;
int theFailures;

void Fail(const char* what, const char* expected, const char* actual)
{
    printf("FAIL %s: %s: expected %s, got %s\n", theCase, what, expected, actual);
    ++theFailures;
}

void CheckText(const char* what, const char* actual, const char* expected)
{
    if (expected == nullptr || actual == nullptr) {
        if (expected != actual) {
            Fail(what, expected ? expected : "NULL", actual ? actual : "NULL");
        }
    } else if (strcmp(expected, actual) != 0) {
        Fail(what, expected, actual);
    }
}

void CheckInt(const char* what, int actual, int expected)
{
    if (actual != expected) {
        printf("FAIL %s: %s: expected %d, got %d\n", theCase, what, expected, actual);
        ++theFailures;
    }
}

void CheckTrue(const char* what, bool condition)
{
    if (!condition) {
        Fail(what, "true", "false");
    }
}

CIcExtInfo MakeEntry(const char* name, int size)
{
    CIcExtInfo entry;
    entry.SetExtName(name);
    entry.SetFileSize(size);
    return entry;
}

// Every entry of copy has the given names and sizes, in order.
void CheckEntries(const CIcFileCopy& copy, const char* const* names, const int* sizes, int count)
{
    CheckInt("entry count", copy.GetExtInfoSize(), count);
    for (int i = 0; i < count && i < copy.GetExtInfoSize(); ++i) {
        CIcExtInfo entry = copy.GetExtInfo(i);
        CheckText("entry name", entry.GetExtName(), names[i]);
        CheckInt("entry size", entry.GetFileSize(), sizes[i]);
    }
}

void DefaultObjects()
{
    CIcExtInfo entry;
    CheckText("ext name", entry.GetExtName(), nullptr);
    CheckInt("file size", entry.GetFileSize(), 0);
    CIcFileCopy copy;
    CheckText("file name", copy.GetFileName(), nullptr);
    CheckText("temp name", copy.GetTempName(), nullptr);
    CheckInt("entries", copy.GetExtInfoSize(), 0);
    CheckInt("status", copy.GetStatus(), 0);
}

void SettersCopyTheirText()
{
    char text[] = "bin";
    CIcExtInfo entry;
    entry.SetExtName(text);
    entry.SetFileSize(-7);
    text[0] = 'x';
    CheckText("ext name after the caller's text changed", entry.GetExtName(), "bin");
    CheckTrue("ext name is the library's own", entry.GetExtName() != text);
    CheckInt("file size", entry.GetFileSize(), -7);
    entry.SetExtName("");
    CheckText("empty ext name", entry.GetExtName(), nullptr);

    CIcFileCopy copy;
    copy.SetFileName(text);
    copy.SetTempName("~tmp");
    copy.SetStatus(0xA5);
    text[0] = 'y';
    CheckText("file name", copy.GetFileName(), "xin");
    CheckText("temp name", copy.GetTempName(), "~tmp");
    CheckInt("status", copy.GetStatus(), 0xA5);
    copy.SetTempName(nullptr);
    CheckText("temp name set to NULL", copy.GetTempName(), nullptr);
}

void EntriesPassByValueBothWays()
{
    CIcFileCopy copy;
    CIcExtInfo first = MakeEntry("dat", 100);
    CheckInt("first index", copy.AddExtInfo(first), 0);
    CheckText("the caller's entry keeps its name", first.GetExtName(), "dat");
    CheckInt("second index", copy.AddExtInfo(MakeEntry("idx", 200)), 1);
    first.SetExtName("changed");

    const char* const names[] = {"dat", "idx"};
    const int sizes[] = {100, 200};
    CheckEntries(copy, names, sizes, 2);

    CIcExtInfo a = copy.GetExtInfo(0);
    CIcExtInfo b = copy.GetExtInfo(0);
    CheckTrue("each returned entry owns its name", a.GetExtName() != b.GetExtName());
    a.SetExtName("other");
    CheckText("the stored entry after its copy changed", copy.GetExtInfo(0).GetExtName(), "dat");
}

void ManyEntriesKeepTheirOrder()
{
    static const char* const NAMES[] = {"a", "b", "c", "d", "e", "f", "g"};
    CIcFileCopy copy;
    int sizes[100];
    const char* names[100];
    for (int i = 0; i < 100; ++i) {
        names[i] = NAMES[i % 7];
        sizes[i] = i * 1000;
        CheckInt("index", copy.AddExtInfo(MakeEntry(names[i], sizes[i])), i);
    }
    CheckEntries(copy, names, sizes, 100);
}

void OutOfRangeIndexesThrow()
{
    CIcFileCopy copy;
    copy.SetFileName("file");
    copy.AddExtInfo(MakeEntry("dat", 5));
    const int indexes[] = {-1, 1, -2147483647 - 1};
    for (int index : indexes) {
        bool caught = false;
        try {
            copy.GetExtInfo(index);
        } catch (CInvalidArgException* e) {
            caught = e != nullptr;
        }
        CheckTrue("CInvalidArgException* thrown", caught);
    }
    bool caughtAsBase = false;
    try {
        copy.GetExtInfo(1);
    } catch (CMemoryException*) {
        Fail("exception type", "CInvalidArgException", "CMemoryException");
    } catch (CException*) {
        caughtAsBase = true;
    }
    CheckTrue("caught as CException*", caughtAsBase);

    const char* const names[] = {"dat"};
    const int sizes[] = {5};
    CheckEntries(copy, names, sizes, 1);
    CheckText("file name", copy.GetFileName(), "file");
}

void CopiesAreDeep()
{
    CIcFileCopy* source = new CIcFileCopy;
    source->SetFileName("source");
    source->SetTempName("source.tmp");
    source->SetStatus(3);
    source->AddExtInfo(MakeEntry("one", 1));
    source->AddExtInfo(MakeEntry("two", 2));

    CIcFileCopy* copied = new CIcFileCopy(*source);
    CIcFileCopy assigned;
    assigned.SetFileName("old");
    assigned.AddExtInfo(MakeEntry("old", 9));
    assigned = *source;

    source->SetFileName("changed");
    source->SetTempName(nullptr);
    source->AddExtInfo(MakeEntry("three", 3));
    delete source;

    const char* const names[] = {"one", "two"};
    const int sizes[] = {1, 2};
    CIcFileCopy* targets[] = {copied, &assigned};
    for (CIcFileCopy* target : targets) {
        CheckText("file name", target->GetFileName(), "source");
        CheckText("temp name", target->GetTempName(), "source.tmp");
        CheckInt("status", target->GetStatus(), 3);
        CheckEntries(*target, names, sizes, 2);
    }
    delete copied;

    CIcExtInfo entry = MakeEntry("ext", 4);
    CIcExtInfo entryCopy(entry);
    CIcExtInfo entryAssigned;
    entryAssigned = entry;
    entry.SetExtName("changed");
    entry.SetFileSize(0);
    CheckText("copied entry name", entryCopy.GetExtName(), "ext");
    CheckInt("copied entry size", entryCopy.GetFileSize(), 4);
    CheckText("assigned entry name", entryAssigned.GetExtName(), "ext");
    CheckInt("assigned entry size", entryAssigned.GetFileSize(), 4);
}

void CopyOfADefaultObject()
{
    CIcFileCopy empty;
    CIcFileCopy copied(empty);
    CheckText("file name", copied.GetFileName(), nullptr);
    CheckText("temp name", copied.GetTempName(), nullptr);
    CheckInt("entries", copied.GetExtInfoSize(), 0);
    CheckInt("status", copied.GetStatus(), 0);
    CheckInt("first index of the copy", copied.AddExtInfo(CIcExtInfo()), 0);
    CheckInt("the original stays empty", empty.GetExtInfoSize(), 0);
}

void SelfAssignmentKeepsEverything()
{
    CIcFileCopy copy;
    copy.SetFileName("self");
    copy.SetTempName("self.tmp");
    copy.SetStatus(9);
    copy.AddExtInfo(MakeEntry("x", 1));
    const char* fileName = copy.GetFileName();
    CIcFileCopy& alias = copy;
    copy = alias;
    CheckTrue("file name kept", copy.GetFileName() == fileName);
    CheckText("temp name", copy.GetTempName(), "self.tmp");
    CheckInt("status", copy.GetStatus(), 9);
    const char* const names[] = {"x"};
    const int sizes[] = {1};
    CheckEntries(copy, names, sizes, 1);

    CIcExtInfo entry = MakeEntry("y", 2);
    const char* extName = entry.GetExtName();
    CIcExtInfo& entryAlias = entry;
    entry = entryAlias;
    CheckTrue("ext name kept", entry.GetExtName() == extName);
    CheckInt("file size", entry.GetFileSize(), 2);
}

void ObjectsInTheCallersOwnStorage()
{
    // The caller chooses where the objects live; the library only ever sees
    // their address.
    alignas(CIcFileCopy) unsigned char storage[sizeof(CIcFileCopy)];
    CIcFileCopy* copy = new (storage) CIcFileCopy;
    copy->SetFileName("placed");
    copy->AddExtInfo(MakeEntry("p", 1));
    CheckText("file name", copy->GetFileName(), "placed");
    CheckInt("entries", copy->GetExtInfoSize(), 1);
    copy->~CIcFileCopy();
}

// Blocks in use on the process heap, where the library keeps its names and
// lists (the caller's own heap is the run-time library's).
int BusyBlocks()
{
    constexpr unsigned short BUSY = 0x0004;
    ProcessHeapEntry entry = {};
    int busy = 0;
    while (HeapWalk(GetProcessHeap(), &entry)) {
        if (entry.wFlags & BUSY) {
            ++busy;
        }
    }
    return busy;
}

// The library's allocations, failing while theHeapFails is set.
bool theHeapFails;
void* (__stdcall* theHeapAlloc)(void*, unsigned long, size_t);

void* __stdcall FailingHeapAlloc(void* heap, unsigned long flags, size_t bytes)
{
    return theHeapFails ? nullptr : theHeapAlloc(heap, flags, bytes);
}

unsigned long Read32(const unsigned char* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<unsigned long>(at[3]) << 24);
}

// Points the library's import of HeapAlloc at FailingHeapAlloc: finds the
// slot in its import table by name and rewrites it, once.
bool RedirectLibraryHeapAlloc()
{
    if (theHeapAlloc != nullptr) {
        return true;
    }
    unsigned char* base = static_cast<unsigned char*>(GetModuleHandleA("QzZorExDll.dll"));
    if (base == nullptr) {
        return false;
    }
    const unsigned char* optional = base + Read32(base + 0x3C) + 4 + 20;
    const bool wide = optional[0] == 0x0B && optional[1] == 0x02;
    const unsigned long imports = Read32(optional + (wide ? 112 : 96) + 8);
    for (const unsigned char* entry = base + imports; Read32(entry + 12) != 0; entry += 20) {
        auto* names = reinterpret_cast<const size_t*>(base + Read32(entry));
        auto* slots = reinterpret_cast<void**>(base + Read32(entry + 16));
        for (int i = 0; names[i] != 0; ++i) {
            constexpr size_t BY_ORDINAL = static_cast<size_t>(1) << (sizeof(size_t) * 8 - 1);
            if ((names[i] & BY_ORDINAL) || strcmp(reinterpret_cast<const char*>(base + names[i] + 2), "HeapAlloc")) {
                continue;
            }
            unsigned long previous = 0;
            if (!VirtualProtect(&slots[i], sizeof slots[i], 0x04 /* read and write */, &previous)) {
                return false;
            }
            theHeapAlloc = reinterpret_cast<void*(__stdcall*)(void*, unsigned long, size_t)>(slots[i]);
            slots[i] = reinterpret_cast<void*>(&FailingHeapAlloc);
            VirtualProtect(&slots[i], sizeof slots[i], previous, &previous);
            return true;
        }
    }
    return false;
}

void AddWithoutMemory()
{
    CIcFileCopy copy;
    CIcExtInfo entry = MakeEntry("dat", 1);
    theHeapFails = true;
    copy.AddExtInfo(entry);
}

void GetOutOfRange()
{
    CIcFileCopy copy;
    copy.GetExtInfo(0);
}

// Whether what `provoke` throws is caught as a `Caught*` that is not null.
template <class Caught>
bool CaughtAs(void (*provoke)())
{
    bool caught = false;
    try {
        provoke();
    } catch (Caught* e) {
        caught = e != nullptr;
    } catch (...) {
    }
    theHeapFails = false;
    return caught;
}

// The exceptions are caught by their own type and by every base class the
// callers' class library gives them, and by no sibling.
void ExceptionsCaughtAtEveryLevel()
{
    if (!RedirectLibraryHeapAlloc()) {
        Fail("the library's HeapAlloc import", "found", "not found");
        return;
    }
    const struct {
        const char* what;
        bool caught;
        bool expected;
    } levels[] = {
        {"memory exception as CMemoryException*", CaughtAs<CMemoryException>(AddWithoutMemory), true},
        {"memory exception as CSimpleException*", CaughtAs<CSimpleException>(AddWithoutMemory), true},
        {"memory exception as CException*", CaughtAs<CException>(AddWithoutMemory), true},
        {"memory exception as CObject*", CaughtAs<CObject>(AddWithoutMemory), true},
        {"memory exception as void*", CaughtAs<void>(AddWithoutMemory), true},
        {"memory exception as CInvalidArgException*", CaughtAs<CInvalidArgException>(AddWithoutMemory), false},
        {"invalid argument as CInvalidArgException*", CaughtAs<CInvalidArgException>(GetOutOfRange), true},
        {"invalid argument as CSimpleException*", CaughtAs<CSimpleException>(GetOutOfRange), true},
        {"invalid argument as CException*", CaughtAs<CException>(GetOutOfRange), true},
        {"invalid argument as CObject*", CaughtAs<CObject>(GetOutOfRange), true},
        {"invalid argument as CMemoryException*", CaughtAs<CMemoryException>(GetOutOfRange), false},
    };
    for (const auto& level : levels) {
        if (level.caught != level.expected) {
            Fail(level.what, level.expected ? "caught" : "not caught", level.caught ? "caught" : "not caught");
        }
    }
}

// The thrown object, caught as the class library's callers catch it.
CException* CaughtException(void (*provoke)())
{
    CException* caught = nullptr;
    try {
        provoke();
    } catch (CException* e) {
        caught = e;
    }
    theHeapFails = false;
    return caught;
}

// The class library's layout of its exceptions, as a caller built with it
// sees them: the auto-delete field follows the virtual table pointer, and a
// CSimpleException is at most a pointer, five 32-bit fields and 128 wide
// characters.
constexpr size_t AUTO_DELETE_OFFSET = sizeof(void*);
constexpr size_t SIMPLE_EXCEPTION_SIZE =
    (sizeof(void*) + 5 * 4 + 128 * 2 + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);

// CException::Delete as the class library writes it: an object on the heap
// has a positive auto-delete field and is deleted through its virtual
// destructor; a static one has FALSE and is left alone. Deleting one of the
// library's static objects would go through its null table, so the test
// stops short of that and reports it.
void Delete(CException* e)
{
    int autoDelete = 0;
    const unsigned char* field = reinterpret_cast<const unsigned char*>(e) + AUTO_DELETE_OFFSET;
    for (size_t i = 0; i < sizeof autoDelete; ++i) {
        reinterpret_cast<unsigned char*>(&autoDelete)[i] = field[i];
    }
    if (autoDelete > 0) {
        Fail("Delete()", "the static object left alone", "deleted through its virtual table");
    }
}

// A caller's catch block reads the thrown object as the class library lays
// it out and ends with Delete(): each object is a zero-filled block of the
// class library's size of its own, apart from the other's.
void CatchBlocksEndWithDelete()
{
    if (!RedirectLibraryHeapAlloc()) {
        Fail("the library's HeapAlloc import", "found", "not found");
        return;
    }
    CException* const memory = CaughtException(AddWithoutMemory);
    CException* const invalid = CaughtException(GetOutOfRange);
    if (memory == nullptr || invalid == nullptr) {
        Fail("both exceptions", "caught", "missing");
        return;
    }
    const auto* a = reinterpret_cast<const unsigned char*>(memory);
    const auto* b = reinterpret_cast<const unsigned char*>(invalid);
    CheckTrue("the two objects' blocks are apart", a + SIMPLE_EXCEPTION_SIZE <= b || b + SIMPLE_EXCEPTION_SIZE <= a);
    const unsigned char* const objects[] = {a, b};
    for (const unsigned char* object : objects) {
        size_t nonZero = 0;
        for (size_t i = 0; i < SIMPLE_EXCEPTION_SIZE; ++i) {
            nonZero += object[i] != 0;
        }
        CheckInt("non-zero bytes in the object's block", static_cast<int>(nonZero), 0);
    }
    Delete(memory);
    Delete(invalid);
    CheckTrue("the same objects again after Delete()",
              CaughtException(AddWithoutMemory) == memory && CaughtException(GetOutOfRange) == invalid);
}

struct Case {
    const char* name;
    void (*run)();
};

const Case CASES[] = {
    {"default objects", DefaultObjects},
    {"setters copy their text", SettersCopyTheirText},
    {"entries pass by value both ways", EntriesPassByValueBothWays},
    {"many entries keep their order", ManyEntriesKeepTheirOrder},
    {"out-of-range indexes throw", OutOfRangeIndexesThrow},
    {"copies are deep", CopiesAreDeep},
    {"copy of a default object", CopyOfADefaultObject},
    {"self-assignment keeps everything", SelfAssignmentKeepsEverything},
    {"objects in the caller's own storage", ObjectsInTheCallersOwnStorage},
    {"exceptions caught at every level", ExceptionsCaughtAtEveryLevel},
    {"catch blocks end with Delete()", CatchBlocksEndWithDelete},
};

}  // namespace

extern "C" void mainCRTStartup()
{
    int busyBefore = BusyBlocks();
    for (const Case& c : CASES) {
        theCase = c.name;
        c.run();
    }
    theCase = "all cases";
    CheckInt("blocks left in use on the process heap", BusyBlocks(), busyBefore);
    printf("%d cases, %d failed checks\n", static_cast<int>(sizeof CASES / sizeof CASES[0]), theFailures);
    fflush(nullptr);
    ExitProcess(static_cast<unsigned int>(theFailures));
}
