#pragma once
// Running one operation again, whole, when it lost a race.
//
// Writers take their rows in one order (see context/RowOrder.h), so two workstations never wait
// for each other in a circle of their own making. A server can still end a transaction as a
// deadlock's victim or for a serialization failure, and a busy SQLite file can refuse one; the
// statement fails, the transaction is rolled back whole, and nothing of it is kept. Such an
// operation is run again from its reads (never a statement of it alone: a statement inside a
// transaction is never replayed), a few times after a short random wait, before the user hears
// of it. Every other failure, and every refusal of the operation's own (not enough stock, say),
// ends it at once.
//
//     data::RaceRetry retry(db);
//     const Result result = retry.run([&] { return writeOnce(...); }); // one transaction per call
//     if (retry.lost()) ... say data::lostRaceText() ...
#include <QString>

#include "data/Connection.h"

namespace data {

// What the user reads when an operation lost its race every time it tried: nothing written.
QString lostRaceText();

class RaceRetry {
public:
    // How many times an operation runs at most.
    static constexpr int tries = 5;

    explicit RaceRetry(Connection &connection) : m_connection(connection) {}

    // Runs attempt (one whole operation: its reads, its writes and its commit in a transaction of
    // its own, ended when it returns) until it did not lose a race, at most `tries` times; returns
    // what its last run returned. Inside a transaction that is already open, it runs once: that
    // transaction fails whole, and its own operation decides.
    template <typename Attempt>
    auto run(Attempt &&attempt) -> decltype(attempt())
    {
        const bool alone = !m_connection.inTransaction();
        for (int n = 1;; ++n) {
            const qint64 before = m_connection.racesLost();
            auto result = attempt();
            m_lost = m_connection.racesLost() != before;
            m_tried = n;
            if (!m_lost || !alone || n >= tries)
                return result;
            pauseBeforeTry(n + 1);
        }
    }

    // The last run lost its race: nothing of it was written.
    bool lost() const { return m_lost; }
    // How many times the operation ran.
    int tried() const { return m_tried; }

private:
    // Logs the lost race and waits a short random time, longer with each try, so that the
    // workstations that met do not meet again at once.
    void pauseBeforeTry(int next) const;

    Connection &m_connection;
    bool m_lost = false;
    int m_tried = 0;
};

} // namespace data
