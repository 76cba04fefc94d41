-- Privileges of orvik_user: read everything the screens read, write the tables they write, draw
-- keys from the sequences and run the package routines. The rights and user-company tables are
-- reached only through pkg_orvik and orvik.empresas_permitidas, which read them as their owner.
GRANT USAGE ON SCHEMA orvik, orvik_fis, orvik_fin, orvik_mat, orvik_ger, orvik_rh,
    pkg_orvik, pkg_erro, pkg_conta_contabil, pkg_filial, pkg_inconsistencia_contabil,
    pkg_lancamento_contabil, pkg_contabilizacao
    TO orvik_user;

GRANT SELECT ON ALL TABLES IN SCHEMA orvik, orvik_fis, orvik_fin, orvik_mat, orvik_ger, orvik_rh,
    pkg_erro
    TO orvik_user;
REVOKE ALL ON orvik.direito_usuario, orvik.usuario_empresa FROM orvik_user;
-- The session work rows are reached only through their views, which show a session its own.
REVOKE ALL ON orvik.orvik_session_linha, orvik_fis.inconsistencia_contabilizacao_linha
    FROM orvik_user;

GRANT INSERT, UPDATE, DELETE ON
    orvik.orvik_session,
    orvik_fis.lancamento_contabil,
    orvik_fis.item_lancamento_contabil,
    orvik_fis.historico_icms,
    orvik_fis.inconsistencia_contabilizacao
    TO orvik_user;
-- The header trigger keeps the day counters in the writer's transaction.
GRANT INSERT, UPDATE ON orvik_fis.sequencial_dia_lancamento TO orvik_user;
GRANT UPDATE (estrutura_valida) ON orvik_fis.conta_contabil TO orvik_user;

GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA orvik, orvik_fis, orvik_fin, orvik_mat, orvik_ger,
    orvik_rh
    TO orvik_user;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA orvik, orvik_fis, orvik_fin, orvik_mat, orvik_ger,
    orvik_rh, pkg_orvik, pkg_erro, pkg_conta_contabil, pkg_filial, pkg_inconsistencia_contabil,
    pkg_lancamento_contabil, pkg_contabilizacao
    TO orvik_user;
