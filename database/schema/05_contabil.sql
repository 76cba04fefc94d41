-- Chart of accounts, histories, journal entries and the posting work tables.

-- Accounts belong to a head company; its branches and affiliates post to them. conta is the
-- account number the user types (unique per company), classificacao the dotted position in the
-- hierarchy ("1", "1.1", "1.1.01", "1.1.01.001"): an account's children are the accounts of the
-- same company whose classificacao starts with its own followed by a dot.
-- origem_analitica: its first letter (upper case) names the analytic origin of the items:
-- B bank, C client, F supplier, L client advance, R supplier advance; "." none.
-- estrutura_valida 0: the structure of the account has not been validated yet, which is the
-- state of a new account. classificacao is not unique: a chart may hold structure faults (a
-- repeated or orphaned classification) until the structure validation reports them.
-- possui_filhos 1: the account has children (only accounts without children take postings);
-- the server keeps it, writers never give it (see conta_contabil_marca_filhos below).
CREATE TABLE orvik_fis.conta_contabil (
    codigo_conta_contabil numeric(12)  NOT NULL,
    codigo_empresa        numeric(6)   NOT NULL,
    conta                 numeric(12)  NOT NULL,
    descricao             varchar(100) NOT NULL,
    classificacao         varchar(40)  NOT NULL,
    origem_analitica      varchar(20),
    ativa                 numeric(1)   NOT NULL DEFAULT 1,
    permite_lancamento_me numeric(1),
    possui_centro_custo   numeric(1)   NOT NULL DEFAULT 0,
    estrutura_valida      numeric(1)   NOT NULL DEFAULT 0,
    possui_filhos         numeric(1)   NOT NULL DEFAULT 0,
    CONSTRAINT conta_contabil_pk PRIMARY KEY (codigo_conta_contabil),
    CONSTRAINT conta_contabil_empresa_fk FOREIGN KEY (codigo_empresa)
        REFERENCES orvik_fis.empresa (codigo_empresa),
    CONSTRAINT conta_contabil_conta_uk UNIQUE (codigo_empresa, conta),
    CONSTRAINT conta_contabil_ativa_ck CHECK (ativa IN (0, 1)),
    CONSTRAINT conta_contabil_me_ck CHECK (permite_lancamento_me IN (0, 1)),
    CONSTRAINT conta_contabil_centro_custo_ck CHECK (possui_centro_custo IN (0, 1)),
    CONSTRAINT conta_contabil_estrutura_ck CHECK (estrutura_valida IN (0, 1)),
    CONSTRAINT conta_contabil_filhos_ck CHECK (possui_filhos IN (0, 1))
);
-- Prefix searches for the children of an account (LIKE 'x.%').
CREATE INDEX conta_contabil_classificacao_ix
    ON orvik_fis.conta_contabil (codigo_empresa, classificacao varchar_pattern_ops);
CREATE INDEX conta_contabil_conta_ix ON orvik_fis.conta_contabil (conta);
CREATE INDEX conta_contabil_estrutura_ix
    ON orvik_fis.conta_contabil (codigo_empresa, estrutura_valida, ativa);

-- One row per company whose chart has been written. The trigger below updates its company's row
-- before it sets the children marks, so the row lock orders the writers of one chart and each
-- sets the marks over the chart as the writers before it left it: under READ COMMITTED a writer
-- waits until the other ends; under REPEATABLE READ and SERIALIZABLE it fails with PostgreSQL's
-- serialization error and writes nothing (the client retries, as with any 40001).
CREATE TABLE orvik_fis.plano_contas_alteracao (
    codigo_empresa numeric(6) NOT NULL,
    alteracoes     bigint     NOT NULL,
    CONSTRAINT plano_contas_alteracao_pk PRIMARY KEY (codigo_empresa)
);

-- Keeps possui_filhos equal to pkg_conta_contabil.possui_filhos after every statement that writes
-- the chart, in that statement's transaction, so that the account searches read a column instead
-- of testing each account of the chart. A written account can change the mark of its own place
-- (company and classification) and of the places above it, the texts before each dot of its
-- classification ("1.1" and "1" for "1.1.01"); the accounts at those places are tested again,
-- each through the classification index. A mark written by hand is tested again too.
CREATE FUNCTION orvik_fis.conta_contabil_marca_filhos() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    -- The places written: company, classification, and whether the place itself is tested
    -- (a place left behind by a move or a delete has only its places above to test).
    v_empresa       numeric[];
    v_classificacao text[];
    v_propria       boolean[];
BEGIN
    IF TG_OP = 'INSERT' THEN
        SELECT array_agg(n.codigo_empresa), array_agg(n.classificacao), array_agg(true)
          INTO v_empresa, v_classificacao, v_propria
          FROM novas n;
    ELSIF TG_OP = 'DELETE' THEN
        SELECT array_agg(o.codigo_empresa), array_agg(o.classificacao), array_agg(false)
          INTO v_empresa, v_classificacao, v_propria
          FROM antigas o;
    ELSE
        SELECT array_agg(w.codigo_empresa), array_agg(w.classificacao), array_agg(w.propria)
          INTO v_empresa, v_classificacao, v_propria
          FROM (SELECT o.codigo_empresa, o.classificacao, false AS propria
                  FROM antigas o
                  LEFT JOIN novas n USING (codigo_conta_contabil)
                 WHERE n.codigo_conta_contabil IS NULL
                    OR (n.codigo_empresa, n.classificacao)
                       IS DISTINCT FROM (o.codigo_empresa, o.classificacao)
                UNION ALL
                SELECT n.codigo_empresa, n.classificacao, true
                  FROM novas n
                  LEFT JOIN antigas o USING (codigo_conta_contabil)
                 WHERE o.codigo_conta_contabil IS NULL
                    OR (n.codigo_empresa, n.classificacao, n.possui_filhos)
                       IS DISTINCT FROM (o.codigo_empresa, o.classificacao, o.possui_filhos)) w;
    END IF;
    IF v_empresa IS NULL THEN
        RETURN NULL;
    END IF;

    INSERT INTO orvik_fis.plano_contas_alteracao AS a (codigo_empresa, alteracoes)
    SELECT DISTINCT e.codigo_empresa, 1
      FROM unnest(v_empresa) e(codigo_empresa)
     ORDER BY 1
    ON CONFLICT (codigo_empresa) DO UPDATE SET alteracoes = a.alteracoes + 1;

    -- A new statement, so under READ COMMITTED it sees what the writers waited for committed.
    UPDATE orvik_fis.conta_contabil t
       SET possui_filhos = v.possui_filhos
      FROM (SELECT c.codigo_conta_contabil,
                   CASE WHEN EXISTS (
                            SELECT 1
                              FROM orvik_fis.conta_contabil f
                             WHERE f.codigo_empresa = c.codigo_empresa
                               AND f.classificacao::text ~>=~ (c.classificacao::text || '.')
                               AND f.classificacao::text ~<~ (c.classificacao::text || '/'))
                        THEN 1 ELSE 0 END AS possui_filhos
              FROM (SELECT w.codigo_empresa, w.classificacao
                      FROM unnest(v_empresa, v_classificacao, v_propria)
                           AS w(codigo_empresa, classificacao, propria)
                     WHERE w.propria
                    UNION
                    SELECT w.codigo_empresa, left(w.classificacao, i.n - 1)
                      FROM unnest(v_empresa, v_classificacao) AS w(codigo_empresa, classificacao)
                     CROSS JOIN LATERAL generate_series(1, length(w.classificacao)) AS i(n)
                     WHERE substr(w.classificacao, i.n, 1) = '.') l
              JOIN orvik_fis.conta_contabil c
                ON c.codigo_empresa = l.codigo_empresa
               AND c.classificacao::text = l.classificacao) v
     WHERE t.codigo_conta_contabil = v.codigo_conta_contabil
       AND t.possui_filhos IS DISTINCT FROM v.possui_filhos;
    RETURN NULL;
END
$$;
CREATE TRIGGER conta_contabil_marca_filhos_insert
    AFTER INSERT ON orvik_fis.conta_contabil
    REFERENCING NEW TABLE AS novas
    FOR EACH STATEMENT EXECUTE FUNCTION orvik_fis.conta_contabil_marca_filhos();
CREATE TRIGGER conta_contabil_marca_filhos_update
    AFTER UPDATE ON orvik_fis.conta_contabil
    REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
    FOR EACH STATEMENT EXECUTE FUNCTION orvik_fis.conta_contabil_marca_filhos();
CREATE TRIGGER conta_contabil_marca_filhos_delete
    AFTER DELETE ON orvik_fis.conta_contabil
    REFERENCING OLD TABLE AS antigas
    FOR EACH STATEMENT EXECUTE FUNCTION orvik_fis.conta_contabil_marca_filhos();

-- Apportionment table: the cost objects an account allows under the unified chart.
CREATE TABLE orvik_fis.conta_contabil_objeto_custo (
    codigo_conta_contabil numeric(12) NOT NULL,
    codigo_objeto_custo   numeric(10) NOT NULL,
    CONSTRAINT conta_contabil_objeto_custo_pk
        PRIMARY KEY (codigo_conta_contabil, codigo_objeto_custo),
    CONSTRAINT conta_contabil_objeto_custo_conta_fk FOREIGN KEY (codigo_conta_contabil)
        REFERENCES orvik_fis.conta_contabil (codigo_conta_contabil) ON DELETE CASCADE,
    CONSTRAINT conta_contabil_objeto_custo_objeto_fk FOREIGN KEY (codigo_objeto_custo)
        REFERENCES orvik_ger.objeto_custo (codigo_objeto_custo)
);
CREATE INDEX conta_contabil_objeto_custo_objeto_ix
    ON orvik_fis.conta_contabil_objeto_custo (codigo_objeto_custo);

-- Accounting histories; codigo_historico is the code the user types. permite_partida_simples 1
-- allows an entry whose items do not balance (null counts as 0).
CREATE TABLE orvik_fis.historico (
    id_historico            numeric(10)  NOT NULL,
    codigo_historico        numeric(6)   NOT NULL,
    descricao               varchar(100) NOT NULL,
    tipo                    varchar(1),
    permite_partida_simples numeric(1),
    CONSTRAINT fis0248_0005 PRIMARY KEY (id_historico),
    CONSTRAINT historico_codigo_uk UNIQUE (codigo_historico),
    CONSTRAINT historico_partida_simples_ck CHECK (permite_partida_simples IN (0, 1))
);

-- Origins of journal entries: 0 manual, 99 "Integração WS", the others generated elsewhere.
CREATE TABLE orvik_fis.origem (
    id_origem numeric(3)  NOT NULL,
    descricao varchar(60) NOT NULL,
    CONSTRAINT origem_pk PRIMARY KEY (id_origem)
);

CREATE SEQUENCE orvik_fis.sq_lancamento_contabil;
CREATE SEQUENCE orvik_fis.sq_item_lancamento_contabil;
CREATE SEQUENCE orvik_fis.sq_historico_icms;

-- Journal entry headers. The screens draw the key from sq_lancamento_contabil themselves; the
-- default serves fixtures and other writers.
CREATE TABLE orvik_fis.lancamento_contabil (
    id_lancamento_contabil numeric(12)   NOT NULL
        DEFAULT nextval('orvik_fis.sq_lancamento_contabil'),
    id_historico           numeric(10)   NOT NULL,
    codigo_empresa         numeric(6)    NOT NULL,
    data                   timestamp(0)  NOT NULL,
    documento              varchar(40),
    complemento            varchar(250),
    valor                  numeric(15,2),
    origem                 numeric(3)    NOT NULL DEFAULT 0,
    sequencial_dia         numeric(6)    NOT NULL,
    data_criacao           timestamp(0)  NOT NULL DEFAULT LOCALTIMESTAMP(0),
    usuario_criacao        varchar(128)  NOT NULL,
    data_alteracao         timestamp(0),
    usuario_alteracao      varchar(128),
    CONSTRAINT lancamento_contabil_pk PRIMARY KEY (id_lancamento_contabil),
    CONSTRAINT lancamento_contabil_historico_fk FOREIGN KEY (id_historico)
        REFERENCES orvik_fis.historico (id_historico),
    CONSTRAINT lancamento_contabil_empresa_fk FOREIGN KEY (codigo_empresa)
        REFERENCES orvik_fis.empresa (codigo_empresa)
);
-- sequencial_dia numbers the entries of one company within one day; no two entries share a
-- number.
CREATE UNIQUE INDEX fis0569_0026
    ON orvik_fis.lancamento_contabil (codigo_empresa, data, sequencial_dia);
CREATE INDEX lancamento_contabil_historico_ix ON orvik_fis.lancamento_contabil (id_historico);

-- The last day number given per company and day. Taking a number updates this one row, so the
-- cost is the same for the first and the ten-thousandth entry of a day, and the row lock orders
-- concurrent writers of one company and day: a writer waits until the other ends, then takes the
-- next number (READ COMMITTED), or fails with PostgreSQL's serialization error and writes
-- nothing (REPEATABLE READ, SERIALIZABLE: the client retries, as with any 40001). A number that
-- a rolled-back transaction took is taken again; numbers of deleted entries are not, but for the
-- posting run, which gives the numbers of the entries it replaces to their replacements.
CREATE TABLE orvik_fis.sequencial_dia_lancamento (
    codigo_empresa numeric(6)   NOT NULL,
    data           timestamp(0) NOT NULL,
    ultimo         numeric(6)   NOT NULL,
    CONSTRAINT sequencial_dia_lancamento_pk PRIMARY KEY (codigo_empresa, data)
);

-- The counter's new last number, refused past the six digits sequencial_dia holds: a day whose
-- numbers are all given takes no further entry, and the writer is told so instead of reading a
-- numeric overflow.
CREATE FUNCTION orvik_fis.sequencial_dia_no_limite(p_ultimo numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF p_ultimo > 999999 THEN
        RAISE EXCEPTION 'Limite de lançamentos do dia atingido.';
    END IF;
    RETURN p_ultimo;
END
$$;

-- Takes the next p_quantidade numbers of company p_codigo_empresa on day p_data (a time of day is
-- cut off) and returns the first of them.
CREATE FUNCTION orvik_fis.proximo_sequencial_dia(p_codigo_empresa numeric, p_data timestamp,
                                                 p_quantidade integer DEFAULT 1)
    RETURNS numeric
LANGUAGE sql AS $$
    INSERT INTO orvik_fis.sequencial_dia_lancamento AS s (codigo_empresa, data, ultimo)
    VALUES (p_codigo_empresa, date_trunc('day', p_data),
            orvik_fis.sequencial_dia_no_limite(p_quantidade))
    ON CONFLICT (codigo_empresa, data) DO UPDATE
        SET ultimo = orvik_fis.sequencial_dia_no_limite(s.ultimo + excluded.ultimo)
    RETURNING s.ultimo - p_quantidade + 1
$$;

-- The set-based form for writers of many entries at once (the posting run): one block of
-- numbers per (company, day) of the arrays, which are read in parallel. The counter rows are
-- locked in the order of company and day, so two such writers never deadlock on each other.
CREATE FUNCTION orvik_fis.reserva_sequencial_dia(p_codigo_empresa numeric[],
                                                 p_data timestamp[], p_quantidade integer[])
    RETURNS TABLE (codigo_empresa numeric, data timestamp, primeiro numeric)
LANGUAGE sql AS $$
    WITH pedido AS (
        SELECT b.e AS codigo_empresa, date_trunc('day', b.d) AS data, sum(b.n) AS n
          FROM unnest(p_codigo_empresa, p_data, p_quantidade) AS b(e, d, n)
         WHERE b.n > 0
         GROUP BY 1, 2
    ), tomado AS (
        INSERT INTO orvik_fis.sequencial_dia_lancamento AS s (codigo_empresa, data, ultimo)
        SELECT p.codigo_empresa, p.data, orvik_fis.sequencial_dia_no_limite(p.n)
          FROM pedido p
         ORDER BY p.codigo_empresa, p.data
        ON CONFLICT ON CONSTRAINT sequencial_dia_lancamento_pk
            DO UPDATE SET ultimo = orvik_fis.sequencial_dia_no_limite(s.ultimo + excluded.ultimo)
        RETURNING s.codigo_empresa, s.data, s.ultimo
    )
    SELECT t.codigo_empresa, t.data, t.ultimo - p.n + 1
      FROM tomado t
      JOIN pedido p ON p.codigo_empresa = t.codigo_empresa AND p.data = t.data
$$;

-- What the database fills in a header:
-- * data holds a day: a time of day is cut off, so that a period search "between the first
--   and the last day" (the last bound at midnight) finds every entry of the last day.
-- * sequencial_dia: a row that brings no number gets the next one of its company and day; so does
--   an entry moved to another day or company unless the update gives a number itself. A number
--   given by the writer is kept (the unique index refuses a repeated one), and after the
--   statement the day's counter is raised to the highest number written, so that later entries
--   never run into it. The screens never write it, and the application role may not
--   (packages/90_grants.sql).
-- * usuario_criacao is the login user (session_user) when the insert does not give one (the
--   screens' header insert never does); data_criacao defaults to the server's time. For a
--   writer under row security the stamps are always the server's (07_journal_guards.sql).
CREATE FUNCTION orvik_fis.lancamento_contabil_completa() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    NEW.data := date_trunc('day', NEW.data);
    IF NEW.sequencial_dia IS NULL
       OR (TG_OP = 'UPDATE'
           AND NEW.sequencial_dia = OLD.sequencial_dia
           AND (NEW.data IS DISTINCT FROM OLD.data
                OR NEW.codigo_empresa IS DISTINCT FROM OLD.codigo_empresa)) THEN
        NEW.sequencial_dia :=
            orvik_fis.proximo_sequencial_dia(NEW.codigo_empresa, NEW.data);
    END IF;
    IF TG_OP = 'INSERT' THEN
        NEW.usuario_criacao := coalesce(NEW.usuario_criacao, session_user);
        NEW.data_criacao := coalesce(NEW.data_criacao, LOCALTIMESTAMP(0));
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER lancamento_contabil_completa
    BEFORE INSERT OR UPDATE ON orvik_fis.lancamento_contabil
    FOR EACH ROW EXECUTE FUNCTION orvik_fis.lancamento_contabil_completa();

-- Raises the counters of the days a statement wrote to their highest number, in one statement
-- and in the order of company and day. A counter only grows, so one that a snapshot already
-- shows at or above that number is right and is left alone without taking its lock: numbers
-- drawn from the counter, and edits that keep the number, cost no lock here.
CREATE FUNCTION orvik_fis.lancamento_contabil_eleva_sequencial() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO orvik_fis.sequencial_dia_lancamento AS s (codigo_empresa, data, ultimo)
    SELECT n.codigo_empresa, n.data, max(n.sequencial_dia)
      FROM novos n
     GROUP BY n.codigo_empresa, n.data
    HAVING NOT EXISTS (SELECT 1
                         FROM orvik_fis.sequencial_dia_lancamento c
                        WHERE c.codigo_empresa = n.codigo_empresa
                          AND c.data = n.data
                          AND c.ultimo >= max(n.sequencial_dia))
     ORDER BY n.codigo_empresa, n.data
    ON CONFLICT (codigo_empresa, data) DO UPDATE
        SET ultimo = greatest(s.ultimo, excluded.ultimo);
    RETURN NULL;
END
$$;
CREATE TRIGGER lancamento_contabil_eleva_sequencial_insert
    AFTER INSERT ON orvik_fis.lancamento_contabil
    REFERENCING NEW TABLE AS novos
    FOR EACH STATEMENT EXECUTE FUNCTION orvik_fis.lancamento_contabil_eleva_sequencial();
CREATE TRIGGER lancamento_contabil_eleva_sequencial_update
    AFTER UPDATE ON orvik_fis.lancamento_contabil
    REFERENCING NEW TABLE AS novos
    FOR EACH STATEMENT EXECUTE FUNCTION orvik_fis.lancamento_contabil_eleva_sequencial();

-- Journal entry items. Deleting a header deletes its items with it (ON DELETE CASCADE): the
-- browser deletes an entry by its header row alone, and an entry is one document whose items
-- have no meaning without it; refusing would leave every entry with items undeletable there.
-- origem_analitica is ".", "DAB", "DAC", "DAF", "AC" or "AF" (null when the double-entry dialog
-- has no code for the origin chosen). valor keeps cents: a product of a foreign amount and a
-- rate is rounded to cents when stored.
CREATE TABLE orvik_fis.item_lancamento_contabil (
    id_item_lancamento      numeric(12)   NOT NULL
        DEFAULT nextval('orvik_fis.sq_item_lancamento_contabil'),
    id_lancamento_contabil  numeric(12)   NOT NULL,
    codigo_conta_contabil   numeric(12)   NOT NULL,
    id_filial               numeric(6),
    codigo_objeto_custo     numeric(10),
    tipo                    varchar(1)    NOT NULL,
    valor                   numeric(15,2),
    origem_analitica        varchar(3),
    codigo_analitico        numeric(12),
    valor_moeda_estrangeira numeric(15,2),
    data_cambio             timestamp(0),
    valor_cambio            numeric(18,8),
    complemento             varchar(250),
    CONSTRAINT item_lancamento_contabil_pk PRIMARY KEY (id_item_lancamento),
    CONSTRAINT item_lancamento_contabil_lancamento_fk FOREIGN KEY (id_lancamento_contabil)
        REFERENCES orvik_fis.lancamento_contabil (id_lancamento_contabil) ON DELETE CASCADE,
    CONSTRAINT item_lancamento_contabil_conta_fk FOREIGN KEY (codigo_conta_contabil)
        REFERENCES orvik_fis.conta_contabil (codigo_conta_contabil),
    CONSTRAINT item_lancamento_contabil_filial_fk FOREIGN KEY (id_filial)
        REFERENCES orvik_fis.filial (id_filial),
    CONSTRAINT item_lancamento_contabil_objeto_fk FOREIGN KEY (codigo_objeto_custo)
        REFERENCES orvik_ger.objeto_custo (codigo_objeto_custo),
    CONSTRAINT item_lancamento_contabil_tipo_ck CHECK (tipo IN ('D', 'C')),
    CONSTRAINT item_lancamento_contabil_origem_ck
        CHECK (origem_analitica IN ('.', 'DAB', 'DAC', 'DAF', 'AC', 'AF'))
);
-- The items of an entry. The journal browser's header list computes each entry's balance from
-- its items (credits minus debits) and the period totals sum the items of the listed headers:
-- both read, per header, the items' type, value and branch, which this index holds, so each
-- header costs an index-only lookup instead of a visit to every item row. One index serves
-- both, since each index on the items is upkeep that every posting run pays per item.
CREATE INDEX fis0567_0025
    ON orvik_fis.item_lancamento_contabil (id_lancamento_contabil, id_filial)
    INCLUDE (tipo, valor);
CREATE INDEX item_lancamento_contabil_conta_ix
    ON orvik_fis.item_lancamento_contabil (codigo_conta_contabil);
CREATE INDEX item_lancamento_contabil_filial_ix
    ON orvik_fis.item_lancamento_contabil (id_filial);
CREATE INDEX item_lancamento_contabil_objeto_ix
    ON orvik_fis.item_lancamento_contabil (codigo_objeto_custo);

-- ICMS histories of the fiscal library; tipo D, C, E or T.
CREATE TABLE orvik_fis.historico_icms (
    id_historico_icms             numeric(12)   NOT NULL
        DEFAULT nextval('orvik_fis.sq_historico_icms'),
    descricao                     varchar(250),
    tipo                          varchar(1),
    estorno                       numeric(1),
    descricao_fundamentacao_legal varchar(2000),
    codigo_subitem                numeric(12,2),
    efd_gia                       numeric(1),
    dief                          numeric(1),
    extra_apuracao                numeric(1),
    contabilizar                  numeric(1),
    codigo_conta_contabil_debito  numeric(12),
    codigo_conta_contabil_credito numeric(12),
    id_historico                  numeric(10),
    CONSTRAINT historico_icms_pk PRIMARY KEY (id_historico_icms),
    CONSTRAINT historico_icms_tipo_ck CHECK (tipo IN ('D', 'C', 'E', 'T')),
    CONSTRAINT historico_icms_estorno_ck CHECK (estorno IN (0, 1)),
    CONSTRAINT historico_icms_efd_gia_ck CHECK (efd_gia IN (0, 1)),
    CONSTRAINT historico_icms_dief_ck CHECK (dief IN (0, 1)),
    CONSTRAINT historico_icms_extra_ck CHECK (extra_apuracao IN (0, 1)),
    CONSTRAINT historico_icms_contabilizar_ck CHECK (contabilizar IN (0, 1)),
    CONSTRAINT historico_icms_debito_fk FOREIGN KEY (codigo_conta_contabil_debito)
        REFERENCES orvik_fis.conta_contabil (codigo_conta_contabil),
    CONSTRAINT historico_icms_credito_fk FOREIGN KEY (codigo_conta_contabil_credito)
        REFERENCES orvik_fis.conta_contabil (codigo_conta_contabil),
    CONSTRAINT historico_icms_historico_fk FOREIGN KEY (id_historico)
        REFERENCES orvik_fis.historico (id_historico)
);
CREATE INDEX historico_icms_debito_ix ON orvik_fis.historico_icms (codigo_conta_contabil_debito);
CREATE INDEX historico_icms_credito_ix
    ON orvik_fis.historico_icms (codigo_conta_contabil_credito);
CREATE INDEX historico_icms_historico_ix ON orvik_fis.historico_icms (id_historico);

-- Work table of one posting run's inconsistencies (emptied before each run). Each session sees
-- and empties only its own rows, through the view orvik_fis.inconsistencia_contabilizacao (see
-- orvik.sessao_atual); the view has no key of its own: the list reads every column of it.
CREATE TABLE orvik_fis.inconsistencia_contabilizacao_linha (
    sessao                 text NOT NULL DEFAULT orvik.sessao_atual(),
    codigo_empresa         numeric(6),
    data                   timestamp(0),
    chave                  numeric(15),
    especie                varchar(60),
    documento              varchar(60),
    descricao_erro         varchar(4000),
    id_integracao_contabil numeric(12)
);
CREATE INDEX inconsistencia_contabilizacao_ordem_ix
    ON orvik_fis.inconsistencia_contabilizacao_linha (sessao);
CREATE TRIGGER inconsistencia_contabilizacao_linha_limpa
    AFTER INSERT ON orvik_fis.inconsistencia_contabilizacao_linha
    FOR EACH STATEMENT EXECUTE FUNCTION orvik.remove_linhas_sessoes_encerradas();

CREATE VIEW orvik_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
SELECT i.codigo_empresa, i.data, i.chave, i.especie, i.documento, i.descricao_erro,
       i.id_integracao_contabil
  FROM orvik_fis.inconsistencia_contabilizacao_linha i
 WHERE i.sessao = (SELECT orvik.sessao_atual())
  WITH CHECK OPTION;
COMMENT ON VIEW orvik_fis.inconsistencia_contabilizacao IS
    'Posting inconsistencies of the current session (inconsistencia_contabilizacao_linha).';

-- Fiscal years and their closings; a closing is in force while data_cancelamento is null.
CREATE TABLE orvik_fis.configuracao_exercicio (
    id_configuracao_exercicio numeric(10)  NOT NULL,
    codigo_empresa            numeric(6)   NOT NULL,
    identificador             varchar(20)  NOT NULL,
    data_inicio               timestamp(0) NOT NULL,
    data_final                timestamp(0) NOT NULL,
    situacao                  varchar(1),
    CONSTRAINT configuracao_exercicio_pk PRIMARY KEY (id_configuracao_exercicio),
    CONSTRAINT configuracao_exercicio_empresa_fk FOREIGN KEY (codigo_empresa)
        REFERENCES orvik_fis.empresa (codigo_empresa),
    CONSTRAINT configuracao_exercicio_periodo_ck CHECK (data_final >= data_inicio)
);
CREATE INDEX configuracao_exercicio_empresa_ix
    ON orvik_fis.configuracao_exercicio (codigo_empresa, data_inicio, data_final);

CREATE TABLE orvik_fis.encerramento_exercicio (
    id_encerramento_exercicio numeric(10)  NOT NULL,
    id_configuracao_exercicio numeric(10)  NOT NULL,
    data_base                 timestamp(0) NOT NULL,
    data_cancelamento         timestamp(0),
    CONSTRAINT encerramento_exercicio_pk PRIMARY KEY (id_encerramento_exercicio),
    CONSTRAINT encerramento_exercicio_configuracao_fk FOREIGN KEY (id_configuracao_exercicio)
        REFERENCES orvik_fis.configuracao_exercicio (id_configuracao_exercicio)
        ON DELETE CASCADE
);
CREATE INDEX encerramento_exercicio_configuracao_ix
    ON orvik_fis.encerramento_exercicio (id_configuracao_exercicio, data_base);
