// The exceptions the file-copy classes throw, named as the callers' class
// library names them so that a caller catches them by type. Like that class
// library they are thrown by pointer to one static object each: throwing
// "out of memory" must not need memory, and the caller never deletes them.
#pragma once

class CException {
protected:
    constexpr CException() = default;
};

class CMemoryException : public CException {
public:
    constexpr CMemoryException() = default;
};

class CInvalidArgException : public CException {
public:
    constexpr CInvalidArgException() = default;
};

[[noreturn]] void ThrowMemoryException();
[[noreturn]] void ThrowInvalidArgException();
