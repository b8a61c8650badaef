/*
 * Counts operations and compares each count with one armed number.
 */
#include "IoFault.h"

namespace {
long operations = 0;
long failingOperation = 0;
int failingError = 0;
} // namespace

namespace IoFault {

void failAt(long k, int errorCode)
{
    operations = 0;
    failingOperation = k;
    failingError = errorCode;
}

void reset()
{
    failAt(0, 0);
}

long count()
{
    return operations;
}

int check(Op)
{
    // Counted before the comparison, so the first operation is 1 and 0 arms nothing.
    ++operations;
    return operations == failingOperation ? failingError : 0;
}

} // namespace IoFault
