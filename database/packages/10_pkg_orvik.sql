-- Session company, user rights and session set-up.
--
-- The user is session_user (the login), not current_user, so that SET ROLE orvik_user on a
-- connection of the library does not change whose rights are judged.

-- Session variables: values that hold for the whole session, whatever becomes of the transaction
-- that set them, as package variables do. Settings (set_config) and tables are transactional, so
-- a rollback would bring the old value back; a prepared statement of the session is not
-- (PREPARE and DEALLOCATE are not undone by a rollback), lives as long as the session and is
-- seen only by it. The variable p_nome is the statement "pkg_variavel_<p_nome>", whose text
-- carries the value; a null value removes the statement.
CREATE FUNCTION pkg_orvik.grava_variavel_sessao(p_nome text, p_valor numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_comando text := 'pkg_variavel_' || p_nome;
BEGIN
    IF EXISTS (SELECT 1 FROM pg_prepared_statements s WHERE s.name = v_comando) THEN
        EXECUTE format('DEALLOCATE %I', v_comando);
    END IF;
    IF p_valor IS NOT NULL THEN
        EXECUTE format('PREPARE %I AS SELECT %L::numeric', v_comando, p_valor::text);
    END IF;
END
$$;

-- The value of session variable p_nome, null when it has none. It reads the statement's text
-- instead of running it, so that it can be a stable function that the planner evaluates once
-- per statement.
CREATE FUNCTION pkg_orvik.le_variavel_sessao(p_nome text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT substring(s.statement FROM 'AS SELECT ''([^'']*)''::numeric$')::numeric
      FROM pg_prepared_statements s
     WHERE s.name = 'pkg_variavel_' || p_nome
$$;

-- The current company holds for the whole session until set again; null clears it. Only a
-- registered company can be chosen.
CREATE FUNCTION pkg_orvik.set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_empresa numeric;
BEGIN
    IF p_empresa IS NOT NULL THEN
        SELECT e.codigo_empresa
          INTO v_empresa
          FROM orvik_fis.empresa e
         WHERE e.codigo_empresa = p_empresa
           AND p_empresa <> 'NaN';
        IF v_empresa IS NULL THEN
            RAISE EXCEPTION 'Empresa % não cadastrada.', p_empresa;
        END IF;
    END IF;
    PERFORM pkg_orvik.grava_variavel_sessao('pkg_orvik_empresa', v_empresa);
END
$$;

CREATE FUNCTION pkg_orvik.get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT pkg_orvik.le_variavel_sessao('pkg_orvik_empresa')
$$;

-- Rights of the session user, the same for every screen: 1 denies, 0 or null allows; null when
-- the user has no row. They read orvik.direito_usuario with the owner's rights, so users need no
-- access to the rights of others.
CREATE FUNCTION pkg_orvik.get_no_insert() RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT d.no_insert FROM orvik.direito_usuario d WHERE lower(d.usuario) = lower(session_user)
$$;

CREATE FUNCTION pkg_orvik.get_no_update() RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT d.no_update FROM orvik.direito_usuario d WHERE lower(d.usuario) = lower(session_user)
$$;

CREATE FUNCTION pkg_orvik.get_no_delete() RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT d.no_delete FROM orvik.direito_usuario d WHERE lower(d.usuario) = lower(session_user)
$$;

-- Language parameters of a session the library opens itself: dates as day/month/year on input
-- (ISO text, the form the data layer writes, is read the same under any order) and ISO output.
CREATE FUNCTION orvik.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
    PERFORM set_config('intervalstyle', 'postgres', false);
END
$$;

-- Position of the occ-th occurrence of p_sub in p_str, with the meaning of a negative start
-- that the chart-of-accounts statements rely on: p_pos < 0 counts -p_pos characters from the
-- end and searches backwards from there (a match may begin at that character). 0 when not
-- found or when p_pos is 0; null for a null or empty argument.
CREATE FUNCTION orvik.instr(p_str text, p_sub text, p_pos integer DEFAULT 1,
                            p_occ integer DEFAULT 1) RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_len   integer;
    v_sub   integer;
    v_found integer := 0;
    v_i     integer;
BEGIN
    IF p_str IS NULL OR p_sub IS NULL OR p_pos IS NULL OR p_occ IS NULL
       OR p_str = '' OR p_sub = '' THEN
        RETURN NULL;
    END IF;
    IF p_occ < 1 THEN
        RAISE EXCEPTION 'orvik.instr: occurrence % is out of range', p_occ;
    END IF;
    IF p_pos = 0 THEN
        RETURN 0;
    END IF;
    v_len := length(p_str);
    v_sub := length(p_sub);
    IF p_pos > 0 THEN
        v_i := p_pos;
        WHILE v_i <= v_len - v_sub + 1 LOOP
            IF substr(p_str, v_i, v_sub) = p_sub THEN
                v_found := v_found + 1;
                IF v_found = p_occ THEN
                    RETURN v_i;
                END IF;
            END IF;
            v_i := v_i + 1;
        END LOOP;
    ELSE
        v_i := least(v_len + p_pos + 1, v_len - v_sub + 1);
        WHILE v_i >= 1 LOOP
            IF substr(p_str, v_i, v_sub) = p_sub THEN
                v_found := v_found + 1;
                IF v_found = p_occ THEN
                    RETURN v_i;
                END IF;
            END IF;
            v_i := v_i - 1;
        END LOOP;
    END IF;
    RETURN 0;
END
$$;
