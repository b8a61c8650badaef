#pragma once

// What the suites that start korvendel more than once share: a run of the
// program on the offscreen platform in a directory, the bounds of its waits,
// the roster it starts on and a snapshot of its data file.

#include "BoxLog.h"
#include "ChildProcess.h"
#include "FileBytes.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

// Every wait ends below the suite's time-out, so that a start that hangs
// fails its case with a message instead of stopping the suite.
constexpr qint64 StartBoundMs = 30000;
constexpr qint64 EndBoundMs = 20000;
constexpr qint64 IdleMs = 500;
// Longer than a second start waits for the first window's answer.
constexpr qint64 UnansweredMs = 4500;

// The header of the first start, which a save replaces with its own: a
// window that ran leaves a new file.
inline const QByteArray roster = "Korvendel data file.\r\nBob,1,555,met at the bank\xFF\r\n";
inline const QByteArray saved = "Korvendel 1.0 data file.\r\nBob,1,555,met at the bank\xFF\r\n";

// The data file as a reader sees it and as the directory holds it.
struct Snapshot
{
    QByteArray bytes;
    ino_t inode = 0;
    qint64 modified = 0;
    QStringList names;

    explicit Snapshot(const QString &dir)
    {
        const QString data = dir + QStringLiteral("/Pelloran.dat");
        bytes = readBytes(data);
        struct stat info = {};
        ::stat(QFile::encodeName(data).constData(), &info);
        inode = info.st_ino;
        modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    bool operator==(const Snapshot &other) const
    {
        return bytes == other.bytes && inode == other.inode && modified == other.modified && names == other.names;
    }
};

class Korvendel : public ChildProcess
{
public:
    // `environment` replaces the variables of the same name; `program` is
    // KORVENDEL, or a copy the nobody user may reach.
    Korvendel(const QString &dir, const QTemporaryDir &home, const QByteArrayList &environment = {},
              const QString &program = QStringLiteral(KORVENDEL), bool asNobody = false)
    {
        Options options;
        options.workingDir = dir;
        static int starts = 0;
        m_output = home.filePath(QStringLiteral("output-%1.txt").arg(++starts));
        options.outputFile = m_output;
        options.environment = boxLogEnvironment;
        options.environment << "QT_QPA_PLATFORM=offscreen"
                            << "HOME=" + QFile::encodeName(home.path())
                            << "XDG_RUNTIME_DIR=" + QFile::encodeName(home.path());
        for (const QByteArray &variable : environment) {
            const QByteArray name = variable.left(variable.indexOf('=') + 1);
            options.environment.removeIf([&](const QByteArray &set) { return set.startsWith(name); });
            options.environment << variable;
        }
        options.unprivileged = asNobody;
        options.ownedDirs = {home.path()};
        m_started = start({QFile::encodeName(program)}, options);
    }
    bool started() const { return m_started; }
    const QString &output() const { return m_output; }
    // Ended by SIGTERM as a session end does: a window saves, a start that
    // waits in its message box does not; either exits normally.
    bool terminate()
    {
        signal(SIGTERM);
        return waitForEnd(EndBoundMs) && exitedNormally() && exitCode() == 0;
    }

private:
    bool m_started = false;
    QString m_output;
};

inline QTemporaryDir *privateHome()
{
    auto *home = new QTemporaryDir;
    ::chmod(QFile::encodeName(home->path()).constData(), 0700);
    return home;
}
