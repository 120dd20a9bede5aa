#pragma once
// PostgreSQL: makes the server fail inserts into one table, as another workstation or the network
// would make them fail, so that a test can see what an operation does then. A trigger raises the
// failure; a sequence (outside every transaction, so a rollback does not reset it) counts the
// inserts, so that only the first `times` of them fail.
#include "data/Connection.h"
#include "data/Sql.h"

#include <QString>

namespace testsupport {

enum class InjectedFailure {
    Deadlock,             // the transaction is a deadlock's victim (SQLSTATE 40P01)
    SerializationFailure, // 40001
    SessionEnded,         // the server ends the session (the connection is lost)
};

// Through `admin`, a connection of the test's own. times < 0: every insert fails.
inline bool failInserts(data::Connection &admin, const QString &table, InjectedFailure failure, int times)
{
    QString action;
    switch (failure) {
    case InjectedFailure::Deadlock: action = QStringLiteral("RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'"); break;
    case InjectedFailure::SerializationFailure:
        action = QStringLiteral("RAISE EXCEPTION 'could not serialize access due to concurrent update' USING ERRCODE = '40001'");
        break;
    case InjectedFailure::SessionEnded: action = QStringLiteral("PERFORM pg_terminate_backend(pg_backend_pid())"); break;
    }
    const QString limit = times < 0 ? QStringLiteral("true") : QStringLiteral("nextval('injected_failures') <= %1").arg(times);
    const QString quoted = admin.dialect().quoteTable(table);
    return admin.execute(data::Sql(QStringLiteral("DROP TRIGGER IF EXISTS injected_failure ON ") + quoted))
           && admin.execute(data::Sql(QStringLiteral("DROP SEQUENCE IF EXISTS injected_failures")))
           && admin.execute(data::Sql(QStringLiteral("CREATE SEQUENCE injected_failures")))
           && admin.execute(data::Sql(QStringLiteral("CREATE OR REPLACE FUNCTION injected_failure() RETURNS trigger "
                                                     "LANGUAGE plpgsql AS $$ BEGIN IF ")
                                      + limit + QStringLiteral(" THEN ") + action
                                      + QStringLiteral("; END IF; RETURN NEW; END $$")))
           && admin.execute(data::Sql(QStringLiteral("CREATE TRIGGER injected_failure BEFORE INSERT ON ") + quoted
                                      + QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION injected_failure()")));
}

// Inserts into the table go through again.
inline bool stopFailingInserts(data::Connection &admin, const QString &table)
{
    return admin.execute(data::Sql(QStringLiteral("DROP TRIGGER IF EXISTS injected_failure ON ")
                                   + admin.dialect().quoteTable(table)));
}

} // namespace testsupport
