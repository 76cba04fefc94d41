-- The double-entry write: a debit and a credit item of one value on one journal entry header,
-- in the caller's transaction (nothing here commits; the dialog commits right after the call).
--
-- An account number is resolved under one company, with the branch's ID_FILIAL, through the
-- branch view below: for an affiliated company the parent company of its affiliated row (and
-- that row's ID_FILIAL); for a plain branch of the header's company the header's company (and
-- the branch's ID_FILIAL); for branch 0 of a company that is nobody's branch or affiliate the
-- company itself with no branch. Only accounts that take postings are written (active, without
-- children). A side with an account number must write exactly one row: an account the view does
-- not resolve, and a branch number the view resolves twice (a company that is an affiliate and
-- has a plain branch of the same number), raise with the text of the dialog's account check
-- instead of writing a one-sided entry or a doubled item without a word.

-- The company under which the items of a header of p_codigo_empresa on branch p_codigo_filial
-- find their accounts, and the ID_FILIAL they carry (null for the company itself).
CREATE FUNCTION pkg_lancamento_contabil.filial_partida_dobrada(p_codigo_empresa numeric,
                                                               p_codigo_filial numeric)
    RETURNS TABLE (codigo_empresa numeric, id_filial numeric)
LANGUAGE sql STABLE AS $$
    SELECT f.codigo_empresa, f.id_filial
      FROM orvik_fis.filial f
     WHERE f.codigo_empresa_filial = p_codigo_empresa
       AND f.codigo_filial         = p_codigo_filial
       AND f.coligada              = 1
    UNION ALL
    SELECT f.codigo_empresa, f.id_filial
      FROM orvik_fis.filial f
     WHERE f.codigo_empresa = p_codigo_empresa
       AND f.codigo_filial  = p_codigo_filial
       AND f.coligada       = 0
    UNION ALL
    SELECT e.codigo_empresa, NULL
      FROM orvik_fis.empresa e
     WHERE e.codigo_empresa = p_codigo_empresa
       AND p_codigo_filial = 0
       AND e.codigo_empresa NOT IN (SELECT codigo_empresa_filial FROM orvik_fis.filial)
$$;

-- One side of the double entry: nothing for account 0, else exactly one item or the exception
-- p_texto. Cost object and analytic code 0 are written as null; the origin index 0 to 5 becomes
-- its code, any other index a null origin.
CREATE FUNCTION pkg_lancamento_contabil.insere_lado_partida_dobrada(
    p_tipo varchar, p_texto text, p_conta numeric, p_codigo_objeto_custo numeric,
    p_origem_analitica numeric, p_codigo_analitico numeric, p_complemento varchar,
    p_codigo_filial numeric, p_valor numeric, p_id_lancamento_contabil numeric,
    p_codigo_empresa numeric)
    RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_linhas bigint;
BEGIN
    IF coalesce(p_conta, 0) = 0 THEN
        RETURN;
    END IF;
    INSERT INTO /*PRG #8154*/ orvik_fis.item_lancamento_contabil
           (id_item_lancamento, codigo_conta_contabil, id_filial, codigo_objeto_custo,
            id_lancamento_contabil, tipo, valor, origem_analitica, codigo_analitico, complemento)
    SELECT nextval('orvik_fis.sq_item_lancamento_contabil'), c.codigo_conta_contabil,
           fi.id_filial, nullif(p_codigo_objeto_custo, 0), p_id_lancamento_contabil, p_tipo,
           p_valor,
           CASE p_origem_analitica WHEN 0 THEN '.' WHEN 1 THEN 'DAB' WHEN 2 THEN 'DAC'
                                   WHEN 3 THEN 'DAF' WHEN 4 THEN 'AC' WHEN 5 THEN 'AF' END,
           nullif(p_codigo_analitico, 0), p_complemento
      FROM orvik_fis.conta_contabil c,
           pkg_lancamento_contabil.filial_partida_dobrada(p_codigo_empresa, p_codigo_filial) fi
     WHERE c.conta          = p_conta
       AND c.codigo_empresa = fi.codigo_empresa
       AND c.ativa          = 1
       AND pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) = 0;
    GET DIAGNOSTICS v_linhas = ROW_COUNT;
    IF v_linhas <> 1 THEN
        RAISE EXCEPTION '%', p_texto;
    END IF;
END
$$;

CREATE FUNCTION pkg_lancamento_contabil.insere_partida_dobrada(
    p_codigo_filial numeric,
    p_conta_debito numeric, p_conta_credito numeric,
    p_codigo_objeto_custo_debito numeric, p_codigo_objeto_custo_credito numeric,
    p_origem_analitica_debito numeric, p_origem_analitica_credito numeric,
    p_codigo_analitico_debito numeric, p_codigo_analitico_credito numeric,
    p_valor numeric, p_id_lancamento_contabil numeric, p_codigo_empresa numeric,
    p_complemento_debito varchar, p_complemento_credito varchar)
    RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    -- The items' own row security refuses a header of another company; this refuses the
    -- company under which the accounts are resolved.
    PERFORM orvik.verifica_empresa_permitida(p_codigo_empresa);
    /* gerando item a débito */
    PERFORM pkg_lancamento_contabil.insere_lado_partida_dobrada(
        'D', 'Conta débito inexistente nesta empresa !', p_conta_debito,
        p_codigo_objeto_custo_debito, p_origem_analitica_debito, p_codigo_analitico_debito,
        p_complemento_debito, p_codigo_filial, p_valor, p_id_lancamento_contabil,
        p_codigo_empresa);
    /* gerando item a crédito */
    PERFORM pkg_lancamento_contabil.insere_lado_partida_dobrada(
        'C', 'Conta crédito inexistente nesta empresa !', p_conta_credito,
        p_codigo_objeto_custo_credito, p_origem_analitica_credito, p_codigo_analitico_credito,
        p_complemento_credito, p_codigo_filial, p_valor, p_id_lancamento_contabil,
        p_codigo_empresa);
END
$$;
