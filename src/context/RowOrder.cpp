/*
 * Pure helpers of the lock order: the positions in which to take stock rows, and the key of a
 * record's transaction lock.
 */
#include "context/RowOrder.h"

#include <QCryptographicHash>

#include <algorithm>
#include <numeric>

namespace roworder {

QList<int> stockRowOrder(const QList<qint64> &ids)
{
    QList<int> order(ids.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&ids](int a, int b) { return ids.at(a) < ids.at(b); });
    return order;
}

qint64 recordLock(const char *kind, const QStringList &texts)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray(kind));
    for (const QString &text : texts) {
        // A NUL before each text keeps {"ab"} and {"a","b"} from giving the same key.
        hash.addData(QByteArray(1, '\0'));
        hash.addData(text.toUtf8());
    }
    const QByteArray digest = hash.result();
    // The first eight digest bytes, the first byte highest, form the 64-bit key, which may come
    // out negative.
    quint64 key = 0;
    for (int i = 0; i < 8; ++i)
        key = (key << 8) | quint8(digest.at(i));
    return qint64(key);
}

} // namespace roworder
