-- Posting run: journal entries generated from the fiscal sources.
--
-- The run posts the ICMS books (orvik_fis.livro_icms) of the establishments of a company under
-- the origin "Livros Fiscais - ICMS". It works in the caller's transaction and commits nothing:
-- the posting screen commits after it, and its trial run rolls the same work back.

-- Origin of the entries generated from the ICMS books.
CREATE FUNCTION pkg_contabilizacao.origem_livro_icms() RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT 20::numeric
$$;

-- Head company of a company: the company of a branch row whose branch company it is (first row
-- by key), else the company itself. Its chart holds the accounts the company posts to.
CREATE FUNCTION pkg_contabilizacao.empresa_plano(p_codigo_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT f.codigo_empresa
                       FROM orvik_fis.filial f
                      WHERE f.codigo_empresa_filial = p_codigo_empresa
                      ORDER BY f.id_filial
                      LIMIT 1), p_codigo_empresa)
$$;

-- Establishments that a run of company p_codigo_empresa on branch key p_id_filial posts: the
-- company whose book holds the lines and the branch row its items carry (null: head office).
-- Key 0: the company's own book, its plain branches and its own row as an affiliated company;
-- key 1: the company's own book; key k: branch row k - 1. An affiliated company posts its own
-- book only as its own branch row.
CREATE FUNCTION pkg_contabilizacao.estabelecimentos(p_codigo_empresa numeric,
                                                    p_id_filial numeric)
    RETURNS TABLE (codigo_empresa_livro numeric, id_filial numeric)
LANGUAGE sql STABLE AS $$
    WITH propria AS (
        SELECT (SELECT f.id_filial
                  FROM orvik_fis.filial f
                 WHERE f.codigo_empresa_filial = p_codigo_empresa
                   AND f.coligada = 1
                 ORDER BY f.id_filial
                 LIMIT 1) AS id_filial
    )
    SELECT p_codigo_empresa, p.id_filial
      FROM propria p
     WHERE p_id_filial IN (0, 1) OR p_id_filial - 1 = p.id_filial
    UNION ALL
    SELECT f.codigo_empresa_filial, f.id_filial
      FROM orvik_fis.filial f
     WHERE f.codigo_empresa = p_codigo_empresa
       AND f.coligada = 0
       AND (p_id_filial = 0 OR f.id_filial = p_id_filial - 1)
$$;

-- Generates the entries of company p_codigo_empresa, branch key p_id_filial, from the first to
-- the last day of the period (times of day are ignored) and origin p_id_origem (0: every origin
-- the run generates); returns the number of entries written.
--
-- * Runs of one company are serialised by a transaction-level advisory lock: a second run waits
--   for the first to end and then replaces its entries.
-- * A closing of a fiscal year in force that touches the period, or an active account whose
--   structure is not validated in the chart the company posts to, stops the run: each is recorded
--   as a pending inconsistency and the run fails with CTB_ONLINE, writing nothing.
-- * The run first deletes the entries of its own origin for the company, period and
--   establishments, so that running again replaces and never doubles; entries of any other
--   origin are never touched.
-- * Each book line whose ICMS history is to be posted (contabilizar 1) and whose value is not 0
--   gives one entry with a debit and a credit item on the history's accounts, or one row of the
--   session's inconsistency table per problem found.
-- * A book line whose document does not fit the entry's (40 characters; the books allow 60) is
--   one of those problems: it is reported and not posted, instead of failing the whole run.
-- * The entries of a day take first the day numbers of the entries they replace, so that running
--   again and again never exhausts the day's six-digit numbers, then a block of new numbers at
--   once (orvik_fis.reserva_sequencial_dia). A day whose numbers are all given stops the run with
--   "Limite de lançamentos do dia atingido.", writing nothing.
CREATE FUNCTION pkg_contabilizacao.gera_contabilizacao(p_codigo_empresa numeric,
                                                       p_id_filial numeric,
                                                       p_data_inicial timestamp,
                                                       p_data_final timestamp,
                                                       p_id_origem numeric)
    RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_origem      numeric := pkg_contabilizacao.origem_livro_icms();
    v_inicio      timestamp;
    v_fim         timestamp;
    v_matriz      numeric;
    v_plano       numeric;
    v_linha       record;
    v_lancamentos integer;
    -- Day and number of each entry the run replaces, ordered by day and number.
    v_dias_livres    timestamp[];
    v_numeros_livres numeric[];
BEGIN
    IF p_codigo_empresa IS NULL THEN
        RAISE EXCEPTION 'Empresa não informada.';
    END IF;
    IF p_id_filial IS NULL THEN
        RAISE EXCEPTION 'Filial não informada.';
    END IF;
    IF p_data_inicial IS NULL OR p_data_final IS NULL THEN
        RAISE EXCEPTION 'Período inicial e/ou final não informado.';
    END IF;
    IF p_id_origem IS NULL THEN
        RAISE EXCEPTION 'Origem não informada.';
    END IF;
    v_inicio := date_trunc('day', p_data_inicial);
    v_fim := date_trunc('day', p_data_final);
    IF v_fim < v_inicio THEN
        RAISE EXCEPTION 'Período inicial não pode ser maior que o final.';
    END IF;
    IF p_codigo_empresa = 'NaN' OR NOT EXISTS (SELECT 1
                                                 FROM orvik_fis.empresa e
                                                WHERE e.codigo_empresa = p_codigo_empresa) THEN
        RAISE EXCEPTION 'Empresa % não cadastrada.', p_codigo_empresa;
    END IF;
    IF p_id_origem <> 0 AND NOT EXISTS (SELECT 1
                                          FROM orvik_fis.origem o
                                         WHERE o.id_origem = p_id_origem) THEN
        RAISE EXCEPTION 'Origem % não cadastrada.', p_id_origem;
    END IF;
    SELECT f.codigo_empresa
      INTO v_matriz
      FROM orvik_fis.filial f
     WHERE f.codigo_empresa_filial = p_codigo_empresa
       AND f.coligada = 0
       AND f.codigo_empresa <> p_codigo_empresa
     ORDER BY f.id_filial
     LIMIT 1;
    IF v_matriz IS NOT NULL THEN
        RAISE EXCEPTION 'A empresa % é filial da empresa %: a contabilização é processada pela '
                        'empresa %.', p_codigo_empresa, v_matriz, v_matriz;
    END IF;
    IF p_id_filial NOT IN (0, 1) AND NOT EXISTS (
           SELECT 1
             FROM orvik_fis.filial f
            WHERE f.id_filial = p_id_filial - 1
              AND ((f.codigo_empresa = p_codigo_empresa AND f.coligada = 0)
                   OR (f.codigo_empresa_filial = p_codigo_empresa AND f.coligada = 1))) THEN
        RAISE EXCEPTION 'Filial % não pertence à empresa %.', p_id_filial, p_codigo_empresa;
    END IF;
    IF p_id_origem NOT IN (0, v_origem) THEN
        RETURN 0;
    END IF;

    PERFORM pg_advisory_xact_lock(hashtext('pkg_contabilizacao.gera_contabilizacao'),
                                  p_codigo_empresa::integer);
    v_plano := pkg_contabilizacao.empresa_plano(p_codigo_empresa);

    -- What stops the whole run.
    PERFORM pkg_inconsistencia_contabil.zera_inconsistencia();
    FOR v_linha IN
        SELECT DISTINCT c.identificador
          FROM orvik_fis.configuracao_exercicio c
          JOIN orvik_fis.encerramento_exercicio e
            ON e.id_configuracao_exercicio = c.id_configuracao_exercicio
         WHERE c.codigo_empresa = p_codigo_empresa
           AND e.data_cancelamento IS NULL
           AND (e.data_base BETWEEN v_inicio AND v_fim
                OR (e.data_base BETWEEN c.data_inicio AND c.data_final
                    AND v_inicio <= c.data_final AND v_fim >= c.data_inicio))
         ORDER BY c.identificador
    LOOP
        PERFORM pkg_inconsistencia_contabil.adiciona_pendente(
            p_codigo_empresa,
            'Existe um processamento de encerramento do exercício nessa data que impede de '
            'processar a contabilidade. E necessário cancela-lo para prosseguir com a operação.',
            NULL, NULL, NULL, v_linha.identificador);
    END LOOP;
    FOR v_linha IN
        SELECT c.codigo_conta_contabil, c.conta, c.classificacao
          FROM orvik_fis.conta_contabil c
         WHERE c.codigo_empresa = v_plano
           AND c.ativa = 1
           AND c.estrutura_valida = 0
         ORDER BY c.classificacao, c.conta
    LOOP
        PERFORM pkg_inconsistencia_contabil.adiciona_pendente(
            p_codigo_empresa,
            format('Conta contábil %s (%s) do plano de contas da empresa %s com a estrutura não '
                   'validada.', v_linha.conta, v_linha.classificacao, v_plano),
            NULL, v_linha.codigo_conta_contabil, 'PLANO DE CONTAS', v_linha.classificacao);
    END LOOP;
    IF pkg_inconsistencia_contabil.qtde_pendente() > 0 THEN
        RAISE EXCEPTION 'CTB_ONLINE: a contabilização da empresa % não foi gerada: % '
                        'inconsistência(s).',
                        p_codigo_empresa, pkg_inconsistencia_contabil.qtde_pendente();
    END IF;

    -- The run's own earlier entries of these establishments and days. This statement and the
    -- posting below run as dynamic statements, planned afresh with the tables as they are now:
    -- a plan cached in the session from a run over nearly empty tables would scan the whole
    -- item table once per entry.
    EXECUTE $sql$
        WITH apagados AS (
        DELETE FROM orvik_fis.lancamento_contabil l
         WHERE l.codigo_empresa = $1
           AND l.origem = $2
           AND l.data BETWEEN $3 AND $4
           AND ($5 = 0
                OR coalesce((SELECT max(i.id_filial)
                               FROM orvik_fis.item_lancamento_contabil i
                              WHERE i.id_lancamento_contabil = l.id_lancamento_contabil), 0)
                   IN (SELECT coalesce(e.id_filial, 0)
                         FROM pkg_contabilizacao.estabelecimentos($1, $5) e))
        RETURNING l.data, l.sequencial_dia
        )
        SELECT coalesce(array_agg(a.data ORDER BY a.data, a.sequencial_dia), '{}'),
               coalesce(array_agg(a.sequencial_dia ORDER BY a.data, a.sequencial_dia), '{}')
          FROM apagados a
    $sql$ INTO v_dias_livres, v_numeros_livres
          USING p_codigo_empresa, v_origem, v_inicio, v_fim, p_id_filial;

    -- The problems of a history hold for every line of it: they are found once per history.
    -- Parameters: $1 company, $2 branch key, $3 and $4 the period, $5 the chart's company,
    -- $6 the run's origin, $7 and $8 the days and numbers of the entries replaced.
    EXECUTE $sql$
    WITH linhas AS MATERIALIZED (
        SELECT b.id_livro_icms, b.codigo_empresa, b.data, b.especie, b.documento, b.valor_icms,
               b.id_historico_icms, e.id_filial
          FROM pkg_contabilizacao.estabelecimentos($1, $2) e
          JOIN orvik_fis.livro_icms b
            ON b.codigo_empresa = e.codigo_empresa_livro
           AND b.data BETWEEN $3 AND $4
          JOIN orvik_fis.historico_icms h ON h.id_historico_icms = b.id_historico_icms
         WHERE h.contabilizar = 1
           AND b.valor_icms <> 0
    ), contas AS MATERIALIZED (
        SELECT c.codigo_conta_contabil, c.codigo_empresa, c.conta, c.ativa, c.possui_centro_custo,
               pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) = 1 AS filhos
          FROM orvik_fis.conta_contabil c
         WHERE c.codigo_conta_contabil IN (
                   SELECT h.codigo_conta_contabil_debito
                     FROM orvik_fis.historico_icms h
                    WHERE h.contabilizar = 1
                   UNION
                   SELECT h.codigo_conta_contabil_credito
                     FROM orvik_fis.historico_icms h
                    WHERE h.contabilizar = 1)
    ), historicos AS MATERIALIZED (
        SELECT h.id_historico_icms, h.id_historico, h.descricao,
               h.codigo_conta_contabil_debito AS debito,
               h.codigo_conta_contabil_credito AS credito,
               ARRAY(SELECT p.texto
                       FROM (VALUES
                    (1, h.codigo_conta_contabil_debito IS NULL,
                     'Histórico de ICMS sem conta contábil de débito.'),
                    (2, h.codigo_conta_contabil_credito IS NULL,
                     'Histórico de ICMS sem conta contábil de crédito.'),
                    (3, h.id_historico IS NULL, 'Histórico de ICMS sem histórico contábil.'),
                    (4, d.codigo_empresa <> $5,
                     format('Conta contábil de débito %s fora do plano de contas da empresa %s.',
                            d.conta, $5)),
                    (5, d.ativa = 0, format('Conta contábil de débito %s inativa.', d.conta)),
                    (6, d.filhos,
                     format('Conta contábil de débito %s possui contas inferiores.', d.conta)),
                    (7, d.possui_centro_custo = 1,
                     format('Conta contábil de débito %s exige objeto de custo.', d.conta)),
                    (8, c.codigo_empresa <> $5,
                     format('Conta contábil de crédito %s fora do plano de contas da empresa %s.',
                            c.conta, $5)),
                    (9, c.ativa = 0, format('Conta contábil de crédito %s inativa.', c.conta)),
                    (10, c.filhos,
                     format('Conta contábil de crédito %s possui contas inferiores.', c.conta)),
                    (11, c.possui_centro_custo = 1,
                     format('Conta contábil de crédito %s exige objeto de custo.', c.conta)))
                            AS p(ordem, falha, texto)
                      WHERE p.falha
                      ORDER BY p.ordem) AS problemas
          FROM orvik_fis.historico_icms h
          LEFT JOIN contas d ON d.codigo_conta_contabil = h.codigo_conta_contabil_debito
          LEFT JOIN contas c ON c.codigo_conta_contabil = h.codigo_conta_contabil_credito
         WHERE h.contabilizar = 1
    ), verificadas AS MATERIALIZED (
        SELECT l.*, h.id_historico, h.descricao, h.debito, h.credito,
               h.problemas || CASE WHEN l.valor_icms < 0
                                   THEN ARRAY['Valor do ICMS negativo.'] ELSE '{}' END
                           || CASE WHEN length(l.documento) > 40
                                   THEN ARRAY[format('Documento com %s caracteres; o documento '
                                                     'do lançamento contábil aceita até 40.',
                                                     length(l.documento))]
                                   ELSE '{}' END
                   AS problemas
          FROM linhas l
          JOIN historicos h ON h.id_historico_icms = l.id_historico_icms
    ), registradas AS (
        INSERT INTO orvik_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave,
            especie, documento, descricao_erro)
        SELECT v.codigo_empresa, v.data, v.id_livro_icms, v.especie, v.documento, p.texto
          FROM verificadas v
          CROSS JOIN LATERAL unnest(v.problemas) WITH ORDINALITY AS p(texto, n)
         ORDER BY v.data, v.id_livro_icms, p.n
        RETURNING 1
    ), boas AS MATERIALIZED (
        SELECT v.*, nextval('orvik_fis.sq_lancamento_contabil') AS id_lancamento_contabil,
               row_number() OVER (PARTITION BY v.data ORDER BY v.id_livro_icms) AS n
          FROM verificadas v
         WHERE cardinality(v.problemas) = 0
    ), livres AS MATERIALIZED (
        SELECT f.data, f.numero, row_number() OVER (PARTITION BY f.data ORDER BY f.numero) AS n
          FROM unnest($7::timestamp[], $8::numeric[]) AS f(data, numero)
    ), dias AS MATERIALIZED (
        -- The entries of each day, and how many of them take the number of a replaced entry.
        SELECT b.data, count(*)::integer AS n,
               least(count(*), (SELECT count(*) FROM livres f WHERE f.data = b.data))::integer
                   AS reaproveitados
          FROM boas b
         GROUP BY b.data
    ), blocos AS MATERIALIZED (
        SELECT r.data, r.primeiro
          FROM orvik_fis.reserva_sequencial_dia(
                   (SELECT array_agg($1) FROM dias d),
                   (SELECT array_agg(d.data ORDER BY d.data) FROM dias d),
                   (SELECT array_agg(d.n - d.reaproveitados ORDER BY d.data) FROM dias d))
               AS r
    ), cabecalhos AS (
        INSERT INTO orvik_fis.lancamento_contabil (id_lancamento_contabil, id_historico,
            codigo_empresa, data, documento, complemento, valor, origem, sequencial_dia)
        SELECT b.id_lancamento_contabil, b.id_historico, $1, b.data, b.documento,
               b.descricao, b.valor_icms, $6,
               coalesce(f.numero, k.primeiro + b.n - d.reaproveitados - 1)
          FROM boas b
          JOIN dias d ON d.data = b.data
          LEFT JOIN livres f ON f.data = b.data AND f.n = b.n
          LEFT JOIN blocos k ON k.data = b.data
        RETURNING 1
    ), itens AS (
        INSERT INTO orvik_fis.item_lancamento_contabil (id_item_lancamento,
            id_lancamento_contabil, codigo_conta_contabil, id_filial, tipo, valor,
            origem_analitica)
        SELECT nextval('orvik_fis.sq_item_lancamento_contabil'), b.id_lancamento_contabil,
               CASE t.tipo WHEN 'D' THEN b.debito ELSE b.credito END, b.id_filial, t.tipo,
               b.valor_icms, '.'
          FROM boas b
          CROSS JOIN (VALUES ('D'), ('C')) AS t(tipo)
        RETURNING 1
    )
    SELECT (SELECT count(*) FROM cabecalhos)
      FROM (SELECT count(*) FROM registradas) r, (SELECT count(*) FROM itens) i
    $sql$ INTO v_lancamentos
          USING p_codigo_empresa, p_id_filial, v_inicio, v_fim, v_plano, v_origem,
                v_dias_livres, v_numeros_livres;
    RETURN v_lancamentos;
END
$$;
