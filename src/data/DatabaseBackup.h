#pragma once
// The daily backup of the network database: one pg_dump file (custom format) per calendar day in the
// program directory's folder `backup`, named by the day without leading zeros and without extension
// (11 March 2015 gives 2015-3-11). A later backup of the same day replaces the earlier one.
#include <QDate>
#include <QDateTime>
#include <QString>

#include "data/ServerSettings.h"

namespace data {

// The day's file name: year-month-day, each in decimal without leading zeros ("2015-3-1").
QString backupFileName(const QDate &day);
// <programDir>/backup: the one folder that backups are written to, listed from and restored from.
QString backupFolder(const QString &programDir);

struct BackupResult {
    bool ok = false;
    QString file;  // the day's backup file
    QString error; // why it failed
};

// Dumps the database of `settings` into the day's file of <programDir>/backup, making the folder
// when it is missing. pg_dump writes a hidden temporary file in the folder (never listed as a
// backup); only when it succeeded does that file replace the day's file, so a failed backup never
// costs the day's earlier one, and nothing of a failed dump is left behind.
// Backups hold every shop's data and accounts: the folder can be entered by the program's user
// only (0700, made so, and made so again when it was not), and every file in it, the temporary
// one from its creation, can be read by that user only (0600). The temporary files that killed
// backups left are removed first; one whose backup still runs (its process lives, or it holds the
// file's lock) is left alone.
// A valid `takenAt` becomes the file's modification time: the time the backup was taken.
BackupResult backupDatabase(const ServerSettings &settings, const QString &programDir, const QDate &day,
                            const QDateTime &takenAt = QDateTime());

// When the backup in `file` was taken (its modification time); invalid when there is no such file.
QDateTime backupTakenAt(const QString &file);
// How the restore list and its question name the backup `name` of <programDir>/backup: the day
// and the time it was taken ("2015-3-1 21:30:05"), the whole date of the time when it is not the
// day's ("2015-3-1（备份于 2015-03-02 00:10:00）"), the name alone when there is no such file.
QString backupLabel(const QString &programDir, const QString &name);

} // namespace data
