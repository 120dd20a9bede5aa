// A password bound to a statement never shows where the statement is written out: the text shows
// the same mask for every password, whatever its length, and the other values as they are.
#include <gtest/gtest.h>

#include "data/Dialect.h"
#include "data/SqlBuilder.h"

using namespace data;

namespace {

TEST(SecretValues, EveryPasswordShowsAsTheSameMask)
{
    const Dialect &d = Dialect::forBackend(Backend::Sqlite);
    const auto shapes = [&](const QString &password) {
        return QStringList{
            buildSelectSql(d, QStringLiteral("帐号管理"),
                           both(eq(QStringLiteral("帐号"), QStringLiteral("cs")), eq(QStringLiteral("密码"), password)),
                           true, QStringLiteral("id ASC"), true)
                .display(),
            buildInsertSql(d, QStringLiteral("帐号管理"),
                           {{QStringLiteral("帐号"), QStringLiteral("cs")}, {QStringLiteral("密码"), password},
                            {QStringLiteral("姓名"), QStringLiteral("王")}})
                .display(),
            buildUpdateSql(d, QStringLiteral("帐号管理"), {{QStringLiteral("姓名"), QStringLiteral("王")}, {QStringLiteral("密码"), password}},
                           eq(QStringLiteral("id"), 7), true)
                .display(),
        };
    };
    const QStringList shortOne = shapes(QStringLiteral("1"));
    const QStringList longOne = shapes(QStringLiteral("Pw-7q!x's very long password"));
    EXPECT_EQ(shortOne, longOne) << "the mask gives nothing away, not even the length";
    EXPECT_EQ(longOne,
              (QStringList{QStringLiteral("SELECT * FROM [帐号管理] WHERE 帐号='cs' and 密码='***' ORDER BY id ASC"),
                           QStringLiteral("INSERT INTO [帐号管理] (帐号,密码,姓名) VALUES ('cs','***','王')"),
                           QStringLiteral("UPDATE [帐号管理] SET 姓名='王',密码='***' WHERE id=7")}));
}

TEST(SecretValues, TheDatabasesTextLosesThePasswordToo)
{
    const Sql sql = Sql(QStringLiteral("UPDATE t SET ")) + eq(QStringLiteral("帐号"), QStringLiteral("cs")) + Sql(QStringLiteral(","))
        + eq(QStringLiteral("密码"), QStringLiteral("Pw-7q!x"));
    EXPECT_EQ(sql.withoutSecrets(QStringLiteral("Failing row contains (3, cs, Pw-7q!x, 王).")),
              QStringLiteral("Failing row contains (3, cs, ***, 王)."));
    // The values still reach the database as they are.
    EXPECT_EQ(sql.values, (QVariantList{QStringLiteral("cs"), QStringLiteral("Pw-7q!x")}));
}

} // namespace
