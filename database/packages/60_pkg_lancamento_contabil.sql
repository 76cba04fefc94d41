-- Journal entry package state. v_alteracao_item_lancamento is the session's mark that items of
-- an entry are being altered; the header editor resets it to 0 before it posts a header. It is a
-- session setting, so it holds for the session once the resetting transaction commits.

CREATE FUNCTION pkg_lancamento_contabil.set_v_alteracao_item_lancamento(p_valor numeric)
    RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('pkg_lancamento_contabil.v_alteracao_item_lancamento',
                       coalesce(p_valor::text, ''), false);
END
$$;

CREATE FUNCTION pkg_lancamento_contabil.get_v_alteracao_item_lancamento() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT nullif(current_setting('pkg_lancamento_contabil.v_alteracao_item_lancamento', true),
                  '')::numeric
$$;
