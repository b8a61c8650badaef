#pragma once

// The bytes of files on disk, for tests that write fixtures and compare
// what a save left behind.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>

inline void writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the fixture %s", qPrintable(name));
    }
}

inline QByteArray readBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Which file `name` is, and in which version: a save that writes it gives it
// another inode and time stamp.
inline QByteArray fileStamp(const QString &name)
{
    struct stat info;
    if (::stat(QFile::encodeName(name).constData(), &info) != 0) {
        return "<missing>";
    }
    return QByteArray::number(quint64(info.st_ino)) + " " + QByteArray::number(qint64(info.st_mtim.tv_sec)) + "."
        + QByteArray::number(qint64(info.st_mtim.tv_nsec));
}
