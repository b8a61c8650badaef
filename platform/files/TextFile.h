#pragma once

#include "ByteBlock.h"

#include "FileSystem.h"
#include "IoFault.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

// A text file of the run-time library: read whole into memory when opened,
// then taken a byte or a field at a time with the 0x1A end-of-file rule;
// written one line at a time through a buffer; every step checked and
// raising EInOutError. Writing never touches the named file until close():
// the lines go to an unnamed file in the same directory, which close()
// syncs, links in under a temporary name and renames over the named file,
// so a failure or a crash leaves either the old file or the new one, whole,
// and a killed save leaves nothing behind. Where the file system has no
// unnamed files, and on Windows, the temporary file is named from the start
// (Windows then replaces the named file by it, keeping its attributes).
// Where no file can be made in the directory but the named file may be
// written, close() rewrites it in place, once the whole content is gathered
// and has room: a full disk leaves the old file, a crash during the write
// may not.
class TextFile
{
public:
    static constexpr char EofByte = '\x1A';

    TextFile();
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;
    ~TextFile();

    void assign(std::string name);
    const std::string &name() const { return m_name; }

    // Opens the named file for reading and reads it whole; a file left open
    // is closed first.
    void reset();
    // The bytes reset() read; the views readUntil() gives lie in them.
    const ByteBlock &content() const { return m_content; }
    // How many of those bytes have been taken.
    std::size_t position() const { return m_pos; }
    // True when no byte is left or the next byte is 0x1A.
    bool eof();
    // True when the next byte is a 0x1A with bytes behind it: the end of the
    // file for a reader, though it is not the end of the file's bytes.
    bool bytesBehindEndMark();
    // Reads the next byte only when it is `byte`; true when it was.
    bool skip(char byte);
    // Reads the next `count` bytes, fewer where the end of the file comes first.
    std::string_view read(std::size_t count);
    // Reads up to and including `terminator`; `field` is the bytes before
    // it. False when the end of the file comes first; `field` is then the
    // bytes up to that end.
    bool readUntil(char terminator, std::string_view &field);

    // Starts a new content for the named file; a file left open is closed
    // first. An existing file that may not be written, or that has no write
    // permission for anyone (on Windows: marked read-only), refuses here.
    void rewrite();
    // Writes the text, or the parts one after the other, and CR LF.
    void writeLine(std::string_view text) { writeLine({text}); }
    void writeLine(std::initializer_list<std::string_view> parts);

    // Reading: closes. Writing: flushes, syncs and replaces the named file.
    void close();

private:
    // What the system keeps of the open file, its handle among it; defined
    // by the system's half of the text file.
    struct OpenFile;

    // Drops an open file without raising; a half-written content is removed.
    void abandon();
    // What abandon() leaves once the system's file is let go: no content, no mode.
    void forgetContent();
    [[noreturn]] void fail(int errorCode);
    // As the system fails a call on a file that is not open.
    [[noreturn]] void failNotOpen();
    // Refuses a step on a file not open for it, then counts it for the fault seam.
    void step(IoFault::Op op);
    void readWhole();
    void flushPending();
    void closeInPlace();

    std::string m_name;
    bool m_writing = false;
    bool m_inPlace = false; // the named file itself is open, not a new content beside it

    static constexpr std::size_t BufferSize = 256 * 1024; // lines gathered before a write
    ByteBlock m_content;
    std::size_t m_pos = 0; // the next byte to take
    std::size_t m_end = 0; // the first 0x1A byte, or the size: where reading ends

    std::string m_target;             // the file close() replaces, symbolic links followed
    std::string m_tempName;           // the content being written, once it has a name
    std::string m_pending;            // written lines not yet handed to the system
    std::unique_ptr<OpenFile> m_open; // none while no file is open
};

// Removes the temporary names a save of `name` leaves when it is killed
// between linking in its content and renaming it over `name` (or, where
// the file system has no unnamed files, at any moment). Only for the one
// program that holds the file: another's save under way would fail.
void removeTemporaryFiles(const std::string &name);
