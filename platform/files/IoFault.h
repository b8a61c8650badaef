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
namespace detail {
extern long operations;
extern long failingOperation;
extern int failingError;
} // namespace detail

// Counts one operation; returns the error number it must fail with, or 0.
// Inline: the reader calls it for every field.
inline int check(Op)
{
    ++detail::operations;
    return detail::operations == detail::failingOperation ? detail::failingError : 0;
}

} // namespace IoFault
