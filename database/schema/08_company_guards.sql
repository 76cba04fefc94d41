-- What the database guards in the company tables besides the journal (07_journal_guards.sql):
-- a row is seen and written only when its own company is one the session's login may see
-- (orvik.empresas_permitidas), for every client that reaches the tables with the application's
-- logins. The one wider reading is the chart of accounts: a branch or an affiliate posts to the
-- accounts of the company whose branch it is, so its login reads that company's chart too.
--
-- Who is restricted, as for the journal: every role but the tables' owner, superusers and roles
-- with BYPASSRLS. The stored routines that work across the companies of a group (the posting run
-- of a head company posts its branches' books, the structure validation, the day numbering) run
-- as orvik_rotinas, which passes the policies after checking the caller's company itself.
--
-- Each policy reads the permitted companies once per statement (the sub-select around the list
-- is an initplan, whose array each row's company is compared with), and the statements' own
-- conditions on the numeric keys and the dates stay index conditions: their comparisons are
-- leakproof (07).
--
-- Tables left open: orvik_fis.empresa (the company lists show the names of every company),
-- and those without a company of their own: the ICMS histories (shared by every company's
-- books), the accounting histories, the origins, the cost objects and their employees, the
-- commitments, the analytic registers, the currency indexes, the configuration and the rights
-- (read only through pkg_orvik). The session work tables show a session only its own rows,
-- whatever their company (04_orvik.sql, 05_contabil.sql).

-- Companies whose chart of accounts the login reads: its own, and each company of which one of
-- them is a branch or an affiliate (the head company it posts to). Read as the view's owner, so
-- that the branch rows it consults are the whole table.
CREATE VIEW orvik.empresas_plano_permitidas AS
SELECT p.codigo_empresa
  FROM orvik.empresas_permitidas p
UNION
SELECT f.codigo_empresa
  FROM orvik_fis.filial f
 WHERE f.codigo_empresa_filial IN (SELECT p.codigo_empresa FROM orvik.empresas_permitidas p);
COMMENT ON VIEW orvik.empresas_plano_permitidas IS
    'Companies whose chart the session user reads: its own and the head companies they post to.';

-- The two lists as arrays, for the policies: called in a sub-select of their own, each is read
-- once per statement.
CREATE FUNCTION orvik.lista_empresas_permitidas() RETURNS numeric[]
LANGUAGE sql STABLE AS $$
    SELECT array_agg(p.codigo_empresa) FROM orvik.empresas_permitidas p
$$;

CREATE FUNCTION orvik.lista_empresas_plano_permitidas() RETURNS numeric[]
LANGUAGE sql STABLE AS $$
    SELECT array_agg(p.codigo_empresa) FROM orvik.empresas_plano_permitidas p
$$;

-- The ICMS books, the day counters of the journal, the fiscal years and the chart's write
-- counters belong to the company of their row.
ALTER TABLE orvik_fis.livro_icms ENABLE ROW LEVEL SECURITY;
CREATE POLICY livro_icms_empresa_permitida ON orvik_fis.livro_icms
    USING (codigo_empresa = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));

ALTER TABLE orvik_fis.sequencial_dia_lancamento ENABLE ROW LEVEL SECURITY;
CREATE POLICY sequencial_dia_lancamento_empresa_permitida
    ON orvik_fis.sequencial_dia_lancamento
    USING (codigo_empresa = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));

ALTER TABLE orvik_fis.configuracao_exercicio ENABLE ROW LEVEL SECURITY;
CREATE POLICY configuracao_exercicio_empresa_permitida ON orvik_fis.configuracao_exercicio
    USING (codigo_empresa = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));

ALTER TABLE orvik_fis.plano_contas_alteracao ENABLE ROW LEVEL SECURITY;
CREATE POLICY plano_contas_alteracao_empresa_permitida ON orvik_fis.plano_contas_alteracao
    USING (codigo_empresa = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));

-- A closing belongs to the company of its fiscal year, which each row reads by key: one index
-- probe per closing, whatever the number of fiscal years.
ALTER TABLE orvik_fis.encerramento_exercicio ENABLE ROW LEVEL SECURITY;
CREATE POLICY encerramento_exercicio_empresa_permitida ON orvik_fis.encerramento_exercicio
    USING ((SELECT c.codigo_empresa
              FROM orvik_fis.configuracao_exercicio c
             WHERE c.id_configuracao_exercicio
                   = encerramento_exercicio.id_configuracao_exercicio)
           = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));

-- A branch row belongs to the company that owns the branch. It is also the branch company's
-- own row, which its screens read to find the company they post to (the default company of the
-- journal and the posting run, the chart of the account lookups, the branch lists); so it is
-- read when either company is permitted, and written only by the owner's logins.
ALTER TABLE orvik_fis.filial ENABLE ROW LEVEL SECURITY;
CREATE POLICY filial_leitura ON orvik_fis.filial FOR SELECT
    USING (codigo_empresa = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[])
           OR codigo_empresa_filial = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));
CREATE POLICY filial_inclusao ON orvik_fis.filial FOR INSERT
    WITH CHECK (codigo_empresa = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));
CREATE POLICY filial_alteracao ON orvik_fis.filial FOR UPDATE
    USING (codigo_empresa = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));
CREATE POLICY filial_exclusao ON orvik_fis.filial FOR DELETE
    USING (codigo_empresa = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));

-- An account is read by the logins of its company and of the companies that post to it
-- (orvik.empresas_plano_permitidas), and written only by its own company's.
ALTER TABLE orvik_fis.conta_contabil ENABLE ROW LEVEL SECURITY;
CREATE POLICY conta_contabil_leitura ON orvik_fis.conta_contabil FOR SELECT
    USING (codigo_empresa = ANY ((SELECT orvik.lista_empresas_plano_permitidas())::numeric[]));
CREATE POLICY conta_contabil_inclusao ON orvik_fis.conta_contabil FOR INSERT
    WITH CHECK (codigo_empresa = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));
CREATE POLICY conta_contabil_alteracao ON orvik_fis.conta_contabil FOR UPDATE
    USING (codigo_empresa = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));
CREATE POLICY conta_contabil_exclusao ON orvik_fis.conta_contabil FOR DELETE
    USING (codigo_empresa = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));

-- The cost objects an account allows belong to the account's company: read where the account
-- is read, written where it is written. Each row reads its account's company by key, one index
-- probe per row; the screens read the rows of one account.
ALTER TABLE orvik_fis.conta_contabil_objeto_custo ENABLE ROW LEVEL SECURITY;
CREATE POLICY conta_contabil_objeto_custo_leitura ON orvik_fis.conta_contabil_objeto_custo
    FOR SELECT
    USING ((SELECT c.codigo_empresa
              FROM orvik_fis.conta_contabil c
             WHERE c.codigo_conta_contabil = conta_contabil_objeto_custo.codigo_conta_contabil)
           = ANY ((SELECT orvik.lista_empresas_plano_permitidas())::numeric[]));
CREATE POLICY conta_contabil_objeto_custo_inclusao ON orvik_fis.conta_contabil_objeto_custo
    FOR INSERT
    WITH CHECK ((SELECT c.codigo_empresa
                   FROM orvik_fis.conta_contabil c
                  WHERE c.codigo_conta_contabil
                        = conta_contabil_objeto_custo.codigo_conta_contabil)
                = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));
CREATE POLICY conta_contabil_objeto_custo_alteracao ON orvik_fis.conta_contabil_objeto_custo
    FOR UPDATE
    USING ((SELECT c.codigo_empresa
              FROM orvik_fis.conta_contabil c
             WHERE c.codigo_conta_contabil = conta_contabil_objeto_custo.codigo_conta_contabil)
           = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));
CREATE POLICY conta_contabil_objeto_custo_exclusao ON orvik_fis.conta_contabil_objeto_custo
    FOR DELETE
    USING ((SELECT c.codigo_empresa
              FROM orvik_fis.conta_contabil c
             WHERE c.codigo_conta_contabil = conta_contabil_objeto_custo.codigo_conta_contabil)
           = ANY ((SELECT orvik.lista_empresas_permitidas())::numeric[]));

-- A login reads its own companies; no login writes them (that would let it grant itself
-- companies): they are the owner's to keep.
ALTER TABLE orvik.usuario_empresa ENABLE ROW LEVEL SECURITY;
CREATE POLICY usuario_empresa_propria ON orvik.usuario_empresa FOR SELECT
    USING (lower(usuario) = lower(session_user));
