/*
 * Throws the addresses of two static objects whose constexpr constructors let them exist without
 * start-up code.
 */
#include "addons/filecopy/filecopy_exceptions.h"

namespace {

CMemoryException theMemoryException;
CInvalidArgException theInvalidArgException;

}  // namespace

void ThrowMemoryException()
{
    throw &theMemoryException;
}

void ThrowInvalidArgException()
{
    throw &theInvalidArgException;
}
