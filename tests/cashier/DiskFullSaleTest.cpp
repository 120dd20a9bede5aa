// A sale whose commit the disk refuses: nothing is written, the cart stays, and the clerk reads the
// commit's reason in Chinese, not the rollback's complaint that no transaction was left to undo (the
// backend's own words go to the log). The disk takes no more for the test process alone: its files
// may not grow past their first byte while the sale commits, and the backend ends the transaction.
#include "CounterFixture.h"

#include "cashier/Cart.h"
#include "cashier/SaleWriter.h"
#include "platform/MessageScript.h"
#include "platform/ProgramLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

using namespace cashier;
using namespace countertest;

namespace {

// Files of the process cannot grow past one byte while it lives.
class FullDisk {
public:
    FullDisk()
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit full = m_saved;
        full.rlim_cur = 1;
        m_set = setrlimit(RLIMIT_FSIZE, &full) == 0;
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    bool set() const { return m_set; }

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
    bool m_set = false;
};

TEST(DiskFullSale, TheCommitsReasonIsSaidInChineseAndNothingIsWritten)
{
    Counter counter(data::Backend::Sqlite);
    ASSERT_TRUE(counter.ok()) << counter.db.error().toStdString();
    counter.context.receiptPrintFlag = QStringLiteral("假");
    const qint64 stock = counter.addStock({});
    QTemporaryDir logDir;
    const QString previousLog = programlog::path();
    programlog::setPath(logDir.filePath(QStringLiteral("log.txt")));
    // An empty write-ahead log: the commit writes its header first, at the start of the file.
    ASSERT_TRUE(counter.conn().execute(data::Sql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))));

    Cart cart;
    cart.append(shirtLine(stock));

    MessageScript script;
    SaleResult result;
    {
        FullDisk full;
        ASSERT_TRUE(full.set());
        result = writeSale(counter.context, cart, SplitPayment{}, SaleMember{}, QStringLiteral("80"), SaleHooks{});
    }
    programlog::setPath(previousLog);
    EXPECT_EQ(result.status, SaleStatus::Failed);
    ASSERT_EQ(script.texts().size(), 1) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(script.texts().at(0), QStringLiteral("本单保存失败，没有写入任何数据，请重试：读写磁盘出错，磁盘可能已满或已损坏"));
    EXPECT_EQ(cart.count(), 1);
    EXPECT_EQ(counter.count(QStringLiteral("销售明细")), 0);
    EXPECT_EQ(counter.text(QStringLiteral("采购入库"), stock, QStringLiteral("数量")), QStringLiteral("5"));
}

} // namespace
