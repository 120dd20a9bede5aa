/*
 * Implements the network database's care steps: the silent backup when the main window closes, the
 * guarded restore of a chosen backup file, and the copy of the single-machine qi.db into the
 * server, plus the texts each step shows. The restore and the move check their preconditions and
 * ask the user before touching any connection. They then run the long step under a wait cursor and
 * turn the data layer's result into an outcome and a message. installDatabaseCare wires these in
 * by storing lambdas in MainPages and in the settings window's static hooks.
 */
#include "shell/DatabaseCare.h"

#include "context/AppContext.h"
#include "context/ShopDatabase.h"
#include "data/DataMove.h"
#include "data/DatabaseBackup.h"
#include "data/DatabaseRestore.h"
#include "data/SchemaUpgrade.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"
#include "platform/ProgramDir.h"
#include "platform/ProgramLog.h"
#include "shell/DatabaseSettingsWindow.h"
#include "shell/MainPages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>

namespace shell {

namespace {

// The wait cursor while a long step runs on the window's thread.
struct WaitCursor {
    // Qt stacks override cursors, so each set needs exactly one restore; the destructor supplies
    // it, also on an early return.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Lets the window paint its progress now and then, without taking the user's clicks and keys.
constexpr int progressPaintMs = 100;

} // namespace

void backupSqlServerDatabase(AppContext &context)
{
    WaitCursor wait;
    // One clock reading gives both the day that names the file and the time, so the two cannot
    // fall on different sides of midnight.
    const QDateTime now = Clock::now();
    const data::BackupResult result = data::backupDatabase(context.sqlServerSettings, ProgramDir::path(), now.date(), now);
    // A failure is only logged, so the main window's closing goes on.
    if (!result.ok)
        programlog::write(QStringLiteral("数据自动备份失败：") + result.file + QStringLiteral(" -- ") + result.error);
}

void endWhenDatabaseReplaced(AppContext &context)
{
    // The handler captures nothing, so it does not depend on the context or any window still
    // existing when it runs.
    context.connection().setDatabaseReplacedHandler([] {
        // As after a restore on this workstation: the message, then the program ends.
        MessageSeam::message(nullptr, QString(), data::DatabaseReplacedText, MessageIcon::Warning);
        // exit only tells the event loop to return once the current handler finishes.
        QCoreApplication::exit(0);
    });
}

void closeMainConnections(AppContext &context)
{
    context.connection().close();
}

RestoreOutcome restoreSqlServerDatabase(AppContext &context, bool networkTicked, const QString &backupFile,
                                        QWidget *parent)
{
    // Every refusal and the cancel return before closeMainConnections, so they leave the program's
    // connection open.
    if (!networkTicked) {
        MessageSeam::message(parent, QString(), RestoreSingleMachineText);
        return RestoreOutcome::NotNetwork;
    }
    if (backupFile.isEmpty()) {
        MessageSeam::message(parent, QString(), RestoreNothingChosenText);
        return RestoreOutcome::NothingChosen;
    }
    // Default No means Enter cannot start a restore. The question names the backup by the label
    // built from its file name.
    if (!MessageSeam::question(parent, RestoreTitle, RestoreQuestionText.arg(data::backupLabel(ProgramDir::path(), backupFile)),
                               MessageIcon::Warning,
                               DefaultAnswer::No))
        return RestoreOutcome::Cancelled;
    // The program's own connection is closed first, so it holds nothing open on the database being
    // replaced.
    closeMainConnections(context);
    data::RestoreResult result;
    {
        // Scoped so the normal cursor is back before any message box appears.
        WaitCursor wait;
        // The combo item keeps only the file name; the full path is formed here inside the program
        // directory's backup folder.
        result = data::restoreDatabase(context.sqlServerSettings,
                                       QDir(data::backupFolder(ProgramDir::path())).filePath(backupFile));
    }
    if (!result.ok) {
        programlog::write(QStringLiteral("数据库还原失败：") + backupFile + QStringLiteral(" -- ") + result.error);
        openShopDatabase(context); // the program works on with the database as it was
        MessageSeam::message(parent, QString(), RestoreFailedText);
        return RestoreOutcome::Failed;
    }
    // On success the connection stays closed; the hook in installDatabaseCare ends the program
    // after this message.
    MessageSeam::message(parent, QString(), RestoredText);
    return RestoreOutcome::Restored;
}

QString moveQuestionText()
{
    return QStringLiteral("单机版一键搬迁：此操作将数据搬迁至网络版SQL数据库\r\n"
                          "请确认已将程序目录下的SQL模版导入SQL数据\r\n"
                          "搬迁以下数据表的全部数据（每一列，含商品和店铺的库存报警设置）：")
           + data::shopTables().join(QStringLiteral("、"));
}

QString moveProgressText(const QString &caption, data::DataMoveStep step, const QString &table, qint64 moved,
                         qint64 total)
{
    // Integer percent that truncates: 999 of 1000 rows gives 99. A total of 0 gives 100 rather
    // than dividing by zero.
    const qint64 percent = total > 0 ? moved * 100 / total : 100;
    // The index step names the table whose indexes are being built; every other step reads as
    // moving that table.
    const QString doing = step == data::DataMoveStep::Indexes ? QStringLiteral("正在建立索引（%1）…").arg(table)
                                                               : QStringLiteral("正在搬迁 %1").arg(table);
    return QStringLiteral("%1（已完成 %2%，%3/%4 行，%5）").arg(caption).arg(percent).arg(moved).arg(total).arg(doing);
}

QString moveNulCellsList(const QList<std::pair<QString, qint64>> &nulCells)
{
    QStringList parts;
    for (const auto &[table, cells] : nulCells)
        parts << QStringLiteral("%1 %2 个单元格").arg(table).arg(cells);
    return parts.join(QStringLiteral("、"));
}

namespace {

// At most `shown` lines, then how many there are in all.
QString listedLines(const QStringList &lines, const QString &total)
{
    // For 25 lines: the first 20 are joined, then "……" and the total text filled with 25.
    constexpr int shown = 20;
    QString text = lines.mid(0, shown).join(QStringLiteral("\r\n"));
    if (lines.size() > shown)
        text += QStringLiteral("\r\n……") + total.arg(lines.size());
    return text;
}

} // namespace

QString moveCollisionsText(const QList<data::MoveCollision> &collisions)
{
    QStringList lines;
    // Each collision kind gets its own sentence. The barcode case names the style on both sides
    // (fileStyle from the file, serverStyle from the server).
    for (const data::MoveCollision &c : collisions) {
        switch (c.kind) {
        case data::MoveCollision::Shop:
            lines << QStringLiteral("店铺【%1】：网络版数据库中已有这个店铺的数据（表 %2）。同一店铺的数据不能搬迁两次，两个店铺也不能同名。")
                         .arg(c.name, c.where);
            break;
        case data::MoveCollision::Account:
            lines << QStringLiteral("帐号【%1】：网络版数据库中【%2】店铺已有这个帐号。两个同名的帐号登录时分不清。").arg(c.name, c.where);
            break;
        case data::MoveCollision::Barcode:
            lines << QStringLiteral("条码【%1】：单机版中是款号“%2”的条码，网络版数据库中【%3】店铺是款号“%4”的条码。一个条码只能对应一个款号。")
                         .arg(c.name, c.fileStyle, c.where, c.serverStyle);
            break;
        }
    }
    return listedLines(lines, QStringLiteral("共 %1 处冲突"));
}

QString movedIntoChainText(const data::DataMoveResult &result)
{
    // Names are joined with 】【 inside the template's outer brackets, so ["A","B"] shows as 【A】【B】.
    QString text = QStringLiteral("数据库已搬迁完成！店铺【%1】已加入网络版数据库，其它店铺的数据没有改动。")
                       .arg(result.shops.join(QStringLiteral("】【")));
    text += QStringLiteral("\r\n网络版数据库中原来已有店铺，管理员帐号 admin 仍用网络版数据库原来的密码和设置，"
                           "单机版中 admin 的密码和设置没有搬迁。");
    // The shared-card paragraph is added only when some card number also exists in another shop;
    // each card lists those shops.
    if (!result.sharedCards.isEmpty()) {
        QStringList cards;
        for (const data::SharedCard &card : result.sharedCards)
            cards << card.card + QStringLiteral("（") + card.shops.join(QStringLiteral("、")) + QStringLiteral("）");
        text += QStringLiteral("\r\n以下会员卡号在其它店铺也有会员，已照样搬迁（会员卡属于办卡的店铺）。开启会员共享时，"
                               "收银和退货时优先找本店的会员，其它店铺的同号会员在本店无法使用：\r\n")
                + listedLines(cards, QStringLiteral("共 %1 个卡号"))
                + QStringLiteral("\r\n要共享会员，请到会员管理中为这些会员改用各不相同的卡号。");
    }
    return text;
}

MoveOutcome migrateToNetworkDatabase(AppContext &context, QLabel *movingLabel, QWidget *parent)
{
    // Asked before any connection is opened, so Cancelled touches nothing.
    if (!MessageSeam::question(parent, MoveTitle, moveQuestionText(), MessageIcon::Warning, DefaultAnswer::No))
        return MoveOutcome::Cancelled;
    // The server is opened first; if it is unreachable the file is never opened.
    data::Connection target;
    if (!target.openPostgres(context.sqlServerSettings)) {
        MessageSeam::message(parent, QString(), MoveNoServerText);
        return MoveOutcome::NoServer;
    }
    data::Connection source;
    if (!source.openSqlite(ProgramDir::file(QStringLiteral("qi.db")), data::shopTables())) {
        MessageSeam::message(parent, QString(), MoveNoSourceText + QStringLiteral("\r\n") + source.lastError());
        return MoveOutcome::NoSource;
    }

    // The caption is kept so the label can show it again after the progress texts.
    const QString caption = movingLabel ? movingLabel->text() : QString();
    QElapsedTimer sincePaint;
    sincePaint.start();
    // Row updates are skipped when under 100 ms have passed since the last paint. A table's first
    // (moved 0) and last (moved == total) row update, and every index step, always repaint.
    // ExcludeUserInputEvents repaints without handling clicks or keys; those wait in the queue.
    const auto progress = [&](data::DataMoveStep step, const QString &table, qint64 moved, qint64 total) {
        if (!movingLabel
            || (step == data::DataMoveStep::Rows && moved > 0 && moved < total && sincePaint.elapsed() < progressPaintMs))
            return;
        movingLabel->setText(moveProgressText(caption, step, table, moved, total));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sincePaint.restart();
    };
    // Painted once before the move, which keeps the event loop busy until it returns.
    if (movingLabel) {
        movingLabel->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    data::DataMoveResult result;
    {
        WaitCursor wait;
        result = data::moveShopData(source, target, progress);
    }
    if (movingLabel) {
        movingLabel->hide();
        movingLabel->setText(caption);
    }

    switch (result.outcome) {
    case data::DataMoveResult::Moved: {
        // A move that joined a server already holding shops gets the chain text; otherwise the
        // plain completion text.
        const QString moved = result.joined ? movedIntoChainText(result) : MovedText;
        if (result.nulCells.isEmpty()) {
            MessageSeam::message(parent, QString(), moved);
        } else {
            // Cells that lost NUL characters are both logged and appended to the message.
            const QString list = moveNulCellsList(result.nulCells);
            programlog::write(QStringLiteral("数据搬迁：以下单元格含空字符（NUL），已去掉空字符后搬迁：") + list);
            MessageSeam::message(parent, QString(), moved + QStringLiteral("\r\n") + MovedNulCellsText.arg(list));
        }
        return MoveOutcome::Moved;
    }
    case data::DataMoveResult::NotShopDatabase:
        MessageSeam::message(parent, QString(), MoveNoTemplateText);
        return MoveOutcome::NoTemplate;
    case data::DataMoveResult::Collides:
        MessageSeam::message(parent, QString(),
                             MoveCollidesText + QStringLiteral("\r\n") + moveCollisionsText(result.collisions)
                                 + QStringLiteral("\r\n") + MoveCollidesAdviceText);
        return MoveOutcome::Refused;
    // Failed falls through to the shared failure report after the switch.
    case data::DataMoveResult::Failed:
        break;
    }
    programlog::write(QStringLiteral("数据搬迁失败，已全部撤销：") + result.table + QStringLiteral(" -- ") + result.error);
    QString text = MoveFailedText;
    // The table and error are appended only when the result carries either of them.
    if (!result.table.isEmpty() || !result.error.isEmpty())
        text += QStringLiteral("\r\n") + result.table + QStringLiteral("：") + result.error;
    MessageSeam::message(parent, QString(), text);
    return MoveOutcome::Failed;
}

void installDatabaseCare(MainPages &pages)
{
    pages.backupNetworkDatabase = [](AppContext &context) { backupSqlServerDatabase(context); };
    DatabaseSettingsWindow::Hooks hooks;
    // The window passes its own state: the network tick, the chosen file and itself as the message
    // parent.
    hooks.restoreDatabase = [](DatabaseSettingsWindow &window) {
        if (restoreSqlServerDatabase(window.context(), window.networkModeTicked(), window.selectedBackupFile(), &window)
            == RestoreOutcome::Restored)
            QCoreApplication::exit(0); // the database under the program's windows is another now
    };
    hooks.migrateToNetworkDatabase = [](DatabaseSettingsWindow &window) {
        migrateToNetworkDatabase(window.context(), window.movingLabel(), &window);
    };
    DatabaseSettingsWindow::setHooks(std::move(hooks));
}

} // namespace shell
