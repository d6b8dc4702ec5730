// The exceptions the file-copy classes throw, named and derived as the
// callers' class library names and derives them, so that a caller catches
// them by their own type or by any base of it: the thrown object carries
// every base class in its list of catchable types. Like that class library
// they are thrown by pointer to one static object each: throwing "out of
// memory" must not need memory, and the caller never deletes them.
#pragma once

class CObject {
protected:
    constexpr CObject() = default;
};

class CException : public CObject {
protected:
    constexpr CException() = default;
};

class CSimpleException : public CException {
protected:
    constexpr CSimpleException() = default;
};

class CMemoryException : public CSimpleException {
public:
    constexpr CMemoryException() = default;
};

class CInvalidArgException : public CSimpleException {
public:
    constexpr CInvalidArgException() = default;
};

[[noreturn]] void ThrowMemoryException();
[[noreturn]] void ThrowInvalidArgException();
