#pragma once
// Text columns of a PostgreSQL test database given the Chinese ICU collation zh-x-icu, as on a
// server whose databases were made with a Chinese locale: it orders texts otherwise than byte order
// ("800:" before "8009", "a" before "B"). The server's own ICU collation needs no locale of the
// operating system.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "data/Connection.h"
#include "data/Sql.h"

namespace testsupport {

// Gives `columns` of `table` the collation zh-x-icu; the indexes on them are built again with it
// (an index made with a collation of its own keeps it). Fails the test when it cannot.
inline void useChineseCollation(data::Connection &connection, const QString &table, const QStringList &columns)
{
    QStringList changes;
    for (const QString &column : columns)
        changes << QStringLiteral("ALTER COLUMN %1 TYPE text COLLATE \"zh-x-icu\"").arg(column);
    ASSERT_TRUE(connection.execute(data::Sql(QStringLiteral("ALTER TABLE %1 ").arg(table) + changes.join(u',') + u';')))
        << connection.lastError().toStdString();
}

} // namespace testsupport
