-- Journal entry package state. v_alteracao_item_lancamento is the session's mark that items of
-- an entry are being altered; the header editor resets it to 0 before it posts a header. It is a
-- session variable (pkg_orvik.grava_variavel_sessao): it holds for the session once set, also when
-- the transaction that set it is rolled back.

CREATE FUNCTION pkg_lancamento_contabil.set_v_alteracao_item_lancamento(p_valor numeric)
    RETURNS void
LANGUAGE sql AS $$
    SELECT pkg_orvik.grava_variavel_sessao('pkg_lancamento_contabil_v_alteracao_item', p_valor)
$$;

CREATE FUNCTION pkg_lancamento_contabil.get_v_alteracao_item_lancamento() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT pkg_orvik.le_variavel_sessao('pkg_lancamento_contabil_v_alteracao_item')
$$;
