-- Chart-of-accounts routines.

-- 1 when the account has children (accounts of its company whose classificacao begins with its
-- own followed by a dot), else 0; 0 also for an unknown account. Only accounts without children
-- take postings.
-- The children are the range [x + '.', x + '/') in byte order ('/' follows '.'), which the
-- pattern index on (codigo_empresa, classificacao) serves directly; the range holds exactly the
-- texts that begin with x followed by a dot, whatever characters x contains. The account is read
-- first and its children searched per account, so that the planner never joins the whole chart
-- with itself in hope of an early child. The column conta_contabil.possui_filhos holds the same
-- answer, kept by the server as the chart is written: statements over many accounts read it.
CREATE FUNCTION pkg_conta_contabil.possui_filhos(p_codigo_conta_contabil numeric)
    RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce((
        SELECT CASE WHEN EXISTS (
                   SELECT 1
                     FROM orvik_fis.conta_contabil f
                    WHERE f.codigo_empresa = p.codigo_empresa
                      AND f.classificacao::text ~>=~ (p.classificacao::text || '.')
                      AND f.classificacao::text ~<~ (p.classificacao::text || '/'))
               THEN 1 ELSE 0 END
          FROM orvik_fis.conta_contabil p
         WHERE p.codigo_conta_contabil = p_codigo_conta_contabil), 0)::numeric
$$;

-- 1 when classification p_classificacao lies in the subtree of root p_raiz: a root that ends
-- with a dot (the roots of the structure validation list, "1.1.01.") holds the classifications
-- that begin with it; any other root ("1") holds itself and the classifications below it.
CREATE FUNCTION pkg_conta_contabil.na_raiz(p_classificacao text, p_raiz text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN right(p_raiz, 1) = '.' THEN starts_with(p_classificacao, p_raiz)
                ELSE p_classificacao = p_raiz OR starts_with(p_classificacao, p_raiz || '.') END
$$;

-- The accounts among p_contas that journal items use, each looked up through the items' account
-- index whatever the item table's statistics say. Planned from them, the lookup scanned the
-- whole item table when they said that a few accounts hold every item (or that the table is
-- nearly empty): once per call of the validation below, to find that a chart's new accounts
-- have none.
CREATE FUNCTION pkg_conta_contabil.contas_com_itens(p_contas numeric[])
    RETURNS SETOF numeric
LANGUAGE sql STABLE
SET enable_seqscan = off
AS $$
    SELECT c.codigo_conta_contabil
      FROM unnest(p_contas) AS c(codigo_conta_contabil)
     WHERE EXISTS (SELECT 1
                     FROM orvik_fis.item_lancamento_contabil i
                    WHERE i.codigo_conta_contabil = c.codigo_conta_contabil)
$$;

-- Validates the structure of the active accounts of company p_codigo_empresa under root
-- p_classificacao_raiz. Each problem becomes one row of the session's inconsistency table
-- (especie "PLANO DE CONTAS", documento the classification, chave the account key), replacing
-- the rows an earlier validation left for that subtree; an account with a problem gets
-- estrutura_valida 0, one without gets 1. The problems: a classification that is not numbers
-- separated by dots; a classification that another active account of the company repeats; a
-- missing or inactive parent; a last segment whose width differs from that of most of its
-- siblings; an account with journal items that has children (only accounts without children
-- take postings). It commits nothing.
--
-- The validation window calls it once per root, several hundred times for a large chart, so
-- each call reads only its subtree through the classification index, and its statements keep
-- one plan for every root: planned afresh per root they cost more than they run.
CREATE FUNCTION pkg_conta_contabil.atualizaestruturavalida(p_codigo_empresa numeric,
                                                           p_classificacao_raiz text)
    RETURNS void
LANGUAGE plpgsql
SET plan_cache_mode = force_generic_plan
AS $$
DECLARE
    v_contas     numeric[]; -- the active accounts of the subtree
    v_chaves     numeric[]; -- the problems, in the order they are recorded
    v_documentos text[];
    v_textos     text[];
BEGIN
    IF p_codigo_empresa IS NULL OR coalesce(p_classificacao_raiz, '') = '' THEN
        RAISE EXCEPTION 'Empresa e classificação raiz da validação não informadas.';
    END IF;

    DELETE FROM orvik_fis.inconsistencia_contabilizacao i
     WHERE i.codigo_empresa = p_codigo_empresa
       AND i.especie = 'PLANO DE CONTAS'
       AND pkg_conta_contabil.na_raiz(i.documento, p_classificacao_raiz);

    WITH contas AS MATERIALIZED (
        -- The parent is the text before the last dot; the width that of the text after it (the
        -- whole classification without a dot). Found by position, a regular expression per
        -- account being most of the cost of a large subtree.
        SELECT c.codigo_conta_contabil, c.classificacao, c.possui_filhos,
               CASE WHEN strpos(c.classificacao, '.') > 0
                    THEN left(c.classificacao, length(c.classificacao)
                                               - strpos(reverse(c.classificacao), '.')) END
                   AS pai,
               coalesce(nullif(strpos(reverse(c.classificacao), '.'), 0) - 1,
                        length(c.classificacao)) AS largura,
               -- Every active account that repeats a classification lies in the same subtree.
               count(*) OVER (PARTITION BY c.classificacao) AS mesma_classificacao
          FROM orvik_fis.conta_contabil c
         WHERE c.codigo_empresa = p_codigo_empresa
           AND c.ativa = 1
           AND c.classificacao::text ~>=~ p_classificacao_raiz
           AND c.classificacao::text ~<~ (CASE WHEN right(p_classificacao_raiz, 1) = '.'
                                               THEN left(p_classificacao_raiz, -1)
                                               ELSE p_classificacao_raiz END || '/')
           AND pkg_conta_contabil.na_raiz(c.classificacao, p_classificacao_raiz)
    ), pais AS MATERIALIZED (
        -- Each parent of the subtree's accounts: the accounts at its place, whether one of them
        -- is active, and the usual width of the last segment among its active children, which
        -- all lie in the subtree (they begin with the parent, which begins with the root or is
        -- the root without its dot).
        SELECT g.pai, g.largura, s.contas, s.ativa
          FROM (SELECT c.pai, mode() WITHIN GROUP (ORDER BY c.largura) AS largura
                  FROM contas c
                 WHERE c.pai IS NOT NULL
                 GROUP BY c.pai) g
         CROSS JOIN LATERAL (SELECT count(*) AS contas, max(o.ativa) AS ativa
                               FROM orvik_fis.conta_contabil o
                              WHERE o.codigo_empresa = p_codigo_empresa
                                AND o.classificacao = g.pai) s
    ), topo AS (
        -- The usual width at the top level, among the company's active accounts without a dot,
        -- when the subtree has one of them.
        SELECT mode() WITHIN GROUP (ORDER BY length(o.classificacao)) AS largura
          FROM orvik_fis.conta_contabil o
         WHERE o.codigo_empresa = p_codigo_empresa
           AND o.ativa = 1
           AND strpos(o.classificacao, '.') = 0
           AND EXISTS (SELECT 1 FROM contas c WHERE c.pai IS NULL)
    ), com_itens AS MATERIALIZED (
        -- Accounts of the subtree that have children and that journal items use: the few with
        -- children first, then their items; most subtrees have none to look up.
        SELECT i.codigo_conta_contabil
          FROM pkg_conta_contabil.contas_com_itens(ARRAY(SELECT c.codigo_conta_contabil
                                                           FROM contas c
                                                          WHERE c.possui_filhos = 1))
               AS i(codigo_conta_contabil)
         WHERE EXISTS (SELECT 1 FROM contas c WHERE c.possui_filhos = 1)
    ), avaliadas AS (
        SELECT c.codigo_conta_contabil, c.classificacao, c.pai, c.largura, u.largura AS usual,
               c.classificacao !~ '^[0-9]+(\.[0-9]+)*$' AS fora_do_formato,
               c.mesma_classificacao > 1 AS repetida,
               c.pai IS NOT NULL AND w.contas = 0 AS sem_superior,
               c.pai IS NOT NULL AND w.contas > 0 AND w.ativa <> 1 AS superior_inativa,
               c.largura <> u.largura AS outra_largura,
               c.codigo_conta_contabil IN (SELECT t.codigo_conta_contabil FROM com_itens t)
                   AS com_lancamentos
          FROM contas c
          LEFT JOIN pais w ON w.pai = c.pai
         CROSS JOIN LATERAL (SELECT CASE WHEN c.pai IS NULL THEN (SELECT t.largura FROM topo t)
                                         ELSE w.largura END AS largura) u
    ), problemas AS (
        -- One row per problem of the accounts that have any, in the order of the list below.
        SELECT a.codigo_conta_contabil, a.classificacao, p.ordem,
               CASE p.ordem
                   WHEN 1 THEN format('Classificação %s fora do formato de números separados '
                                      'por pontos.', a.classificacao)
                   WHEN 2 THEN format('Classificação %s repetida no plano de contas.',
                                      a.classificacao)
                   WHEN 3 THEN format('Conta superior %s não cadastrada.', a.pai)
                   WHEN 4 THEN format('Conta superior %s inativa.', a.pai)
                   WHEN 5 THEN format('Último segmento de %s com %s caractere(s); os demais do '
                                      'mesmo nível têm %s.', a.classificacao, a.largura, a.usual)
                   ELSE format('Conta %s possui lançamentos e contas inferiores.',
                               a.classificacao)
               END AS texto
          FROM avaliadas a
         CROSS JOIN LATERAL (VALUES (1, a.fora_do_formato), (2, a.repetida),
                                    (3, a.sem_superior), (4, a.superior_inativa),
                                    (5, a.outra_largura), (6, a.com_lancamentos))
               AS p(ordem, falha)
         WHERE (a.fora_do_formato OR a.repetida OR a.sem_superior OR a.superior_inativa
                OR a.outra_largura OR a.com_lancamentos)
           AND p.falha
    )
    SELECT array_agg(p.codigo_conta_contabil
                     ORDER BY p.classificacao, p.codigo_conta_contabil, p.ordem),
           array_agg(p.classificacao ORDER BY p.classificacao, p.codigo_conta_contabil, p.ordem),
           array_agg(p.texto ORDER BY p.classificacao, p.codigo_conta_contabil, p.ordem),
           (SELECT array_agg(c.codigo_conta_contabil) FROM contas c)
      INTO v_chaves, v_documentos, v_textos, v_contas
      FROM problemas p;

    -- Only a subtree with problems writes rows (each insert also clears the rows of ended
    -- sessions).
    IF v_chaves IS NOT NULL THEN
        INSERT INTO orvik_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave,
            especie, documento, descricao_erro)
        SELECT p_codigo_empresa, date_trunc('day', LOCALTIMESTAMP(0)), p.chave,
               'PLANO DE CONTAS', p.documento, p.texto
          FROM unnest(v_chaves, v_documentos, v_textos) WITH ORDINALITY
               AS p(chave, documento, texto, n)
         ORDER BY p.n;
    END IF;

    UPDATE orvik_fis.conta_contabil t
       SET estrutura_valida = CASE WHEN t.codigo_conta_contabil = ANY (v_chaves) THEN 0 ELSE 1 END
     WHERE t.codigo_conta_contabil = ANY (v_contas)
       AND t.estrutura_valida IS DISTINCT FROM
           CASE WHEN t.codigo_conta_contabil = ANY (v_chaves) THEN 0 ELSE 1 END;
END
$$;
