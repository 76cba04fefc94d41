-- The structure validation as it stood before it was made fast for large charts: one statement
-- per root that reads the subtree's items by whatever plan the statistics suggest. The tests
-- run it beside pkg_conta_contabil.atualizaestruturavalida on the same chart and compare the
-- rows and marks the two leave.
CREATE SCHEMA referencia;

CREATE FUNCTION referencia.atualizaestruturavalida(p_codigo_empresa numeric,
                                                   p_classificacao_raiz text)
    RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF p_codigo_empresa IS NULL OR coalesce(p_classificacao_raiz, '') = '' THEN
        RAISE EXCEPTION 'Empresa e classificação raiz da validação não informadas.';
    END IF;

    DELETE FROM orvik_fis.inconsistencia_contabilizacao i
     WHERE i.codigo_empresa = p_codigo_empresa
       AND i.especie = 'PLANO DE CONTAS'
       AND pkg_conta_contabil.na_raiz(i.documento, p_classificacao_raiz);

    WITH contas AS MATERIALIZED (
        SELECT c.codigo_conta_contabil, c.classificacao, c.estrutura_valida,
               CASE WHEN strpos(c.classificacao, '.') > 0
                    THEN regexp_replace(c.classificacao, '\.[^.]*$', '') END AS pai,
               length(regexp_replace(c.classificacao, '^.*\.', '')) AS largura
          FROM orvik_fis.conta_contabil c
         WHERE c.codigo_empresa = p_codigo_empresa
           AND c.ativa = 1
           AND c.classificacao::text ~>=~ p_classificacao_raiz
           AND c.classificacao::text ~<~ (CASE WHEN right(p_classificacao_raiz, 1) = '.'
                                               THEN left(p_classificacao_raiz, -1)
                                               ELSE p_classificacao_raiz END || '/')
           AND pkg_conta_contabil.na_raiz(c.classificacao, p_classificacao_raiz)
    ), larguras AS MATERIALIZED (
        -- The usual width of the last segment among the active children of each parent (the
        -- accounts without a dot for the top level).
        SELECT f.pai, mode() WITHIN GROUP (ORDER BY length(regexp_replace(
                   f.classificacao, '^.*\.', ''))) AS largura
          FROM (SELECT x.pai, o.classificacao
                  FROM (SELECT DISTINCT c.pai FROM contas c WHERE c.pai IS NOT NULL) x
                  JOIN orvik_fis.conta_contabil o
                    ON o.codigo_empresa = p_codigo_empresa
                   AND o.classificacao::text ~>=~ (x.pai || '.')
                   AND o.classificacao::text ~<~ (x.pai || '/')
                 WHERE o.ativa = 1
                   AND strpos(substr(o.classificacao, length(x.pai) + 2), '.') = 0
                UNION ALL
                SELECT NULL, o.classificacao
                  FROM orvik_fis.conta_contabil o
                 WHERE o.codigo_empresa = p_codigo_empresa
                   AND o.ativa = 1
                   AND strpos(o.classificacao, '.') = 0
                   AND EXISTS (SELECT 1 FROM contas c WHERE c.pai IS NULL)) f
         GROUP BY f.pai
    ), com_itens AS MATERIALIZED (
        -- Accounts of the subtree that journal items use.
        SELECT DISTINCT i.codigo_conta_contabil
          FROM orvik_fis.item_lancamento_contabil i
         WHERE i.codigo_conta_contabil IN (SELECT c.codigo_conta_contabil FROM contas c)
    ), problemas AS MATERIALIZED (
        SELECT c.codigo_conta_contabil, c.classificacao, p.ordem, p.texto
          FROM contas c
          LEFT JOIN larguras w ON w.pai IS NOT DISTINCT FROM c.pai
         CROSS JOIN LATERAL (VALUES
            (1, c.classificacao !~ '^[0-9]+(\.[0-9]+)*$',
             format('Classificação %s fora do formato de números separados por pontos.',
                    c.classificacao)),
            (2, EXISTS (SELECT 1
                          FROM orvik_fis.conta_contabil o
                         WHERE o.codigo_empresa = p_codigo_empresa
                           AND o.classificacao = c.classificacao
                           AND o.ativa = 1
                           AND o.codigo_conta_contabil <> c.codigo_conta_contabil),
             format('Classificação %s repetida no plano de contas.', c.classificacao)),
            (3, c.pai IS NOT NULL AND NOT EXISTS (SELECT 1
                                                    FROM orvik_fis.conta_contabil o
                                                   WHERE o.codigo_empresa = p_codigo_empresa
                                                     AND o.classificacao = c.pai),
             format('Conta superior %s não cadastrada.', c.pai)),
            (4, c.pai IS NOT NULL
                AND EXISTS (SELECT 1
                              FROM orvik_fis.conta_contabil o
                             WHERE o.codigo_empresa = p_codigo_empresa
                               AND o.classificacao = c.pai)
                AND NOT EXISTS (SELECT 1
                                  FROM orvik_fis.conta_contabil o
                                 WHERE o.codigo_empresa = p_codigo_empresa
                                   AND o.classificacao = c.pai
                                   AND o.ativa = 1),
             format('Conta superior %s inativa.', c.pai)),
            (5, c.largura <> w.largura,
             format('Último segmento de %s com %s caractere(s); os demais do mesmo nível '
                    'têm %s.', c.classificacao, c.largura, w.largura)),
            (6, CASE WHEN c.codigo_conta_contabil IN (SELECT t.codigo_conta_contabil
                                                        FROM com_itens t)
                     THEN pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) = 1
                     ELSE false END,
             format('Conta %s possui lançamentos e contas inferiores.', c.classificacao)))
            AS p(ordem, falha, texto)
         WHERE p.falha
    ), registradas AS (
        INSERT INTO orvik_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave,
            especie, documento, descricao_erro)
        SELECT p_codigo_empresa, date_trunc('day', LOCALTIMESTAMP(0)), p.codigo_conta_contabil,
               'PLANO DE CONTAS', p.classificacao, p.texto
          FROM problemas p
         ORDER BY p.classificacao, p.codigo_conta_contabil, p.ordem
        RETURNING 1
    )
    UPDATE orvik_fis.conta_contabil t
       SET estrutura_valida = v.valida
      FROM (SELECT c.codigo_conta_contabil,
                   CASE WHEN EXISTS (SELECT 1
                                       FROM problemas p
                                      WHERE p.codigo_conta_contabil = c.codigo_conta_contabil)
                        THEN 0 ELSE 1 END AS valida
              FROM contas c) v
     WHERE t.codigo_conta_contabil = v.codigo_conta_contabil
       AND t.estrutura_valida IS DISTINCT FROM v.valida;
END
$$;
