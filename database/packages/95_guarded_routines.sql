-- Routines that work with rights the application role does not hold. They run as their owner,
-- orvik_rotinas, a role that cannot log in (01_roles.sql): SECURITY DEFINER with a fixed
-- search_path, so that a caller's own schemas never stand in for ours. Inside them current_user
-- is the owner, while session_user (whose companies and rights count), the session's settings
-- and its prepared statements (the session company, the pending inconsistencies) stay the
-- caller's.
--
-- Where a routine does the work of a company, a guarded entry under the name the screens call
-- first refuses a company that the caller may not see (orvik.verifica_empresa_permitida), then
-- runs the routine's body, kept beside it as <name>_corpo and reachable only through it.

-- What the owner of the routines may do: read the data, and write exactly what its routines
-- write.
GRANT USAGE ON SCHEMA orvik, orvik_fis, pkg_orvik, pkg_conta_contabil,
    pkg_inconsistencia_contabil, pkg_contabilizacao
    TO orvik_rotinas;
GRANT SELECT ON ALL TABLES IN SCHEMA orvik_fis TO orvik_rotinas;
GRANT SELECT ON orvik.direito_usuario, orvik.empresas_permitidas TO orvik_rotinas;
GRANT SELECT, DELETE ON orvik.orvik_session_linha, orvik_fis.inconsistencia_contabilizacao_linha
    TO orvik_rotinas;
GRANT INSERT, DELETE ON orvik_fis.lancamento_contabil, orvik_fis.inconsistencia_contabilizacao
    TO orvik_rotinas;
GRANT INSERT ON orvik_fis.item_lancamento_contabil TO orvik_rotinas;
GRANT INSERT, UPDATE ON orvik_fis.sequencial_dia_lancamento TO orvik_rotinas;
GRANT UPDATE (estrutura_valida) ON orvik_fis.conta_contabil TO orvik_rotinas;
GRANT USAGE ON SEQUENCE orvik_fis.sq_lancamento_contabil, orvik_fis.sq_item_lancamento_contabil
    TO orvik_rotinas;

-- The session key, the clean-up of ended sessions' work rows and the user rights read what the
-- application role may not (the server's statistics, every session's rows, the rights of all
-- users).
ALTER FUNCTION orvik.sessao_atual() OWNER TO orvik_rotinas;
ALTER FUNCTION orvik.remove_linhas_sessoes_encerradas() OWNER TO orvik_rotinas;
ALTER FUNCTION pkg_orvik.get_no_insert() OWNER TO orvik_rotinas;
ALTER FUNCTION pkg_orvik.get_no_update() OWNER TO orvik_rotinas;
ALTER FUNCTION pkg_orvik.get_no_delete() OWNER TO orvik_rotinas;

-- The day numbering: the header's triggers take and raise the counters for any writer; the
-- functions that take numbers are reached only through those triggers and the posting run, so
-- that no caller can take numbers it does not write (a block of 999999 closes the day).
ALTER FUNCTION orvik_fis.lancamento_contabil_completa()
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER FUNCTION orvik_fis.lancamento_contabil_completa() OWNER TO orvik_rotinas;
ALTER FUNCTION orvik_fis.lancamento_contabil_eleva_sequencial()
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER FUNCTION orvik_fis.lancamento_contabil_eleva_sequencial() OWNER TO orvik_rotinas;
ALTER FUNCTION orvik_fis.proximo_sequencial_dia(numeric, timestamp, integer)
    OWNER TO orvik_rotinas;
ALTER FUNCTION orvik_fis.reserva_sequencial_dia(numeric[], timestamp[], integer[])
    OWNER TO orvik_rotinas;
REVOKE EXECUTE ON FUNCTION orvik_fis.proximo_sequencial_dia(numeric, timestamp, integer),
    orvik_fis.reserva_sequencial_dia(numeric[], timestamp[], integer[])
    FROM PUBLIC, orvik_user;

-- The structure validation sets estrutura_valida, which lifts the posting run's gate on the
-- accounts. It reads every journal item of the subtree, whatever the caller may see, so that an
-- account with postings of an affiliate is judged as it stands.
ALTER FUNCTION pkg_conta_contabil.atualizaestruturavalida(numeric, text)
    RENAME TO atualizaestruturavalida_corpo;
ALTER FUNCTION pkg_conta_contabil.atualizaestruturavalida_corpo(numeric, text)
    OWNER TO orvik_rotinas;
REVOKE EXECUTE ON FUNCTION pkg_conta_contabil.atualizaestruturavalida_corpo(numeric, text)
    FROM PUBLIC, orvik_user;

CREATE FUNCTION pkg_conta_contabil.atualizaestruturavalida(p_codigo_empresa numeric,
                                                           p_classificacao_raiz text)
    RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM orvik.verifica_empresa_permitida(p_codigo_empresa);
    PERFORM pkg_conta_contabil.atualizaestruturavalida_corpo(p_codigo_empresa,
                                                             p_classificacao_raiz);
END
$$;
ALTER FUNCTION pkg_conta_contabil.atualizaestruturavalida(numeric, text) OWNER TO orvik_rotinas;
GRANT EXECUTE ON FUNCTION pkg_conta_contabil.atualizaestruturavalida(numeric, text)
    TO orvik_user;

-- The posting run writes the entries of a company with their day numbers; it deletes and
-- inserts headers and items in single statements, past the row security, after the guard.
ALTER FUNCTION pkg_contabilizacao.gera_contabilizacao(numeric, numeric, timestamp, timestamp,
                                                      numeric)
    RENAME TO gera_contabilizacao_corpo;
ALTER FUNCTION pkg_contabilizacao.gera_contabilizacao_corpo(numeric, numeric, timestamp,
                                                            timestamp, numeric)
    OWNER TO orvik_rotinas;
REVOKE EXECUTE ON FUNCTION pkg_contabilizacao.gera_contabilizacao_corpo(numeric, numeric,
                                                                        timestamp, timestamp,
                                                                        numeric)
    FROM PUBLIC, orvik_user;

CREATE FUNCTION pkg_contabilizacao.gera_contabilizacao(p_codigo_empresa numeric,
                                                       p_id_filial numeric,
                                                       p_data_inicial timestamp,
                                                       p_data_final timestamp,
                                                       p_id_origem numeric)
    RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM orvik.verifica_empresa_permitida(p_codigo_empresa);
    RETURN pkg_contabilizacao.gera_contabilizacao_corpo(p_codigo_empresa, p_id_filial,
                                                        p_data_inicial, p_data_final,
                                                        p_id_origem);
END
$$;
ALTER FUNCTION pkg_contabilizacao.gera_contabilizacao(numeric, numeric, timestamp, timestamp,
                                                      numeric)
    OWNER TO orvik_rotinas;
GRANT EXECUTE ON FUNCTION pkg_contabilizacao.gera_contabilizacao(numeric, numeric, timestamp,
                                                                 timestamp, numeric)
    TO orvik_user;
