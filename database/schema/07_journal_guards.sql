-- What the database itself guards in the journal, for every client that reaches it with the
-- application's logins and not only for the screens: the companies a user may see, and the
-- creation and alteration stamps of the headers.
--
-- Who is restricted: every role for which PostgreSQL applies row security, that is every role
-- but the tables' owner (the loading role), superusers and roles with BYPASSRLS (maintenance
-- logins, and orvik_rotinas, the owner of the routines that check the companies themselves).
-- A login with no rows in orvik.usuario_empresa sees every company, as the screens' lists do.

-- Refuses work on company p_codigo_empresa when it is not registered, with the words the
-- routines use for it, or when the session's login may not see it. The second is a server's
-- refusal, like PostgreSQL's own "permission denied" (SQLSTATE 42501); the user reads its text
-- from pkg_erro.padrao_mensagem. A null company passes: each caller says in its own words that
-- none was given.
CREATE FUNCTION orvik.verifica_empresa_permitida(p_codigo_empresa numeric) RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF p_codigo_empresa IS NULL THEN
        RETURN;
    END IF;
    IF p_codigo_empresa = 'NaN' OR NOT EXISTS (SELECT 1
                                                 FROM orvik_fis.empresa e
                                                WHERE e.codigo_empresa = p_codigo_empresa) THEN
        RAISE EXCEPTION 'Empresa % não cadastrada.', p_codigo_empresa;
    END IF;
    IF NOT EXISTS (SELECT 1
                     FROM orvik.empresas_permitidas p
                    WHERE p.codigo_empresa = p_codigo_empresa) THEN
        RAISE EXCEPTION USING
            ERRCODE = 'insufficient_privilege',
            MESSAGE = format('permission denied for company %s', p_codigo_empresa),
            DETAIL = format('The company is not among those of user %s '
                            '(orvik.empresas_permitidas).', session_user);
    END IF;
END
$$;

-- A header is seen and written only when its company is one the session's login may see; an
-- item only when its header is. The same test holds for the row written (WITH CHECK defaults to
-- USING), so a row cannot be moved to, or created in, a company outside the user's. The
-- permitted companies are read once per statement; an item reads its header's company by key,
-- one index probe per item, whatever the size of the journal.
ALTER TABLE orvik_fis.lancamento_contabil ENABLE ROW LEVEL SECURITY;
CREATE POLICY lancamento_contabil_empresa_permitida ON orvik_fis.lancamento_contabil
    USING (codigo_empresa IN (SELECT p.codigo_empresa FROM orvik.empresas_permitidas p));

ALTER TABLE orvik_fis.item_lancamento_contabil ENABLE ROW LEVEL SECURITY;
CREATE POLICY item_lancamento_contabil_empresa_permitida ON orvik_fis.item_lancamento_contabil
    USING ((SELECT l.codigo_empresa
              FROM orvik_fis.lancamento_contabil l
             WHERE l.id_lancamento_contabil = item_lancamento_contabil.id_lancamento_contabil)
           IN (SELECT p.codigo_empresa FROM orvik.empresas_permitidas p));

-- Under row security PostgreSQL applies a statement's own conditions only after the policy's,
-- unless their functions are leakproof, and only then may they become index conditions. The
-- journal's keys and company numbers are numeric, whose comparisons PostgreSQL does not mark
-- leakproof: every lookup of a header by key, or of a header's items, would read the whole
-- table. The comparisons raise no error and tell nothing of their arguments but the result, so
-- they are marked leakproof in this database (the marks belong to the database's own catalog;
-- the loading role is a superuser).
ALTER FUNCTION pg_catalog.numeric_eq(numeric, numeric) LEAKPROOF;
ALTER FUNCTION pg_catalog.numeric_ne(numeric, numeric) LEAKPROOF;
ALTER FUNCTION pg_catalog.numeric_lt(numeric, numeric) LEAKPROOF;
ALTER FUNCTION pg_catalog.numeric_le(numeric, numeric) LEAKPROOF;
ALTER FUNCTION pg_catalog.numeric_gt(numeric, numeric) LEAKPROOF;
ALTER FUNCTION pg_catalog.numeric_ge(numeric, numeric) LEAKPROOF;

-- The stamps of a header are the server's for a restricted writer, whatever the statement
-- sends: an insert is created by the login (session_user, which SET ROLE does not change) at the
-- server's time and is not altered yet; an update keeps the creation stamp and is altered by
-- the login at the server's time. The screens send the same values (their insert brings the
-- server's time read a moment earlier, their update the login and LOCALTIMESTAMP). Owners and
-- maintenance roles keep what they write, so that loads and migrations carry the original
-- stamps; what they leave out is filled by orvik_fis.lancamento_contabil_completa.
CREATE FUNCTION orvik_fis.lancamento_contabil_carimba() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT row_security_active(TG_RELID) THEN
        RETURN NEW;
    END IF;
    IF TG_OP = 'INSERT' THEN
        NEW.usuario_criacao := session_user;
        NEW.data_criacao := LOCALTIMESTAMP(0);
        NEW.usuario_alteracao := NULL;
        NEW.data_alteracao := NULL;
    ELSE
        NEW.usuario_criacao := OLD.usuario_criacao;
        NEW.data_criacao := OLD.data_criacao;
        NEW.usuario_alteracao := session_user;
        NEW.data_alteracao := LOCALTIMESTAMP(0);
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER lancamento_contabil_carimbo
    BEFORE INSERT OR UPDATE ON orvik_fis.lancamento_contabil
    FOR EACH ROW EXECUTE FUNCTION orvik_fis.lancamento_contabil_carimba();
