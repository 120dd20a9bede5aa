/*
 * Finds the drawer device in sql.ini and writes the kick bytes to it with POSIX open and write.
 * openCashDrawer adds the right check and the program-directory path; openCashDrawerOn works on
 * any path given. Failures are logged with the system's error text and return false, with no
 * message to the cashier.
 */
#include "cashier/CashDrawer.h"

#include "context/Rights.h"
#include "platform/IniFile.h"
#include "platform/ProgramDir.h"
#include "platform/ProgramLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace cashier {

QByteArray cashDrawerKick()
{
    static const char bytes[] = {0x1B, 0x70, 0x00, 0x64, 0x64};
    return QByteArray(bytes, sizeof bytes);
}

QString cashDrawerDevice(const QString &settingsPath)
{
    // Trimmed, so a value of only spaces also falls back to the default device.
    const QString device = readIniValue(settingsPath, kDrawerSection, kDrawerKey).trimmed();
    return device.isEmpty() ? kDefaultDrawerDevice : device;
}

bool openCashDrawerOn(const QString &devicePath)
{
    const QByteArray path = devicePath.toLocal8Bit();
    // Non-blocking: an offline printer or a pipe nobody reads must not stop the counter.
    const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        programlog::write(QStringLiteral("钱箱: %1 打不开: %2").arg(devicePath, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    const QByteArray kick = cashDrawerKick();
    ssize_t written;
    do {
        written = ::write(fd, kick.constData(), size_t(kick.size()));
    } while (written < 0 && errno == EINTR);
    // errno is saved before close can overwrite it.
    const int writeError = errno;
    ::close(fd);
    // A short write counts as a failure: 3 bytes written logs "3/5".
    if (written != kick.size()) {
        programlog::write(QStringLiteral("钱箱: %1 写入失败: %2")
                              .arg(devicePath, written < 0 ? QString::fromLocal8Bit(std::strerror(writeError))
                                                           : QStringLiteral("%1/5").arg(written)));
        return false;
    }
    return true;
}

bool openCashDrawer(const AppContext &context, QWidget *parent)
{
    if (!rights::checkRight(context, rights::CounterRight, parent))
        return false;
    return openCashDrawerOn(cashDrawerDevice(ProgramDir::file(QStringLiteral("sql.ini"))));
}

} // namespace cashier
