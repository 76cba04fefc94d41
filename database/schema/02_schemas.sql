-- Data schemas of the database of record.
CREATE SCHEMA orvik;
CREATE SCHEMA orvik_fis;
CREATE SCHEMA orvik_fin;
CREATE SCHEMA orvik_mat;
CREATE SCHEMA orvik_ger;
CREATE SCHEMA orvik_rh;

-- Each stored package is a schema of its own; its functions and its session state live there.
CREATE SCHEMA pkg_orvik;
CREATE SCHEMA pkg_erro;
CREATE SCHEMA pkg_conta_contabil;
CREATE SCHEMA pkg_filial;
CREATE SCHEMA pkg_inconsistencia_contabil;
CREATE SCHEMA pkg_lancamento_contabil;
CREATE SCHEMA pkg_contabilizacao;

-- Objects created later by the loading role are readable by orvik_user without a grant of
-- their own; the writes the screens need are granted table by table (packages/90_grants.sql).
ALTER DEFAULT PRIVILEGES IN SCHEMA orvik, orvik_fis, orvik_fin, orvik_mat, orvik_ger, orvik_rh
    GRANT SELECT ON TABLES TO orvik_user;
ALTER DEFAULT PRIVILEGES IN SCHEMA orvik, orvik_fis, orvik_fin, orvik_mat, orvik_ger, orvik_rh
    GRANT USAGE, SELECT ON SEQUENCES TO orvik_user;
ALTER DEFAULT PRIVILEGES GRANT EXECUTE ON FUNCTIONS TO orvik_user;
