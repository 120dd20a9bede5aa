/*
 * Keeps an exclusive table lock open while a watcher thread polls pg_locks for the given session
 * to wait, then ends that session; the caller's step runs meanwhile on this thread.
 */
#pragma once

#include "data/Connection.h"
#include "data/RecordSet.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "support/TestDatabase.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

// Runs the step while `holder` holds the stock table; the server ends the session `pid` of `db` as
// soon as it waits for that lock.
inline void runWhileTheSessionIsEnded(testsupport::TestDatabase &db, data::Connection &holder, qint64 pid,
                                      const std::function<void()> &step)
{
    data::Transaction hold = holder.transaction();
    ASSERT_TRUE(holder.execute(data::Sql(QStringLiteral("LOCK TABLE \"采购入库\" IN ACCESS EXCLUSIVE MODE"))));
    std::atomic<bool> ended{false};
    std::thread server([&] {
        data::Connection watcher;
        if (!db.openAnother(watcher))
            return;
        // Stops after at most 3000 polls, sleeping 5 ms when nothing waits, so a step that never
        // blocks cannot hang the test.
        for (int poll = 0; poll < 3000 && !ended; ++poll) {
            data::RecordSet waiting(watcher);
            if (!waiting.open(data::Sql(
                    QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = CAST(? AS integer) AND NOT granted"), {pid})))
                break;
            if (waiting.integer(0) > 0)
                ended = testsupport::TestDatabase::endSession(watcher, pid);
            else
                QThread::msleep(5);
        }
        watcher.close();
    });
    step();
    // Joined before the rollback, so the lock still stands while the watcher may end the session.
    server.join();
    hold.rollback();
    // Stays false if the watcher failed to connect, its query failed, or polling ran out.
    ASSERT_TRUE(ended.load()) << "the counter's statement never waited for the lock";
}
