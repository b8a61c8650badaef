/*
 * Turns a recorded list of file operations into the directory and file contents that a power cut
 * could leave, and hands each one to a callback. The text record is first parsed into operations.
 * Then, for each point in the list, the names settled by the last directory sync are rebuilt, and
 * the later name changes are added one at a time, in order. For each resulting directory, the data
 * file gets its synced writes plus chosen subsets of its unsynced blocks. A name change counts as
 * settled only by a directory sync and file bytes only by a sync of their inode, so the two are
 * tracked separately.
 */
#include "CrashStates.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// Unsynced writes are cut at multiples of this file offset, and each part reaches the disk or is
// lost as a whole.
constexpr qint64 BlockSize = 4096;
// Up to this many unsynced blocks every subset is built (2^12 states);
// past it a fixed sample, below.
constexpr int ListAllBlocks = 12;
// With the two constants here a sample has 2 + 3 * 8 + 16 = 42 subsets, however many pieces there
// are.
constexpr int SampleSpread = 8;
constexpr int SampleRandom = 16;

// A part of one unsynced write that lies in one block.
struct Piece
{
    qint64 offset;
    qint64 size;
};

// These must be the kinds that apply() acts on: one missing here would not show up in a state
// until a directory sync had passed.
bool isDirectoryChange(const FsOp &op)
{
    return op.kind == FsOp::Open || op.kind == FsOp::Link || op.kind == FsOp::Rename || op.kind == FsOp::Unlink;
}

void apply(const FsOp &op, QMap<QString, quint64> &names)
{
    switch (op.kind) {
    case FsOp::Open:
        // Opening a name that already exists leaves its inode alone, so such an open changes
        // nothing in the directory.
        if (!names.contains(op.name)) {
            names.insert(op.name, op.inode);
        }
        break;
    case FsOp::Link:
        names.insert(op.name, op.inode);
        break;
    case FsOp::Rename:
        if (names.contains(op.name)) {
            // The target may already exist: insert() then replaces its inode, as a rename over a
            // file does.
            names.insert(op.to, names.take(op.name));
        }
        break;
    case FsOp::Unlink:
        names.remove(op.name);
        break;
    // Writes, syncs and unnamed files touch no name, so callers may pass every operation without
    // filtering.
    default:
        break;
    }
}

// The subsets of `count` pieces to build: all of them when few; else none,
// all, the first few in order at spread cuts, all but one and only one at
// spread places, and random ones from a fixed seed.
QList<QList<bool>> subsets(int count, quint32 seed)
{
    QList<QList<bool>> result;
    if (count <= ListAllBlocks) {
        // Bit i of the mask stands for piece i. With no pieces the loop still runs once and gives
        // one empty subset, so a fully synced file yields one state.
        for (quint32 mask = 0; mask < (1u << count); ++mask) {
            QList<bool> chosen(count);
            for (int i = 0; i < count; ++i) {
                chosen[i] = (mask >> i) & 1;
            }
            result << chosen;
        }
        return result;
    }
    result << QList<bool>(count, false) << QList<bool>(count, true);
    for (int s = 1; s <= SampleSpread; ++s) {
        // The divisor keeps the cut strictly inside the list: for 13 pieces it runs from 13 * 1 /
        // 9 = 1 to 13 * 8 / 9 = 11.
        const int at = int(qint64(count) * s / (SampleSpread + 1));
        QList<bool> prefix(count, false);
        std::fill(prefix.begin(), prefix.begin() + at, true);
        QList<bool> allButOne(count, true);
        allButOne[at] = false;
        QList<bool> onlyOne(count, false);
        onlyOne[at] = true;
        result << prefix << allButOne << onlyOne;
    }
    QRandomGenerator random(seed);
    for (int r = 0; r < SampleRandom; ++r) {
        QList<bool> chosen(count);
        for (int i = 0; i < count; ++i) {
            chosen[i] = random.bounded(2) == 1;
        }
        result << chosen;
    }
    return result;
}

// The bytes of `inode` that a power cut after `point` operations cannot take:
// what it held before, and its writes up to its last sync.
QByteArray syncedBytes(const QList<FsOp> &ops, int point, quint64 inode, const QMap<quint64, QByteArray> &contents,
                       const QMap<quint64, QByteArray> &written)
{
    int lastSync = -1;
    for (int i = 0; i < point; ++i) {
        if (ops[i].kind == FsOp::Sync && ops[i].inode == inode) {
            lastSync = i;
        }
    }
    QByteArray bytes = contents.value(inode);
    const QByteArray source = written.value(inode);
    // Only writes recorded before the sync count. Without a sync lastSync stays -1, the loop does
    // not run and the earlier contents are returned.
    for (int i = 0; i < lastSync; ++i) {
        const FsOp &op = ops[i];
        if (op.kind == FsOp::Write && op.inode == inode) {
            if (bytes.size() < op.offset + op.size) {
                bytes.resize(op.offset + op.size, '\0');
            }
            bytes.replace(op.offset, op.size, source.mid(op.offset, op.size));
        }
    }
    return bytes;
}

} // namespace

// Reads one operation per line, with words parted by single spaces, so a name holding a space
// fails the word count. `error` must not be null. It is set only on failure, and an empty record
// also gives an empty list, so the caller has to look at the text to tell the two apart.
QList<FsOp> parseRecord(const QByteArray &record, QString *error)
{
    QList<FsOp> ops;
    for (const QByteArray &line : record.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const QList<QByteArray> words = line.split(' ');
        const QByteArray &verb = words[0];
        FsOp op{FsOp::Open, 0, 0, 0, {}, {}};
        bool understood = true;
        if (verb == "open" && words.size() == 3) {
            op = {FsOp::Open, words[1].toULongLong(), 0, 0, QString::fromLocal8Bit(words[2]), {}};
        } else if (verb == "unnamed" && words.size() == 2) {
            op = {FsOp::Unnamed, words[1].toULongLong(), 0, 0, {}, {}};
        } else if (verb == "write" && words.size() == 4) {
            op = {FsOp::Write, words[1].toULongLong(), words[2].toLongLong(), words[3].toLongLong(), {}, {}};
        } else if (verb == "sync" && words.size() == 2) {
            op = {FsOp::Sync, words[1].toULongLong(), 0, 0, {}, {}};
        } else if (verb == "syncdir" && words.size() == 1) {
            op = {FsOp::SyncDirectory, 0, 0, 0, {}, {}};
        } else if (verb == "link" && words.size() == 3) {
            op = {FsOp::Link, words[1].toULongLong(), 0, 0, QString::fromLocal8Bit(words[2]), {}};
        } else if (verb == "rename" && words.size() == 3) {
            op = {FsOp::Rename, 0, 0, 0, QString::fromLocal8Bit(words[1]), QString::fromLocal8Bit(words[2])};
        } else if (verb == "unlink" && words.size() == 2) {
            op = {FsOp::Unlink, 0, 0, 0, QString::fromLocal8Bit(words[1]), {}};
        } else {
            understood = false;
        }
        // One unknown line drops the whole record, since states built without that operation would
        // be wrong.
        if (!understood) {
            *error = QStringLiteral("a recorded operation the model has no rule for: ") + QString::fromLocal8Bit(line);
            return {};
        }
        ops << op;
    }
    return ops;
}

// `names` and `contents` describe the directory and the inodes before the first operation.
// `written` holds bytes per inode, indexed by file offset, and has to cover every recorded write.
// The walk ends as soon as `visit` returns false, and the figures then include that last state.
CrashFigures forEachCrashState(const QList<FsOp> &ops, const QString &dataFile, const QString &keptFile,
                               const QMap<QString, quint64> &names, const QMap<quint64, QByteArray> &contents,
                               const QMap<quint64, QByteArray> &written,
                               const std::function<bool(const CrashState &)> &visit)
{
    CrashFigures figures;
    // `point` is the number of operations done before the cut, so both 0 and the full list are
    // tried.
    for (int point = 0; point <= int(ops.size()); ++point) {
        ++figures.crashPoints;
        int lastDirectorySync = -1;
        QList<int> pendingChanges;
        for (int i = 0; i < point; ++i) {
            if (ops[i].kind == FsOp::SyncDirectory) {
                lastDirectorySync = i;
                pendingChanges.clear();
            } else if (isDirectoryChange(ops[i])) {
                pendingChanges << i;
            }
        }
        QMap<QString, quint64> durable = names;
        for (int i = 0; i < lastDirectorySync; ++i) {
            apply(ops[i], durable);
        }

        // Pending changes reach the disk in order: with a link and then a rename pending, the
        // directory has neither, the link alone, or both.
        for (int first = 0; first <= int(pendingChanges.size()); ++first) {
            QMap<QString, quint64> onDisk = durable;
            for (int j = 0; j < first; ++j) {
                apply(ops[pendingChanges[j]], onDisk);
            }
            CrashState state{point, onDisk.contains(dataFile), {}, onDisk.keys(), {}};
            if (!keptFile.isEmpty() && onDisk.contains(keptFile)) {
                // The kept file is shown with its synced bytes only; its unsynced writes are not
                // varied.
                state.kept = syncedBytes(ops, point, onDisk.value(keptFile), contents, written);
            }
            if (!state.dataFileExists) {
                ++figures.statesBuilt;
                if (!visit(state)) {
                    return figures;
                }
                continue;
            }

            // The data file's inode: its synced writes, and its unsynced
            // ones in blocks that may or may not have reached the disk.
            const quint64 inode = onDisk.value(dataFile);
            int lastSync = -1;
            for (int i = 0; i < point; ++i) {
                if (ops[i].kind == FsOp::Sync && ops[i].inode == inode) {
                    lastSync = i;
                }
            }
            QByteArray base = contents.value(inode);
            const QByteArray source = written.value(inode);
            QList<Piece> pieces;
            for (int i = 0; i < point; ++i) {
                const FsOp &op = ops[i];
                if (op.kind != FsOp::Write || op.inode != inode) {
                    continue;
                }
                if (i < lastSync) {
                    if (base.size() < op.offset + op.size) {
                        base.resize(op.offset + op.size, '\0');
                    }
                    base.replace(op.offset, op.size, source.mid(op.offset, op.size));
                    continue;
                }
                for (qint64 at = op.offset; at < op.offset + op.size;) {
                    // A write of 5000 bytes at offset 5000 becomes two pieces, 5000 to 8192 and
                    // 8192 to 10000.
                    const qint64 end = std::min(op.offset + op.size, (at / BlockSize + 1) * BlockSize);
                    pieces << Piece{at, end - at};
                    at = end;
                }
            }
            if (pieces.size() > ListAllBlocks) {
                ++figures.sampledPoints;
            }
            // The seed depends only on the crash point and the number of changes applied, so a
            // failing sample comes back on the next run.
            for (const QList<bool> &chosen : subsets(int(pieces.size()), quint32(point * 1000 + first))) {
                // The state is reused for each subset, so the data must start again from the
                // synced bytes.
                state.data = base;
                for (int p = 0; p < int(pieces.size()); ++p) {
                    if (!chosen[p]) {
                        continue;
                    }
                    const Piece &piece = pieces[p];
                    // When a later piece lands without an earlier one, the gap reads as zeros:
                    // with an empty base and only the piece at 4096 chosen, the first 4096 bytes
                    // are zero.
                    if (state.data.size() < piece.offset + piece.size) {
                        state.data.resize(piece.offset + piece.size, '\0');
                    }
                    state.data.replace(piece.offset, piece.size, source.mid(piece.offset, piece.size));
                }
                ++figures.statesBuilt;
                if (!visit(state)) {
                    return figures;
                }
            }
        }
    }
    return figures;
}
