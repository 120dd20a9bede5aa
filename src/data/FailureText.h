#pragma once
// What the user is told when a statement failed. A failure is known by its code (PostgreSQL's
// SQLSTATE, SQLite's result code) or by the connection's state, never by the words of the server
// or the driver, which come in the server's or the workstation's language: those go to the
// program's log with the statement, and the user reads the program's own sentence for the kind.
#include <QString>

namespace data {

class Connection;

// What went wrong, as the program tells it apart.
enum class FailureKind {
    Other,             // a failure the program has no sentence of its own for
    ConnectionLost,    // the server ended the session, or the connection broke under a statement
    CannotConnect,     // an open found no server, or the server refused the session
    NoRight,           // the database account may not read or write the table
    ReadOnly,          // the database (file, transaction or server) takes no writes
    Timeout,           // a statement waited past the lock or statement time limit
    Busy,              // another transaction needed the same rows: a lost race, a busy SQLite file
    DiskFull,          // the disk or the database's room is full
    DiskError,         // reading or writing the database's files failed
    NoResources,       // the server ran out of memory, connections or the like
    Corrupt,           // the database's file or data is damaged, or is no database
    MissingSchema,     // a table or column the program uses is not in the database
    Duplicate,         // a row with the same key is there already
    Constraint,        // the database's rules refused the row (a check, a foreign key, a NOT NULL)
};

// The program's own sentence for a kind of failure: what a connection keeps as its last error.
QString failureSentence(FailureKind kind);

// The reason of a failure in Chinese, from a connection's (or reader's) error text, said of a
// write: the connection's own text without anything after it that is not Chinese (a path, say),
// and the kind's sentence as a write reads it.
QString failureReason(const QString &error);
// The reason of a failed read in Chinese: as failureReason, but a read the server refused (an
// account without the right to read, a lock held past the statement's time limit) is said as a
// read that was refused, never as a database that cannot be written.
QString readFailureReason(const QString &error);
// True when the error says the disk is full, or that it refused a write or read of the database.
bool isDiskFull(const QString &error);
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
