-- Pending inconsistencies of a failed online posting.
--
-- A routine that finds inconsistencies during an online posting records them as pending and
-- then raises an error whose text contains CTB_ONLINE. The error rolls back the transaction, and
-- with it every row, temporary table and session setting written in it; the client then calls
-- grava_inconsistencia, which must still find the pending rows, and zera_inconsistencia to
-- forget them. The pending rows are therefore kept where a rollback does not reach: each one is
-- a prepared statement of the session (PREPARE and DEALLOCATE are not transactional in
-- PostgreSQL) whose query returns the row as JSON. They live as long as the session, are seen
-- only by it, and are ordered by the number in their name.

CREATE FUNCTION pkg_inconsistencia_contabil.prefixo_pendente() RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT 'pkg_inconsistencia_contabil_pendente_'::text
$$;

-- Records one pending inconsistency of the session.
CREATE FUNCTION pkg_inconsistencia_contabil.adiciona_pendente(
    p_codigo_empresa         numeric,
    p_descricao_erro         text,
    p_data                   timestamp DEFAULT NULL,
    p_chave                  numeric DEFAULT NULL,
    p_especie                text DEFAULT NULL,
    p_documento              text DEFAULT NULL,
    p_id_integracao_contabil numeric DEFAULT NULL) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_prefixo text := pkg_inconsistencia_contabil.prefixo_pendente();
    v_numero  integer;
    v_linha   jsonb;
BEGIN
    SELECT coalesce(max(substr(s.name, length(v_prefixo) + 1)::integer), 0) + 1
      INTO v_numero
      FROM pg_prepared_statements s
     WHERE starts_with(s.name, v_prefixo);
    v_linha := jsonb_build_object(
        'codigo_empresa', p_codigo_empresa,
        'data', coalesce(p_data, date_trunc('day', LOCALTIMESTAMP(0))),
        'chave', p_chave,
        'especie', p_especie,
        'documento', p_documento,
        'descricao_erro', p_descricao_erro,
        'id_integracao_contabil', p_id_integracao_contabil);
    EXECUTE format('PREPARE %I AS SELECT %L::text',
                   v_prefixo || lpad(v_numero::text, 6, '0'), v_linha::text);
END
$$;

-- Writes the session's pending inconsistencies into the work table, in the order they were
-- recorded. They stay pending until zera_inconsistencia.
CREATE FUNCTION pkg_inconsistencia_contabil.grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_nome  text;
    v_linha text;
BEGIN
    FOR v_nome IN
        SELECT s.name
          FROM pg_prepared_statements s
         WHERE starts_with(s.name, pkg_inconsistencia_contabil.prefixo_pendente())
         ORDER BY s.name
    LOOP
        EXECUTE format('EXECUTE %I', v_nome) INTO v_linha;
        INSERT INTO orvik_fis.inconsistencia_contabilizacao
            (codigo_empresa, data, chave, especie, documento, descricao_erro,
             id_integracao_contabil)
        SELECT r.codigo_empresa, r.data, r.chave, r.especie, r.documento, r.descricao_erro,
               r.id_integracao_contabil
          FROM jsonb_populate_record(NULL::orvik_fis.inconsistencia_contabilizacao,
                                     v_linha::jsonb) r;
    END LOOP;
END
$$;

-- Forgets the session's pending inconsistencies.
CREATE FUNCTION pkg_inconsistencia_contabil.zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_nome text;
BEGIN
    FOR v_nome IN
        SELECT s.name
          FROM pg_prepared_statements s
         WHERE starts_with(s.name, pkg_inconsistencia_contabil.prefixo_pendente())
    LOOP
        EXECUTE format('DEALLOCATE %I', v_nome);
    END LOOP;
END
$$;

-- Number of pending inconsistencies of the session.
CREATE FUNCTION pkg_inconsistencia_contabil.qtde_pendente() RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT count(*)::integer
      FROM pg_prepared_statements s
     WHERE starts_with(s.name, pkg_inconsistencia_contabil.prefixo_pendente())
$$;

-- A failing online posting, for the demo and the tests of the error road: forgets earlier
-- pending rows, records p_quantidade inconsistencies of the company and raises the CTB_ONLINE
-- error, as the posting routines do when they cannot post.
CREATE FUNCTION pkg_inconsistencia_contabil.simula_ctb_online(p_codigo_empresa numeric,
                                                              p_quantidade integer DEFAULT 2)
    RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pkg_inconsistencia_contabil.zera_inconsistencia();
    FOR i IN 1..p_quantidade LOOP
        PERFORM pkg_inconsistencia_contabil.adiciona_pendente(
            p_codigo_empresa,
            format('Conta contábil não encontrada para o item %s do lançamento.', i),
            NULL, i, 'LANCAMENTO', format('DOC-%s', lpad(i::text, 4, '0')));
    END LOOP;
    RAISE EXCEPTION 'CTB_ONLINE: a contabilização on-line encontrou % inconsistência(s).',
        p_quantidade;
END
$$;
