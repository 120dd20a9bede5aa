#include "cashier/CounterReturn.h"

#include "cashier/LinePrice.h"
#include "cashier/MemberCard.h"
#include "context/AppContext.h"
#include "context/OperationLog.h"
#include "context/Rights.h"
#include "context/Today.h"
#include "data/RaceRetry.h"
#include "data/RecordSet.h"
#include "data/SqlBuilder.h"
#include "platform/MessageSeam.h"
#include "platform/NumberText.h"

#include <QDate>
#include <QList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace cashier {

namespace {

const QString kSalesTable = QStringLiteral("销售明细");
const QString kReturnsTable = QStringLiteral("退货管理");
const QString kStockTable = QStringLiteral("采购入库");
const QString kMemberTable = QStringLiteral("会员管理");
constexpr double kUnit = 1 + 0.0000001;

data::Sql lineOfShop(const AppContext &context, qint64 id)
{
    return data::both(data::eq(QStringLiteral("id"), id), data::eq(QStringLiteral("所属店铺"), context.currentShop));
}

SoldLine soldLineOf(const data::RecordSet &rs)
{
    SoldLine line;
    line.id = rs.integer(QStringLiteral("id"));
    const auto text = [&rs](const char16_t *column) { return rs.text(QString::fromUtf16(column)); };
    line.供货来源 = text(u"供货来源");
    line.商品名称 = text(u"商品名称");
    line.类别 = text(u"类别");
    line.款号 = text(u"款号");
    line.颜色 = text(u"颜色");
    line.尺码 = text(u"尺码");
    line.单位 = text(u"单位");
    line.数量 = text(u"数量");
    line.金额 = text(u"金额");
    line.进货价 = text(u"进货价");
    line.现金 = text(u"现金");
    line.储值 = text(u"储值");
    line.银行 = text(u"银行");
    line.积分 = text(u"积分");
    line.优惠券 = text(u"优惠券");
    line.销售日期 = text(u"销售日期");
    line.备注 = text(u"备注");
    line.会员编号 = text(u"会员编号");
    line.结付方式 = text(u"结付方式");
    line.小票单号 = text(u"小票单号");
    return line;
}

// With `lock`, the line stays locked until the transaction ends: a return of it elsewhere waits
// and then reads what this one left.
ReadStatus readLine(AppContext &context, qint64 id, SoldLine *line, bool lock = false)
{
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    data::Sql select = data::buildSelectSql(db.dialect(), kSalesTable, lineOfShop(context, id), true, QString(), false);
    if (lock)
        select.text += db.dialect().lockRowsSql();
    if (!rs.open(select))
        return ReadStatus::Failed;
    if (rs.rowCount() <= 0)
        return ReadStatus::Gone;
    *line = soldLineOf(rs);
    return ReadStatus::Found;
}

// The member the line's sale charged. The line keeps her card and the sale's day, not her row, and
// the sharing setting may have changed since the sale. A member who opened her card after the
// sale's day never paid it. Of the others, the selling shop's own member comes first, as at the
// checkout, unless she opened her card on the sale's day itself while another shop's member
// holds the card too (the day cannot tell whether the sale came before her). Found: that member,
// or the one member of another shop; Unknown (with the reason): no member holds the card, each
// holder opened it after the sale, or the day leaves several.
// *members: the holders that may have paid.
enum class LineMember { Found, Unknown, Failed };
LineMember memberOfLine(AppContext &context, const SoldLine &line, qint64 *memberId, int *members, PayerDoubt *doubt)
{
    data::Connection &db = context.connection();
    data::RecordSet rs(db);
    if (!rs.open(membersWithCardSql(db.dialect(), line.会员编号, context.currentShop, true)))
        return LineMember::Failed;
    struct Holder {
        qint64 id = 0;
        bool own = false;
        QDate opened;
    };
    const QDate saleDay = dateOfStoredText(line.销售日期);
    QList<Holder> mayHavePaid;
    int holders = 0;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        ++holders;
        const Holder holder{rs.integer(QStringLiteral("id")), rs.text(QStringLiteral("所属店铺")) == context.currentShop,
                            dateOfStoredText(rs.text(QStringLiteral("开卡日期")))};
        if (!(holder.opened.isValid() && saleDay.isValid() && holder.opened > saleDay))
            mayHavePaid.append(holder);
    }
    *members = int(mayHavePaid.size());
    if (mayHavePaid.isEmpty()) {
        *doubt = holders > 0 ? PayerDoubt::OpenedLater : PayerDoubt::NoHolder;
        return LineMember::Unknown;
    }
    const Holder &first = mayHavePaid.constFirst();
    if (mayHavePaid.size() == 1
        || (first.own && (!first.opened.isValid() || !saleDay.isValid() || first.opened < saleDay))) {
        *memberId = first.id;
        return LineMember::Found;
    }
    *doubt = first.own ? PayerDoubt::SameDay : PayerDoubt::OtherShops;
    return LineMember::Unknown;
}

// Locks the member row until the transaction ends: another return of her sale waits, so that the
// rest of the sale read next is the one this return changes.
bool lockMember(AppContext &context, qint64 memberId)
{
    data::Connection &db = context.connection();
    data::Sql select = data::buildSelectSql(db.dialect(), kMemberTable, QStringList{QStringLiteral("id")},
                                            data::eq(QStringLiteral("id"), memberId), true, QString(), false);
    select.text += db.dialect().lockRowsSql();
    data::RecordSet rs(db);
    return rs.open(select);
}

// The shop's stock row of the line's item that takes an undamaged unit back: the lowest id.
qint64 stockRowOfLine(AppContext &context, const SoldLine &line, bool *ok)
{
    data::Connection &db = context.connection();
    data::Sql where = data::both(data::eq(QStringLiteral("款号"), line.款号), data::eq(QStringLiteral("颜色"), line.颜色));
    where = data::both(where, data::eq(QStringLiteral("尺码"), line.尺码));
    where = data::both(where, data::eq(QStringLiteral("所属店铺"), context.currentShop));
    data::RecordSet rs(db);
    *ok = rs.open(data::buildSelectSql(db.dialect(), kStockTable, where, true, QStringLiteral("id ASC"), true));
    if (!*ok || rs.rowCount() <= 0)
        return 0;
    return rs.integer(QStringLiteral("id"));
}

// The lines of the line's sale still stored: one receipt number, day, shop and card, and the line
// itself whatever it carries (alone when it has no receipt number). Σ 金额 and Σ 积分 (the points
// part, in money).
struct SaleRest {
    double amount = 0;
    double pointsMoney = 0;
};
std::optional<SaleRest> restOfSale(AppContext &context, const SoldLine &line)
{
    data::Connection &db = context.connection();
    data::Sql where = data::eq(QStringLiteral("id"), line.id);
    if (!line.小票单号.isEmpty()) {
        data::Sql sale = data::both(data::eq(QStringLiteral("小票单号"), line.小票单号),
                                    data::eq(QStringLiteral("销售日期"), line.销售日期));
        sale = data::both(sale, data::eq(QStringLiteral("所属店铺"), context.currentShop));
        sale = data::both(sale, data::eq(QStringLiteral("会员编号"), line.会员编号));
        where = data::Sql(QStringLiteral("(")) + sale + data::Sql(QStringLiteral(") or ")) + where;
    }
    data::RecordSet rs(db);
    if (!rs.open(data::buildSelectSql(db.dialect(), kSalesTable, where, true, QStringLiteral("id ASC"), true)))
        return std::nullopt;
    SaleRest rest;
    for (rs.moveFirst(); !rs.pastLast(); rs.moveNext()) {
        rest.amount += textToNumber(rs.text(QStringLiteral("金额")));
        rest.pointsMoney += textToNumber(rs.text(QStringLiteral("积分")));
    }
    return rest;
}

// The ranking row of the line's style, month and shop counts the unit no more. A line sold
// before the ranking kept its rows has none: nothing to lower.
bool lowerRanking(AppContext &context, const SoldLine &line)
{
    data::Connection &db = context.connection();
    const data::Dialect &dialect = db.dialect();
    data::Sql where = data::both(data::eq(QStringLiteral("所属店铺"), context.currentShop),
                                 data::eq(QStringLiteral("当月时间"), line.销售日期.left(8)));
    where = data::both(where, data::eq(QStringLiteral("款号"), line.款号));
    return db.execute(data::buildUpdateSql(dialect, QStringLiteral("销量排行"),
                                           data::Sql(dialect.increment(QStringLiteral("已售数量")), {-1}), where, true));
}

// Whole units of a sum of money texts, without the binary noise of the additions.
qint64 wholeUnits(double x)
{
    return qint64(std::floor(roundTo(x, 6) + 1e-12));
}

} // namespace

MemberGiveBack memberGiveBack(double saleAmountBefore, double amountShare, double salePointsBefore,
                              double pointsShare, qint64 pointsPerUnit)
{
    const auto points = [pointsPerUnit](double money) { return qint64(roundTo(roundTo(money, 6) * double(pointsPerUnit), 0)); };
    MemberGiveBack back;
    back.pointsBack = points(salePointsBefore) - points(salePointsBefore - pointsShare);
    back.earned = wholeUnits(saleAmountBefore) - wholeUnits(saleAmountBefore - amountShare);
    return back;
}

ReturnFigures returnFigures(const SoldLine &line, const ShopSettings &settings)
{
    ReturnFigures f;
    f.quantity = textToNumber(line.数量);
    const double amount = textToNumber(line.金额);
    const double points = textToNumber(line.积分);
    const double voucher = textToNumber(line.优惠券);
    f.partial = f.quantity > kUnit;
    if (!f.partial) {
        f.amountShare = amount;
        f.pointsShare = points;
        f.storedShare = textToNumber(line.储值);
        f.cashShare = textToNumber(line.现金);
        f.voucherShare = voucher;
        f.bankShare = textToNumber(line.银行);
        f.received = amount - points - voucher;
        return f;
    }
    const int decimals = saleDecimals(settings);
    const double q = f.quantity;
    f.amountShare = roundTo(amount / q, decimals);
    f.pointsShare = roundTo(points / q, decimals);
    f.storedShare = roundTo(textToNumber(line.储值) / q, decimals);
    f.cashShare = roundTo(textToNumber(line.现金) / q, decimals);
    f.voucherShare = roundTo(voucher / q, decimals);
    f.bankShare = roundTo(textToNumber(line.银行) / q, decimals);
    f.received = amount / q - points / q - voucher / q;
    return f;
}

QString keptCashText(const SoldLine &line)
{
    if (line.现金.isEmpty())
        return line.现金;
    const double parts = textToNumber(line.现金) + textToNumber(line.银行) + textToNumber(line.积分)
                         + textToNumber(line.优惠券) + textToNumber(line.储值);
    const double change = std::max(0.0, parts - textToNumber(line.金额));
    return numberToText(roundTo(std::max(0.0, textToNumber(line.现金) - change), 6));
}

QString returnQuestionText(const SoldLine &line, const ReturnFigures &figures)
{
    return QStringLiteral("商品名称：【 ") + line.商品名称 + QStringLiteral("】\r\n分      类：【") + line.类别
           + QStringLiteral("】\r\n款      号：【") + line.款号 + QStringLiteral("】\r\n数      量：【") + line.数量
           + QStringLiteral("】\r\n销售金额：【") + line.金额 + QStringLiteral("】\r\n现金：【") + keptCashText(line)
           + QStringLiteral("】\r\n储值：【") + line.储值 + QStringLiteral("】\r\n银行：【") + line.银行
           + QStringLiteral("】\r\n积分：【") + line.积分 + QStringLiteral("】\r\n优惠券：【") + line.优惠券
           + QStringLiteral("】\r\n实收金额：【") + numberToText(figures.received)
           + QStringLiteral("】\r\n注：每次退款数量为 [1]\r\n消费的预存和积分系统自动归还！");
}

QString memberUnknownText(const QString &card, const QString &saleDate, PayerDoubt doubt, int members,
                          const ReturnFigures &figures, const MemberGiveBack &back)
{
    QString who;
    switch (doubt) {
    case PayerDoubt::NoHolder: who = QStringLiteral("】在各店铺都找不到会员"); break;
    case PayerDoubt::OtherShops:
        who = QStringLiteral("】有 %1 位其它店铺的会员都在用，无法确定是哪一位付的款").arg(members);
        break;
    case PayerDoubt::SameDay:
        who = QStringLiteral("】有 %1 位会员都在用，本店会员是在销售当天（%2）开的卡，无法确定是哪一位付的款")
                  .arg(members)
                  .arg(saleDate);
        break;
    case PayerDoubt::OpenedLater:
        who = QStringLiteral("】的会员都是在这笔销售（%1）之后才开的卡，找不到付款的会员").arg(saleDate);
        break;
    }
    return QStringLiteral("这件商品的会员卡号【") + card + who + QStringLiteral("。\r\n继续退货的话，它用掉的储值 ")
           + numberToText(figures.storedShare) + QStringLiteral(" 元和积分 ") + QString::number(back.pointsBack)
           + QStringLiteral(" 分（抵扣 ") + numberToText(figures.pointsShare)
           + QStringLiteral(" 元）不会自动还给会员，它所得的积分 ") + QString::number(back.earned)
           + QStringLiteral(" 分和消费金额 ") + QString::number(back.earned)
           + QStringLiteral(" 也不会自动扣回，请到会员管理中手工调整。\r\n是否继续退货？");
}

ReadStatus readSoldLine(AppContext &context, qint64 id, SoldLine *line)
{
    return readLine(context, id, line);
}

namespace {

// One try of the return, in one transaction.
ReturnResult returnOnce(AppContext &context, const DateParts &today, qint64 lineId, bool damaged,
                        bool memberUnknownAccepted)
{
    ReturnResult result;
    data::Connection &db = context.connection();
    const data::Dialect &dialect = db.dialect();

    data::Transaction tx = db.transaction();
    if (!tx.isActive())
        return result;
    // The line as it stands now, and locked: another workstation may have returned a unit since the
    // question, and none returns one of it until this return ends. Then the stock row, the ranking
    // row and the member row, in the one order of every writer (context/RowOrder.h).
    SoldLine line;
    switch (readLine(context, lineId, &line, true)) {
    case ReadStatus::Found: break;
    case ReadStatus::Gone: result.status = ReturnStatus::Gone; return result;
    case ReadStatus::Failed: return result;
    }
    const ReturnFigures f = returnFigures(line, context.shopSettings);

    const data::Pairs returned{{QStringLiteral("供货来源"), line.供货来源}, {QStringLiteral("商品名称"), line.商品名称},
                               {QStringLiteral("分类"), line.类别},       {QStringLiteral("款号"), line.款号},
                               {QStringLiteral("颜色"), line.颜色},       {QStringLiteral("尺码"), line.尺码},
                               {QStringLiteral("单位"), line.单位},       {QStringLiteral("成本价"), line.进货价},
                               {QStringLiteral("销售金额"), numberToText(f.received)},
                               {QStringLiteral("销售日期"), line.销售日期},
                               {QStringLiteral("退货日期"), today.dateText()},
                               {QStringLiteral("商品情况"), damaged ? QStringLiteral("有损") : QStringLiteral("无损")},
                               {QStringLiteral("备注"), line.备注},
                               {QStringLiteral("所属店铺"), context.currentShop}};
    if (!db.execute(data::buildInsertSql(dialect, kReturnsTable, returned)))
        return result;

    const QString action = (damaged ? QStringLiteral("销售明细---处理一笔有损退货！ ") : QStringLiteral("销售明细---处理一笔无损退货！ "))
                           + QStringList{line.供货来源, line.商品名称, line.类别, line.款号, line.颜色, line.尺码, line.单位}.join(
                               QStringLiteral("  "));
    if (!oplog::writeLogRow(context, action))
        return result;

    if (!damaged) {
        bool ok = false;
        const qint64 stockId = stockRowOfLine(context, line, &ok);
        if (!ok)
            return result;
        if (stockId > 0) {
            data::Sql set(dialect.increment(QStringLiteral("数量")), {1});
            set += data::Sql(QStringLiteral(",") + dialect.increment(QStringLiteral("已售")), {-1});
            if (!db.execute(data::buildUpdateSql(dialect, kStockTable, set, data::eq(QStringLiteral("id"), stockId), true)))
                return result;
        }
    }

    if (!lowerRanking(context, line))
        return result;

    // The member gets back what the unit used and gives back what it earned.
    if (!line.结付方式.isEmpty() && !line.会员编号.isEmpty()) {
        qint64 memberId = 0;
        int members = 0;
        PayerDoubt doubt = PayerDoubt::NoHolder;
        const LineMember member = memberOfLine(context, line, &memberId, &members, &doubt);
        if (member == LineMember::Failed)
            return result;
        if (member == LineMember::Found && !lockMember(context, memberId))
            return result;
        const std::optional<SaleRest> rest = restOfSale(context, line);
        if (!rest)
            return result;
        const MemberGiveBack back = memberGiveBack(rest->amount, f.amountShare, rest->pointsMoney, f.pointsShare,
                                                   textToInteger(context.shopSettings.抵扣值));
        if (member == LineMember::Unknown && !memberUnknownAccepted) {
            // Nothing is written: the cashier is asked first.
            result.status = ReturnStatus::MemberUnknown;
            result.memberQuestion = memberUnknownText(line.会员编号, line.销售日期, doubt, members, f, back);
            return result;
        }
        if (member == LineMember::Found) {
            data::Sql set(dialect.incrementDecimal(QStringLiteral("积分")), {back.pointsBack - back.earned});
            set += data::Sql(QStringLiteral(",最近消费=?"), {today.dateText()});
            set += data::Sql(QStringLiteral(",") + dialect.increment(QStringLiteral("消费金额")), {-back.earned});
            set += data::Sql(QStringLiteral(",") + dialect.incrementDecimal(QStringLiteral("会员储值")),
                             {numberToText(f.storedShare)});
            if (!db.execute(data::buildUpdateSql(dialect, kMemberTable, set, data::eq(QStringLiteral("id"), memberId), true)))
                return result;
        }
    }

    const data::Sql byLine = lineOfShop(context, lineId);
    if (f.partial) {
        const auto less = [](const QString &text, double share) { return numberToText(textToNumber(text) - share); };
        result.remainingQuantity = numberToText(f.quantity - 1);
        const data::Pairs changed{{QStringLiteral("数量"), result.remainingQuantity},
                                  {QStringLiteral("金额"), less(line.金额, f.amountShare)},
                                  {QStringLiteral("现金"), less(line.现金, f.cashShare)},
                                  {QStringLiteral("积分"), less(line.积分, f.pointsShare)},
                                  {QStringLiteral("优惠券"), less(line.优惠券, f.voucherShare)},
                                  {QStringLiteral("储值"), less(line.储值, f.storedShare)},
                                  {QStringLiteral("银行"), less(line.银行, f.bankShare)}};
        if (!db.execute(data::buildUpdateSql(dialect, kSalesTable, changed, byLine, true)) || db.numRowsAffected() != 1)
            return result;
    } else {
        data::Sql remove(QStringLiteral("DELETE FROM ") + dialect.quoteTable(kSalesTable) + QStringLiteral(" WHERE "));
        remove += byLine;
        if (!db.execute(remove) || db.numRowsAffected() != 1)
            return result;
    }
    if (!tx.commit())
        return result;
    result.status = f.partial ? ReturnStatus::Partial : ReturnStatus::Whole;
    return result;
}

// The return itself, every try of it, for an account already let through.
ReturnResult returnUnit(AppContext &context, qint64 lineId, bool damaged, bool memberUnknownAccepted)
{
    const DateParts today = datingNow(context);
    data::RaceRetry retry(context.connection());
    ReturnResult result =
        retry.run([&] { return returnOnce(context, today, lineId, damaged, memberUnknownAccepted); });
    if (retry.lost())
        result.status = ReturnStatus::Contended;
    return result;
}

ReturnResult declined(ReturnStatus status = ReturnStatus::Declined)
{
    ReturnResult result;
    result.status = status;
    return result;
}

} // namespace

ReturnResult applyCounterReturn(AppContext &context, qint64 lineId, bool damaged, bool memberUnknownAccepted)
{
    if (!rights::hasRight(context, rights::CounterRight))
        return declined(ReturnStatus::Refused);
    return returnUnit(context, lineId, damaged, memberUnknownAccepted);
}

ReturnResult returnOneUnit(AppContext &context, std::optional<qint64> lineId, QWidget *parent)
{
    // A return is the counter's work, whichever page offers it.
    if (!rights::checkRight(context, rights::CounterRight, parent))
        return declined(ReturnStatus::Refused);
    if (!lineId) {
        MessageSeam::message(parent, QString(), returntexts::NothingSelected);
        return declined();
    }
    SoldLine line;
    switch (readSoldLine(context, *lineId, &line)) {
    case ReadStatus::Found: break;
    case ReadStatus::Gone: MessageSeam::message(parent, QString(), returntexts::LineGone); return declined(ReturnStatus::Gone);
    case ReadStatus::Failed: MessageSeam::message(parent, QString(), returntexts::Failed); return declined(ReturnStatus::Failed);
    }
    const ReturnFigures figures = returnFigures(line, context.shopSettings);
    if (!MessageSeam::question(parent, returntexts::ConfirmTitle, returnQuestionText(line, figures)))
        return declined();
    const bool damaged = MessageSeam::question(parent, returntexts::DamageTitle, returntexts::DamageQuestion);
    ReturnResult result = returnUnit(context, *lineId, damaged, false);
    if (result.status == ReturnStatus::MemberUnknown) {
        // The member who paid cannot be told: the cashier decides, before anything is written.
        if (!MessageSeam::question(parent, returntexts::MemberUnknownTitle, result.memberQuestion, MessageIcon::Warning,
                                   DefaultAnswer::No))
            return declined();
        result = returnUnit(context, *lineId, damaged, true);
    }
    switch (result.status) {
    case ReturnStatus::Gone:
        MessageSeam::message(parent, QString(), returntexts::LineGone);
        break;
    case ReturnStatus::Failed:
    case ReturnStatus::MemberUnknown:
        MessageSeam::message(parent, QString(), returntexts::Failed);
        break;
    case ReturnStatus::Contended:
        MessageSeam::message(parent, QString(), data::lostRaceText());
        break;
    default:
        break;
    }
    return result;
}

} // namespace cashier
