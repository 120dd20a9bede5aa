// A session the server ended, met by a statement before the program saw the socket close: a busy
// server sends its last words ("terminating connection") some time before it closes the socket.
#include "data/Connection.h"
#include "data/RecordSet.h"
#include "support/LogCapture.h"
#include "support/LoopbackListener.h"
#include "support/TestDatabase.h"

#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace data;
using testsupport::LogCapture;
using testsupport::TestDatabase;

namespace {

// A TCP relay between the program and the server. Once the server has closed its side of a
// session, the relay keeps the program's side open: the server's last words have arrived, the end
// of the stream has not. Anything the program sends on such a session closes its side, as the
// server's closed socket would.
class HeldCloseRelay {
public:
    explicit HeldCloseRelay(int serverPort) : m_serverPort(serverPort)
    {
        m_listener = testsupport::listenOnLoopback(&m_port);
        if (m_listener < 0)
            return;
        m_thread = std::thread([this] { relay(); });
    }
    ~HeldCloseRelay()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (const Session &s : m_sessions) {
            ::close(s.program);
            if (s.server >= 0)
                ::close(s.server);
        }
        if (m_listener >= 0)
            ::close(m_listener);
    }

    int port() const { return m_port; }
    // How many sessions the server has closed.
    int serverClosed() const { return m_serverClosed; }

private:
    struct Session {
        int program;
        int server;
    };

    static bool pass(int from, int to)
    {
        char buffer[8192];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        for (ssize_t sent = 0; sent < n;) {
            const ssize_t w = ::write(to, buffer + sent, size_t(n - sent));
            if (w <= 0)
                return true; // the other side is gone; its own end is seen on its read
            sent += w;
        }
        return true;
    }

    void relay()
    {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            for (const Session &s : m_sessions) {
                fds.push_back({s.program, POLLIN, 0});
                fds.push_back({s.server, s.server >= 0 ? short(POLLIN) : short(0), 0});
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            const std::size_t polled = m_sessions.size();
            if (fds[0].revents & POLLIN) {
                const int program = ::accept(m_listener, nullptr, nullptr);
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_port = htons(quint16(m_serverPort));
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                if (::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
                    m_sessions.push_back({program, server});
                else {
                    ::close(program);
                    ::close(server);
                }
            }
            std::vector<Session> kept;
            for (std::size_t i = 0; i < m_sessions.size(); ++i) {
                Session s = m_sessions[i];
                const short fromProgram = i < polled ? fds[1 + 2 * i].revents : 0;
                const short fromServer = i < polled && s.server >= 0 ? fds[2 + 2 * i].revents : 0;
                if (fromServer && !pass(s.server, s.program)) {
                    ::close(s.server);
                    s.server = -1; // the program's side stays open
                    ++m_serverClosed;
                }
                if (fromProgram && (s.server < 0 || !pass(s.program, s.server))) {
                    ::close(s.program);
                    if (s.server >= 0)
                        ::close(s.server);
                    continue;
                }
                kept.push_back(s);
            }
            m_sessions = kept;
        }
    }

    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    std::vector<Session> m_sessions;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_serverClosed{0};
    std::thread m_thread;
};

// The program's session through the relay, on the test's database.
class ServerEndedSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_GT(relay.port(), 0);
        ServerSettings throughRelay = db.serverSettings();
        throughRelay.ip = QStringLiteral("127.0.0.1");
        throughRelay.port = QString::number(relay.port());
        ASSERT_TRUE(program.openPostgres(throughRelay)) << program.lastError().toStdString();
        pid = backendPid();
        ASSERT_GT(pid, 0);
    }
    qint64 backendPid()
    {
        RecordSet rs(program);
        return rs.open(Sql("SELECT pg_backend_pid()")) ? rs.integer(0) : -1;
    }
    void waitUntilTheServerClosed()
    {
        for (int wait = 0; wait < 3000 && relay.serverClosed() == 0; ++wait)
            QThread::msleep(5);
        ASSERT_EQ(relay.serverClosed(), 1) << "the server never closed the session";
    }

    LogCapture log;
    TestDatabase db{Backend::Postgres};
    HeldCloseRelay relay{db.serverSettings().port.toInt()};
    Connection program;
    qint64 pid = 0;
};

// A restore elsewhere dropped the database and made another under the name: the statement that
// meets the ended session says so, as the next statement would, and nothing more runs here.
TEST_F(ServerEndedSession, TheStatementThatMeetsARestoreSaysTheDatabaseWasReplaced)
{
    int replacedCalls = 0;
    program.setDatabaseReplacedHandler([&replacedCalls] { ++replacedCalls; });
    const QString name = db.serverSettings().data;
    ServerSettings server = db.serverSettings();
    server.data = QStringLiteral("postgres");
    Connection admin;
    ASSERT_TRUE(admin.openPostgres(server)) << admin.lastError().toStdString();
    ASSERT_TRUE(admin.execute(Sql(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(name))));
    waitUntilTheServerClosed();
    ASSERT_TRUE(admin.execute(Sql(QStringLiteral("CREATE DATABASE \"%1\"").arg(name))));

    EXPECT_FALSE(program.execute(Sql("CREATE TABLE written_after_restore (n integer)")));
    EXPECT_EQ(program.lastError(), DatabaseReplacedText);
    EXPECT_TRUE(program.databaseReplaced());
    EXPECT_EQ(replacedCalls, 1);
    EXPECT_EQ(backendPid(), -1);
    EXPECT_EQ(program.lastError(), DatabaseReplacedText);
    EXPECT_EQ(replacedCalls, 1);
}

// An administrator ended the session: the statement that met it fails, saying so in Chinese, and
// the next one runs on a new session.
TEST_F(ServerEndedSession, TheStatementAfterTheOneThatMetTheEndRunsOnANewSession)
{
    RecordSet end(db.connection());
    ASSERT_TRUE(end.open(Sql("SELECT pg_terminate_backend(CAST(? AS integer))", {pid})));
    waitUntilTheServerClosed();

    EXPECT_EQ(backendPid(), -1);
    EXPECT_TRUE(program.lastError().startsWith(QStringLiteral("与数据库服务器的连接已断开，本次操作没有完成，请重试")))
        << program.lastError().toStdString();
    const qint64 now = backendPid();
    EXPECT_GT(now, 0) << program.lastError().toStdString();
    EXPECT_NE(now, pid);
    EXPECT_FALSE(program.databaseReplaced());
    EXPECT_TRUE(log.text().contains(QStringLiteral("已重新连接数据库服务器"))) << log.text().toStdString();
}

} // namespace
