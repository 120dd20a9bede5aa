-- Shop database version 3 -> 4, PostgreSQL.
-- The program runs the numbered scripts of this folder in order, all in one transaction, when it
-- starts on an older database; by hand:  psql -v ON_ERROR_STOP=1 -d DBNAME -f db/upgrade/postgres-004.sql
-- Each script ends by setting its version.

SET client_encoding = 'UTF8';
BEGIN;

-- Comparisons by order (a range of cards, of sale dates) are made in byte order, whatever collation
-- the database was made with (a Chinese one orders texts otherwise): these indexes serve them.
CREATE INDEX IF NOT EXISTS idx_member_card_bytes ON 会员管理 (会员卡号 COLLATE "C");
CREATE INDEX IF NOT EXISTS idx_sales_shop_date_bytes ON 销售明细 (所属店铺, 销售日期 COLLATE "C");

UPDATE schema_version SET version = 4;

COMMIT;
