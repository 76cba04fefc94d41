-- Session company, user rights and session set-up.
--
-- The current company is a session setting: it holds for the whole session until set again.
-- The user is session_user (the login), not current_user, so that SET ROLE orvik_user on a
-- connection of the library does not change whose rights are judged.

CREATE FUNCTION pkg_orvik.set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('pkg_orvik.empresa', coalesce(p_empresa::text, ''), false);
END
$$;

CREATE FUNCTION pkg_orvik.get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT nullif(current_setting('pkg_orvik.empresa', true), '')::numeric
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
