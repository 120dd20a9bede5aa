#pragma once
// Points the program log at a temporary file while it lives, and reads what was written there.
#include "platform/ProgramLog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

class LogCapture {
public:
    LogCapture() : m_previous(programlog::path())
    {
        programlog::setPath(QDir(m_dir.path()).filePath(QStringLiteral("shopdesk.log")));
    }
    ~LogCapture() { programlog::setPath(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // What the log holds, byte for byte.
    QByteArray bytes() const
    {
        QFile file(programlog::path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString text() const { return QString::fromUtf8(bytes()); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Sends what the process writes to stderr (qWarning, libpq's notices, anyone's fprintf) to a file
// of its own while it lives, and reads it back.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const QByteArray path = QDir(m_dir.path()).filePath(QStringLiteral("stderr.txt")).toLocal8Bit();
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
        m_path = QString::fromLocal8Bit(path);
    }
    ~StderrCapture()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    QString text() const
    {
        std::fflush(stderr);
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_saved = -1;
};

} // namespace testsupport
