#pragma once

// A seam for tests: makes the k-th file operation of TextFile (open, byte
// read, end-of-file test, write, fsync, rename, link, close) fail with a
// chosen operating system error, as if the system had returned it.
namespace IoFault {

enum class Op { Open, Read, Eof, Write, Fsync, Rename, Link, Close };

// The operation `k` (1-based, counted from this call) fails with `errorCode`.
void failAt(long k, int errorCode);
// No fault armed; the count starts again at zero.
void reset();
// Operations counted since the last reset() or failAt().
long count();
// Counts one operation; returns the error number it must fail with, or 0.
int check(Op op);

} // namespace IoFault
