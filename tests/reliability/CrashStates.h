#pragma once

// Every state a power cut may leave on disk during one recorded save, under
// this model (ALICE's, with its ext4 rules where the model needs a choice):
// - a file's writes up to its last sync are on disk; a write after it may be
//   on disk in part, 4 KiB block by block, in any order, or not at all, and
//   a block that is not there reads as zeros inside the file's size;
// - the directory's changes (a new name, a link, a rename, an unlink) up to
//   its last sync are on disk; the ones after it reach the disk in the order
//   they were made (ext4 journals them in order), so any first few of them
//   are there;
// - file data and directory changes are not ordered with each other: a
//   rename may reach the disk before the data of the file it renames.
// Only the files that a next start reads are built whole: the data file's
// bytes; other names count as litter. A kept copy of the old file is built
// as the least a power cut leaves of it: its writes up to its last sync.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

struct FsOp
{
    enum Kind { Open, Unnamed, Write, Sync, SyncDirectory, Link, Rename, Unlink };
    Kind kind;
    quint64 inode = 0;
    qint64 offset = 0;
    qint64 size = 0;
    QString name; // Open, Link, Unlink; Rename: the old name
    QString to;   // Rename: the new name
};

// The recorder's lines (see fs_recorder.cpp) as operations; an empty list
// and `error` set when a line is not understood.
QList<FsOp> parseRecord(const QByteArray &record, QString *error);

struct CrashState
{
    int crashPoint;      // operations made before the power went
    bool dataFileExists; // the data file has a name on disk
    QByteArray data;     // its bytes on disk
    QStringList names;   // every name in the directory
    QByteArray kept;     // the kept copy's bytes on disk, where it has a name
};

struct CrashFigures
{
    int crashPoints = 0;
    long statesBuilt = 0;
    long sampledPoints = 0; // crash points whose block subsets were sampled, not all listed
};

// Builds the states of a save of `dataFile` that may keep a copy of it as
// `keptFile` first (empty: none). Before it the directory holds
// `names` (name to inode) with the contents `contents` (inode to bytes, on
// disk whole); the bytes of each write are taken from `written` (inode to
// the file's bytes after the save). Calls `visit` for every state; false from
// it stops. Deterministic: block subsets are sampled with a fixed seed where
// listing all of them would explode.
CrashFigures forEachCrashState(const QList<FsOp> &ops, const QString &dataFile, const QString &keptFile,
                               const QMap<QString, quint64> &names, const QMap<quint64, QByteArray> &contents,
                               const QMap<quint64, QByteArray> &written,
                               const std::function<bool(const CrashState &)> &visit);
