#include "data/RaceRetry.h"

#include "platform/ProgramLog.h"

#include <QRandomGenerator>
#include <QThread>

namespace data {

QString lostRaceText()
{
    return QStringLiteral("另一台电脑此刻正在修改相同的商品或会员，本次操作没有写入任何数据，请再试一次！");
}

void RaceRetry::pauseBeforeTry(int next) const
{
    programlog::write(QStringLiteral("另一台电脑同时在修改相同的行，本次操作已全部撤销，第 %1 次重新执行").arg(next));
    // 5-20 ms before the second try, up to 20-80 ms before the last.
    const int step = next - 1;
    QThread::msleep(5 * step + QRandomGenerator::global()->bounded(15 * step + 1));
}

} // namespace data
