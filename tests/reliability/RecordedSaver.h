#pragma once

// The roster saver run with the file system recorder preloaded, for the
// suites that read the record of its saves.

#include <QByteArrayList>
#include <QFile>
#include <QString>

// Below the suite's time-out: a saver that hangs fails the test instead.
constexpr qint64 SaveBoundMs = 45000;

// The saver's environment with the recorder preloaded, logging the calls on
// files in `where` to `recordFile`. A preloaded library comes before a
// sanitizer's run-time; it may.
inline QByteArrayList recorderEnvironment(const QString &where, const QString &recordFile)
{
    const QByteArray asan = qgetenv("ASAN_OPTIONS");
    return {"LD_PRELOAD=" FS_RECORDER, "FS_RECORD_DIR=" + QFile::encodeName(where),
            "FS_RECORD_LOG=" + QFile::encodeName(recordFile),
            "ASAN_OPTIONS=" + asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0"};
}
