/*
 * Holds the one counter and armed fault that check() uses.
 */
#include "IoFault.h"

namespace IoFault {

namespace detail {
long operations = 0;
long failingOperation = 0;
int failingError = 0;
} // namespace detail

using namespace detail;

void failAt(long k, int errorCode)
{
    operations = 0;
    failingOperation = k;
    failingError = errorCode;
}

void reset()
{
    // check() counts before it compares, so operation 0 matches nothing.
    failAt(0, 0);
}

long count()
{
    return operations;
}

} // namespace IoFault
