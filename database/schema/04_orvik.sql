-- Session handoff, configuration, user rights and the companies a user may see.

-- Work rows that belong to one database session (the session parameter handoff, the posting
-- inconsistencies) carry the key of the session that wrote them: its backend pid and the start
-- time of that backend, so that a pid the server gives again later never finds the rows of an
-- ended session. The screens read and write these rows through views under the tables' names
-- that show the current session's rows only and stamp new rows with its key.
CREATE FUNCTION orvik.chave_sessao(p_pid integer, p_inicio timestamptz) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT p_pid::text || '/' || to_char(p_inicio AT TIME ZONE 'UTC', 'YYYYMMDDHH24MISSUS')
$$;

-- Read as the owner: after SET ROLE orvik_user the statistics hide the start time of the login's
-- own backend from the role.
CREATE FUNCTION orvik.sessao_atual() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT orvik.chave_sessao(a.pid, a.backend_start)
      FROM pg_stat_get_activity(pg_backend_pid()) a
$$;

-- Rows of ended sessions are nobody's: the first insert statement of a session after they ended
-- removes them. Only under READ COMMITTED and only when no other session is cleaning, so that
-- the clean-up never waits and never makes a writer's transaction fail; it reads every backend
-- and every row as the owner.
CREATE FUNCTION orvik.remove_linhas_sessoes_encerradas() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF current_setting('transaction_isolation') = 'read committed'
       AND pg_try_advisory_xact_lock(hashtext('orvik.remove_linhas_sessoes_encerradas'),
                                     hashtext(TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME)) THEN
        EXECUTE format('DELETE FROM %I.%I t WHERE t.sessao <> ALL (ARRAY(
                            SELECT orvik.chave_sessao(a.pid, a.backend_start)
                              FROM pg_stat_get_activity(NULL) a
                             WHERE a.backend_start IS NOT NULL))',
                       TG_TABLE_SCHEMA, TG_TABLE_NAME);
    END IF;
    RETURN NULL;
END
$$;

-- Session parameters written by the host on its own connection and read (then deleted) by the
-- library on that same connection; name is "*BDE*" followed by a parameter name, n_value orders
-- the lines. Each session sees and deletes only the lines it wrote (orvik.orvik_session).
CREATE TABLE orvik.orvik_session_linha (
    sessao  text         NOT NULL DEFAULT orvik.sessao_atual(),
    name    varchar(100) NOT NULL,
    n_value numeric(10),
    c_value varchar(4000)
);
CREATE INDEX orvik_session_name_ix
    ON orvik.orvik_session_linha (sessao, name varchar_pattern_ops);
CREATE TRIGGER orvik_session_linha_limpa
    AFTER INSERT ON orvik.orvik_session_linha
    FOR EACH STATEMENT EXECUTE FUNCTION orvik.remove_linhas_sessoes_encerradas();

CREATE VIEW orvik.orvik_session WITH (security_barrier) AS
SELECT s.name, s.n_value, s.c_value
  FROM orvik.orvik_session_linha s
 WHERE s.sessao = (SELECT orvik.sessao_atual())
  WITH CHECK OPTION;
COMMENT ON VIEW orvik.orvik_session IS
    'Session parameter lines of the current session (orvik.orvik_session_linha).';

-- The one-row configuration table. id_config only pins the single row.
CREATE TABLE orvik.config_orvik (
    id_config                     numeric(1) NOT NULL DEFAULT 1,
    plano_contas_unificado        numeric(1) NOT NULL DEFAULT 0,
    tela_item_lancamento_contabil varchar(1),
    moeda_estrangeira1            numeric(6),
    utiliza_ctb_custo             numeric(1),
    CONSTRAINT config_orvik_pk PRIMARY KEY (id_config),
    CONSTRAINT config_orvik_um_ck CHECK (id_config = 1),
    CONSTRAINT config_orvik_unificado_ck CHECK (plano_contas_unificado IN (0, 1)),
    CONSTRAINT config_orvik_ctb_custo_ck CHECK (utiliza_ctb_custo IN (0, 1)),
    CONSTRAINT config_orvik_moeda_fk FOREIGN KEY (moeda_estrangeira1)
        REFERENCES orvik_fin.indice (codigo_indice)
);

-- Insert, update and delete rights of a database user, the same for every screen: 1 denies the
-- right, 0 or null allows it. A user without a row gets null from the pkg_orvik getters.
-- usuario is matched without regard to case.
CREATE TABLE orvik.direito_usuario (
    usuario   varchar(128) NOT NULL,
    no_insert numeric(1),
    no_update numeric(1),
    no_delete numeric(1),
    CONSTRAINT direito_usuario_pk PRIMARY KEY (usuario)
);
CREATE UNIQUE INDEX direito_usuario_lower_uk ON orvik.direito_usuario (lower(usuario));

-- Companies a database user may see. A user with no row here is not restricted (sees every
-- company); a user with rows sees exactly those companies. usuario is matched without regard
-- to case.
CREATE TABLE orvik.usuario_empresa (
    usuario        varchar(128) NOT NULL,
    codigo_empresa numeric(6)   NOT NULL,
    CONSTRAINT usuario_empresa_empresa_fk FOREIGN KEY (codigo_empresa)
        REFERENCES orvik_fis.empresa (codigo_empresa) ON DELETE CASCADE
);
CREATE UNIQUE INDEX usuario_empresa_uk ON orvik.usuario_empresa (lower(usuario), codigo_empresa);

-- The login user is session_user: a library that enables orvik_user with SET ROLE changes
-- current_user to the role, while the person logged in stays the same.
CREATE VIEW orvik.empresas_permitidas AS
SELECT e.codigo_empresa
  FROM orvik_fis.empresa e
 WHERE EXISTS (SELECT 1
                 FROM orvik.usuario_empresa u
                WHERE lower(u.usuario) = lower(session_user)
                  AND u.codigo_empresa = e.codigo_empresa)
    OR NOT EXISTS (SELECT 1
                     FROM orvik.usuario_empresa u
                    WHERE lower(u.usuario) = lower(session_user));
COMMENT ON VIEW orvik.empresas_permitidas IS
    'Companies the session user may see: those of orvik.usuario_empresa, or all without rows.';
