/*
 * Builds the workbook name of a member-page export and runs an export with its progress and
 * closing message. Both export functions name the workbook through memberExportName and write it
 * through exportListWithProgress. A cancelled export returns before any message is shown.
 * exportMemberList checks the right 导出会员 first and writes its log row only once the workbook is
 * written, so a failed export leaves no log row.
 */
#include "members/MemberExport.h"

#include "context/AppContext.h"
#include "context/Today.h"
#include "context/OperationLog.h"
#include "context/Rights.h"
#include "lists/ListExport.h"
#include "platform/Clock.h"
#include "platform/MessageSeam.h"

namespace members {

QString memberExportName(AppContext &context, const QString &prefix)
{
    // The date in the context is refreshed before it is read, so the name carries the current date
    // rather than the one last stored there.
    refreshToday(context, true);
    const DateParts &today = context.today;
    const QDateTime now = Clock::now();
    return excelExportName(prefix, dateOfToday(today), now.time());
}

bool exportListWithMessage(AppContext &context, const ReportList *list, const QString &prefix, QWidget *parent)
{
    const ExcelExportResult result = exportListWithProgress(parent, list, prefix, memberExportName(context, prefix));
    // A cancel returns here: no message, and the result is false.
    if (result.cancelled)
        return false;
    MessageSeam::message(parent, QString(),
                         result.written ? exportSuccessText(prefix, result) : exportFailureText(prefix, result));
    return result.written;
}

void exportMemberList(AppContext &context, const ReportList *memberList, QWidget *parent)
{
    if (!rights::checkRight(context, QStringLiteral("导出会员"), parent))
        return;
    const ExcelExportResult result = exportListWithProgress(parent, memberList, kMemberExportPrefix,
                                                            memberExportName(context, kMemberExportPrefix));
    if (result.cancelled)
        return;
    if (result.written)
        oplog::writeLogRow(context, kMemberExportLogText);
    MessageSeam::message(parent, QString(),
                         result.written ? exportSuccessText(kMemberExportPrefix, result)
                                        : exportFailureText(kMemberExportPrefix, result));
}

} // namespace members
