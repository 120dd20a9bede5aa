// The database settings window sends the saved server password only to the server it was saved
// for, and never shows it as the text of 库密码: the box is empty, says that a password is saved, and
// whatever is typed there is a new password typed from nothing. A listener that speaks the first steps of PostgreSQL's protocol (asking for the password in
// clear, as a hostile server would) records what arrives.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "context/AppContext.h"
#include "data/SettingsCipher.h"
#include "data/SettingsFile.h"
#include "platform/IniFile.h"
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
    auto *password = w.findChild<QLineEdit *>(QStringLiteral("库密码"));
    EXPECT_EQ(password->text(), QString());
    EXPECT_EQ(password->placeholderText(), QStringLiteral("已保存，留空即沿用"));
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
        ASSERT_EQ(password->text(), QString());
        ASSERT_EQ(password->placeholderText(), DatabaseSettingsWindow::SavedPasswordPlaceholder);
        const int before = listener.connections();
        retype(w, c.box, c.typed);
        EXPECT_EQ(password->placeholderText(), QString()) << "the saved password is to be typed again";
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

// Whatever is done in 库密码, the saved password is never its text: typed and erased, typed and
// left, the saved one selected and typed over, typed and undone. Then the address changes and the
// test reaches a listener there: the saved password never arrives, only what was typed. At the
// address it was saved for, an empty box still sends the saved password and a typed one replaces it.
TEST_F(SavedServerPassword, EditsOfTheBoxNeverCarryItToAnotherAddress)
{
    const struct
    {
        const char *name;
        std::function<void(QLineEdit *)> edit;
        const char *sent; // what the test sends then, "" for nothing
    } cases[] = {
        {"one key typed and erased",
         [](QLineEdit *box) {
             QTest::keyClick(box, Qt::Key_End);
             QTest::keyClicks(box, QStringLiteral("k"));
             QTest::keyClick(box, Qt::Key_Backspace);
         },
         ""},
        {"one key typed and left",
         [](QLineEdit *box) {
             QTest::keyClick(box, Qt::Key_End);
             QTest::keyClicks(box, QStringLiteral("k"));
         },
         "k"},
        {"select-all and retype",
         [](QLineEdit *box) {
             QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(box, QStringLiteral("fresh-7"));
         },
         "fresh-7"},
        {"typed and undone",
         [](QLineEdit *box) {
             QTest::keyClicks(box, QStringLiteral("k"));
             QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
         },
         ""},
    };
    for (const bool moved : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (moved ? ", then another address" : ", same address"));
            PasswordListener server; // a fresh record for each case
            ASSERT_GT(server.port(), 0);
            ctx.sqlServerSettings = {moved ? QStringLiteral("127.0.0.2") : QStringLiteral("127.0.0.1"),
                                     QString::number(server.port()), QStringLiteral("shop"), QStringLiteral("owner"), Saved};
            DatabaseSettingsWindow w(ctx);
            auto *password = w.findChild<QLineEdit *>(QStringLiteral("库密码"));
            password->setFocus();
            c.edit(password);
            EXPECT_NE(password->text(), Saved);
            EXPECT_FALSE(password->text().contains(Saved));
            if (moved)
                retype(w, "库地址", QStringLiteral("127.0.0.1"));
            testConnection(w);
            ASSERT_GE(server.connections(), 1) << "the test reached the listener";
            const QByteArray received = server.received();
            const bool savedGoes = !moved && !*c.sent;
            EXPECT_EQ(received.contains(Saved.toUtf8()), savedGoes);
            if (!savedGoes)
                EXPECT_FALSE(received.contains(Saved.left(4).toUtf8())) << "no part of it either";
            if (*c.sent)
                EXPECT_TRUE(received.contains(QByteArray(c.sent) + '\0'));
            EXPECT_EQ(password->placeholderText().isEmpty(), !savedGoes);
        }
    }
}

// 保存配置 keeps the saved password while the box is empty and the server is the one it was saved
// for; another address with an empty box saves no password, and a typed one is saved as typed.
TEST_F(SavedServerPassword, SavingKeepsItOnlyForItsServer)
{
    const struct
    {
        const char *name;
        const char *address; // typed into 库地址, "" to leave it
        const char *typed;   // typed into 库密码
        QString stored;
    } cases[] = {
        {"nothing changed", "", "", Saved},
        {"another address", "10.9.9.9", "", QString()},
        {"a new password", "", "new-1", QStringLiteral("new-1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ctx.sqlServerSettings = {QStringLiteral("127.0.0.1"), QStringLiteral("5432"), QStringLiteral("shop"),
                                 QStringLiteral("owner"), Saved};
        DatabaseSettingsWindow w(ctx);
        if (*c.address)
            retype(w, "库地址", QString::fromUtf8(c.address));
        if (*c.typed)
            retype(w, "库密码", QString::fromUtf8(c.typed));
        script.clear();
        const QString ini = SettingsFile::inDirectory(dir.path()).path();
        ::chmod(QFile::encodeName(ini).constData(), 0644); // an earlier file left readable by others
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("按钮2")), Qt::LeftButton);
        EXPECT_EQ(script.texts(), QStringList{DatabaseSettingsWindow::SavedText});
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "the user's alone";
        const QString stored = readIniValue(ini, SettingsFile::DatabaseSection, SettingsFile::PasswordKey);
        EXPECT_EQ(SettingsCipher::rc4DecryptHex(stored, SettingsCipher::SettingsKey), c.stored);
        EXPECT_EQ(ctx.sqlServerSettings.password, c.stored);
    }
}

} // namespace
