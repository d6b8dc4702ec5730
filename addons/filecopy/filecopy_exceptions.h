// The exceptions the file-copy classes throw, named and derived as the
// callers' class library names and derives them, so that a caller catches
// them by their own type or by any base of it: the thrown object carries
// every base class in its list of catchable types. Like that class library
// they are thrown by pointer to one static object each: throwing "out of
// memory" must not need memory, and the caller never deletes them.
//
// A caller ends its catch with e->Delete(), which reads the auto-delete
// field where the class library keeps it (after the virtual table pointer)
// and deletes the object only when the field is positive. So each object
// is a zero-filled block of at least the class library's size for its
// class, the field FALSE: Delete() leaves it alone, and no member the
// caller reads reaches past it into the other object. The objects have no
// virtual table (the slot stays null) and no message text.
#pragma once

// The members are public, as the class library's are: its callers read
// them, this library never does.
class CObject {
protected:
    constexpr CObject() = default;

public:
    const void* m_pReservedVtable = nullptr;  // the class library's virtual table pointer
};

class CException : public CObject {
protected:
    constexpr CException() = default;

public:
    int m_bAutoDelete = 0;  // FALSE: a static object
};

class CSimpleException : public CException {
protected:
    constexpr CSimpleException() = default;

public:
    // The widest form of the class library's remaining members: the debug
    // build's ready-for-delete flag, the initialised and loaded flags, a
    // message of 128 wide characters and its resource id.
    int m_reservedFlags[3] = {};
    unsigned short m_reservedMessage[128] = {};
    unsigned m_reservedResourceId = 0;
};

// The class library's CSimpleException takes at most this much: a pointer,
// five 32-bit fields and 128 wide characters, rounded to a pointer.
constexpr unsigned long CLASS_LIBRARY_SIMPLE_EXCEPTION_SIZE =
    (sizeof(void*) + 5 * 4 + 128 * 2 + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);

class CMemoryException : public CSimpleException {
public:
    constexpr CMemoryException() = default;
};

class CInvalidArgException : public CSimpleException {
public:
    constexpr CInvalidArgException() = default;
};

static_assert(sizeof(CMemoryException) >= CLASS_LIBRARY_SIMPLE_EXCEPTION_SIZE);
static_assert(sizeof(CInvalidArgException) >= CLASS_LIBRARY_SIMPLE_EXCEPTION_SIZE);

[[noreturn]] void ThrowMemoryException();
[[noreturn]] void ThrowInvalidArgException();
