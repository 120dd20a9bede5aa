-- Shop database version 3 -> 4, SQLite.
-- The program runs the numbered scripts of this folder in order, all in one transaction, when it
-- starts on an older database; by hand:  sqlite3 qi.db < db/upgrade/sqlite-004.sql
-- Each script ends by setting its version.
-- The server's version 4 adds indexes for comparisons in byte order. SQLite compares texts in byte
-- order already, and its plain indexes serve the same statements: nothing else changes here.

BEGIN;

PRAGMA user_version = 4;

COMMIT;
