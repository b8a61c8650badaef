#include "RosterClaim.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int AnswerMs = 3000;
const QByteArray request = "bring forward\n";
const QByteArray answer = "brought forward\n";

// Per user and per directory; the abstract namespace leaves no socket file
// behind when the holder is killed.
QString serverName(const QString &canonicalDirectory)
{
    const QByteArray key = QByteArray::number(::getuid()) + ':' + QFile::encodeName(canonicalDirectory);
    return QStringLiteral("korvendel-")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace

RosterClaim::~RosterClaim()
{
    if (m_lock >= 0) {
        ::close(m_lock);
    }
}

bool RosterClaim::claim(const QString &directory)
{
    const QFileInfo info(directory);
    const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    m_name = serverName(canonical);
    m_lock = ::open(QFile::encodeName(canonical).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock < 0) {
        return true;
    }
    int locked;
    do {
        locked = ::flock(m_lock, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(m_lock);
        m_lock = -1;
        return !held;
    }

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine()) {
                    return;
                }
                if (socket->readLine() == request && m_bringForward) {
                    m_bringForward();
                    socket->write(answer);
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });
    // Without the server a later start cannot find this window; it then
    // tells the user the roster is open, which still keeps the file safe.
    m_server->listen(m_name);
    return true;
}

void RosterClaim::onRequest(std::function<void()> bringForward)
{
    m_bringForward = std::move(bringForward);
}

bool RosterClaim::askHolder()
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(AnswerMs)) {
        return false;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(AnswerMs)) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(AnswerMs)) {
            return false;
        }
    }
    return socket.readLine() == answer;
}
