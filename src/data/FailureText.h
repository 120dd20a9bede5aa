#pragma once
// What the user is told when a statement failed. The database's own text (English, from the
// driver) goes to the program's log with the statement; the user reads the reason in Chinese.
#include <QString>

namespace data {

class Connection;

// The reason of a failure in Chinese, from a connection's error text: the connection's own Chinese
// text without the driver's words after it, or the kind of the driver's failure (a full disk, a
// lost server, a database another workstation holds, ...).
QString failureReason(const QString &error);
// The reason of a failed read in Chinese: as failureReason, but a read the server refused (an
// account without the right to read, a lock held past the statement's time limit) is said as a
// read that was refused, never as a database that cannot be written.
QString readFailureReason(const QString &error);
// True when the error says the disk (or the database's room) is full.
bool isDiskFull(const QString &error);
// True when the disk is full or refused a write or read of the database.
bool isDiskFailure(const QString &error);
// True when the error says the connection to the server was lost: the server ended the session, or
// could not be reached again (serverUnreachable).
bool isConnectionLost(const QString &error);
bool serverUnreachable(const QString &error);
// How the connection's own failures begin when it lost the server, and when reconnecting failed
// too: the connection writes them and the two tests above read them.
QString connectionLostText();
QString serverUnreachableText();
// "读取<what>失败，请检查数据库连接后重试：<reason>" (the reason from readFailureReason) for a read that failed on the connection: said
// where a failed read would otherwise look like a row that is not there, and nothing is written.
QString readFailedText(const QString &what, const Connection &connection);
// The same with the failure's own error text (a reader's, say).
QString readFailedText(const QString &what, const QString &error);

} // namespace data
