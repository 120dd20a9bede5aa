-- Shop database version 2 -> 3, SQLite.
-- The program runs the numbered scripts of this folder in order, all in one transaction, when it
-- starts on an older database; by hand:  sqlite3 qi.db < db/upgrade/sqlite-003.sql
-- Each script ends by setting its version.

BEGIN;

-- A held order restored and held again replaces the old one: the register keeps which order that
-- was, so a till still holding the old one is told by which order it was replaced.
ALTER TABLE 挂单号 ADD COLUMN 原挂单号 TEXT DEFAULT '';

PRAGMA user_version = 3;

COMMIT;
