-- Privileges of orvik_user: read everything the screens read, write the tables they write, draw
-- keys from the sequences and run the package routines. The rights are reached only through
-- pkg_orvik, which reads them as their owner; of the user-company table a login reads its own
-- rows (08_company_guards.sql), and orvik.empresas_permitidas reads it as its owner.
GRANT USAGE ON SCHEMA orvik, orvik_fis, orvik_fin, orvik_mat, orvik_ger, orvik_rh,
    pkg_orvik, pkg_erro, pkg_conta_contabil, pkg_filial, pkg_inconsistencia_contabil,
    pkg_lancamento_contabil, pkg_contabilizacao
    TO orvik_user;

GRANT SELECT ON ALL TABLES IN SCHEMA orvik, orvik_fis, orvik_fin, orvik_mat, orvik_ger, orvik_rh,
    pkg_erro
    TO orvik_user;
REVOKE ALL ON orvik.direito_usuario FROM orvik_user;
-- The session work rows are reached only through their views, which show a session its own.
REVOKE ALL ON orvik.orvik_session_linha, orvik_fis.inconsistencia_contabilizacao_linha
    FROM orvik_user;

GRANT INSERT, UPDATE, DELETE ON
    orvik.orvik_session,
    orvik_fis.item_lancamento_contabil,
    orvik_fis.historico_icms,
    orvik_fis.inconsistencia_contabilizacao
    TO orvik_user;
-- Journal headers: every column but the day number, which only the numbering gives (a number
-- that a writer brought would raise the day's counter to it, and 999999 would close the day for
-- everyone). The stamps are named by the screens' statements; the server writes their values
-- (orvik_fis.lancamento_contabil_carimba).
GRANT INSERT (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, complemento,
              valor, origem, data_criacao, usuario_criacao, data_alteracao, usuario_alteracao),
      UPDATE (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, complemento,
              valor, origem, data_criacao, usuario_criacao, data_alteracao, usuario_alteracao),
      DELETE
    ON orvik_fis.lancamento_contabil
    TO orvik_user;
-- The day counters and the validation mark of the accounts are written only by the numbering
-- and the structure validation, which run with their owner's rights (95_guarded_routines.sql).

GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA orvik, orvik_fis, orvik_fin, orvik_mat, orvik_ger,
    orvik_rh
    TO orvik_user;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA orvik, orvik_fis, orvik_fin, orvik_mat, orvik_ger,
    orvik_rh, pkg_orvik, pkg_erro, pkg_conta_contabil, pkg_filial, pkg_inconsistencia_contabil,
    pkg_lancamento_contabil, pkg_contabilizacao
    TO orvik_user;
