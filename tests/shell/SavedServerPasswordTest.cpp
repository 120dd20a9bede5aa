// The database settings window sends the saved server password only to the server it was saved
// for. A listener that speaks the first steps of PostgreSQL's protocol (asking for the password in
// clear, as a hostile server would) records what arrives.
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "context/AppContext.h"
#include "platform/MessageScript.h"
#include "platform/ProgramDir.h"
#include "shell/DatabaseSettingsWindow.h"
#include "support/LoopbackListener.h"

using shell::DatabaseSettingsWindow;

namespace {

const QString Saved = QStringLiteral("Saved-9z#k");

// Listens on 127.0.0.1 on a free port; answers every connection by asking for a clear-text
// password, records all bytes it receives, then refuses the login.
class PasswordListener
{
public:
    PasswordListener()
    {
        m_socket = testsupport::listenOnLoopback(&m_port);
        if (m_socket < 0)
            return;
        m_thread = std::thread([this] { serve(); });
    }
    ~PasswordListener()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    int port() const { return m_port; }
    QByteArray received()
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    int connections()
    {
        std::lock_guard lock(m_mutex);
        return m_connections;
    }

private:
    bool readable(int fd)
    {
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            const int n = ::poll(&p, 1, 50);
            if (n > 0)
                return true;
            if (n < 0)
                return false;
        }
        return false;
    }
    // One message of the client: its bytes, or empty when the client went.
    QByteArray readExactly(int fd, int count)
    {
        QByteArray bytes;
        while (bytes.size() < count && readable(fd)) {
            char buffer[512];
            const ssize_t n = ::recv(fd, buffer, std::min<qsizetype>(sizeof buffer, count - bytes.size()), 0);
            if (n <= 0)
                return {};
            bytes.append(buffer, n);
        }
        {
            std::lock_guard lock(m_mutex);
            m_received += bytes;
        }
        return bytes;
    }
    static quint32 int32At(const QByteArray &bytes, int at)
    {
        return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
            | (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
    }
    void handle(int fd)
    {
        // SSL and GSS requests are declined; then comes the start-up message.
        for (;;) {
            const QByteArray head = readExactly(fd, 4);
            if (head.size() < 4)
                return;
            const QByteArray body = readExactly(fd, int(int32At(head, 0)) - 4);
            if (body.size() < 4)
                return;
            const quint32 code = int32At(body, 0);
            if (code == 80877103 || code == 80877104) {
                ::send(fd, "N", 1, MSG_NOSIGNAL);
                continue;
            }
            break;
        }
        static const char askCleartext[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
        ::send(fd, askCleartext, sizeof askCleartext, MSG_NOSIGNAL);
        const QByteArray type = readExactly(fd, 1);
        if (type.size() == 1) {
            const QByteArray length = readExactly(fd, 4);
            if (length.size() == 4)
                readExactly(fd, int(int32At(length, 0)) - 4);
        }
        QByteArray error("SFATAL\0C28P01\0Mpassword authentication failed\0\0", 48);
        QByteArray reply("E");
        const quint32 size = quint32(error.size() + 4);
        reply.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
        reply.append(error);
        ::send(fd, reply.constData(), reply.size(), MSG_NOSIGNAL);
    }
    void serve()
    {
        while (!m_stop) {
            if (!readable(m_socket))
                continue;
            const int fd = ::accept(m_socket, nullptr, nullptr);
            if (fd < 0)
                continue;
            {
                std::lock_guard lock(m_mutex);
                ++m_connections;
            }
            handle(fd);
            ::close(fd);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    QByteArray m_received;
    int m_connections = 0;
};

// A port on which nothing listens.
int closedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

class SavedServerPassword : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramDir::set(dir.path());
        ASSERT_GT(listener.port(), 0);
        DatabaseSettingsWindow::setConnectionTester({}); // a real connection to whatever the boxes name
    }
    static void retype(DatabaseSettingsWindow &w, const char *box, const QString &text)
    {
        auto *edit = w.findChild<QLineEdit *>(QString::fromUtf8(box));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void testConnection(DatabaseSettingsWindow &w)
    {
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("按钮1")), Qt::LeftButton);
    }

    QTemporaryDir dir;
    PasswordListener listener;
    AppContext ctx;
    MessageScript script;
};

TEST_F(SavedServerPassword, GoesToTheServerItWasSavedFor)
{
    ctx.sqlServerSettings = {QStringLiteral("127.0.0.1"), QString::number(listener.port()), QStringLiteral("shop"),
                             QStringLiteral("owner"), Saved};
    DatabaseSettingsWindow w(ctx);
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("库密码"))->text(), Saved);
    testConnection(w);
    EXPECT_TRUE(listener.received().contains(Saved.toUtf8()));
    EXPECT_EQ(script.texts(), QStringList{DatabaseSettingsWindow::NotConnectedText});
}

TEST_F(SavedServerPassword, NeverGoesWhereTheBoxesWereChangedTo)
{
    const QString here = QString::number(listener.port());
    const struct
    {
        const char *name;
        data::ServerSettings saved; // the server the password was saved for
        const char *box;            // the box the user changes
        QString typed;              // to point at the listener
    } cases[] = {
        {"another address", {QStringLiteral("127.0.0.2"), here, QStringLiteral("shop"), QStringLiteral("owner"), Saved},
         "库地址", QStringLiteral("127.0.0.1")},
        {"another port",
         {QStringLiteral("127.0.0.1"), QString::number(closedPort()), QStringLiteral("shop"), QStringLiteral("owner"), Saved},
         "库端口", here},
        {"another account", {QStringLiteral("127.0.0.1"), here, QStringLiteral("shop"), QStringLiteral("owner"), Saved},
         "库帐号", QStringLiteral("guest")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ctx.sqlServerSettings = c.saved;
        DatabaseSettingsWindow w(ctx);
        auto *password = w.findChild<QLineEdit *>(QStringLiteral("库密码"));
        ASSERT_EQ(password->text(), Saved);
        const int before = listener.connections();
        retype(w, c.box, c.typed);
        EXPECT_EQ(password->text(), QString()) << "the saved password is to be typed again";
        testConnection(w);
        EXPECT_GT(listener.connections(), before) << "the test reached the listener";
        EXPECT_FALSE(listener.received().contains(Saved.toUtf8()));

        // A password the user types goes where the user says.
        QTest::keyClicks(password, QStringLiteral("typed-1"));
        testConnection(w);
        EXPECT_TRUE(listener.received().contains("typed-1"));
        EXPECT_FALSE(listener.received().contains(Saved.toUtf8()));
    }
}

} // namespace
