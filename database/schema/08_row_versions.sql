-- Row versions of what the screens edit: the journal's headers and items and the ICMS histories.
-- A screen reads a row's version with the row, and its update and delete match the key and that
-- version: a row that another user changed or deleted since it was read is then touched by no
-- statement, the write fails ("Update failed") and the user is told to read it again, instead of
-- the other user's work being overwritten. The screens' inserts and updates take the row's new
-- version back (RETURNING), so that a user's next save of the same row matches it.
--
-- The version counts changes of what users edit and nothing else: it rises by one when an
-- update changes one of the columns named in the trigger's WHEN. What the server keeps itself
-- (the day number, the creation and alteration stamps, and any column added later for the
-- server's own upkeep, such as copies of a header's values that a trigger writes into its
-- items) leaves it as it is, so the server's work never makes a user's save fail. BEFORE UPDATE
-- triggers fire in the order of their names: these come after the day number's and the stamps'
-- (lancamento_contabil_carimbo, lancamento_contabil_completa) and so see the row as those leave
-- it, a time of day already cut from its date.
--
-- Inserts take the column's default and fire nothing new: the posting run's bulk inserts cost
-- what they did. The screens never write a version themselves; the application role may not
-- write a header's at all (its header columns are granted one by one, packages/90_grants.sql).

CREATE FUNCTION orvik.eleva_versao() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    NEW.versao := OLD.versao + 1;
    RETURN NEW;
END
$$;

ALTER TABLE orvik_fis.lancamento_contabil ADD COLUMN versao integer NOT NULL DEFAULT 1;
CREATE TRIGGER lancamento_contabil_versao
    BEFORE UPDATE ON orvik_fis.lancamento_contabil
    FOR EACH ROW
    WHEN (OLD.id_lancamento_contabil IS DISTINCT FROM NEW.id_lancamento_contabil
          OR OLD.id_historico IS DISTINCT FROM NEW.id_historico
          OR OLD.codigo_empresa IS DISTINCT FROM NEW.codigo_empresa
          OR OLD.data IS DISTINCT FROM NEW.data
          OR OLD.documento IS DISTINCT FROM NEW.documento
          OR OLD.complemento IS DISTINCT FROM NEW.complemento
          OR OLD.valor IS DISTINCT FROM NEW.valor
          OR OLD.origem IS DISTINCT FROM NEW.origem)
    EXECUTE FUNCTION orvik.eleva_versao();

ALTER TABLE orvik_fis.item_lancamento_contabil ADD COLUMN versao integer NOT NULL DEFAULT 1;
CREATE TRIGGER item_lancamento_contabil_versao
    BEFORE UPDATE ON orvik_fis.item_lancamento_contabil
    FOR EACH ROW
    WHEN (OLD.id_item_lancamento IS DISTINCT FROM NEW.id_item_lancamento
          OR OLD.id_lancamento_contabil IS DISTINCT FROM NEW.id_lancamento_contabil
          OR OLD.codigo_conta_contabil IS DISTINCT FROM NEW.codigo_conta_contabil
          OR OLD.id_filial IS DISTINCT FROM NEW.id_filial
          OR OLD.codigo_objeto_custo IS DISTINCT FROM NEW.codigo_objeto_custo
          OR OLD.tipo IS DISTINCT FROM NEW.tipo
          OR OLD.valor IS DISTINCT FROM NEW.valor
          OR OLD.origem_analitica IS DISTINCT FROM NEW.origem_analitica
          OR OLD.codigo_analitico IS DISTINCT FROM NEW.codigo_analitico
          OR OLD.valor_moeda_estrangeira IS DISTINCT FROM NEW.valor_moeda_estrangeira
          OR OLD.data_cambio IS DISTINCT FROM NEW.data_cambio
          OR OLD.valor_cambio IS DISTINCT FROM NEW.valor_cambio
          OR OLD.complemento IS DISTINCT FROM NEW.complemento)
    EXECUTE FUNCTION orvik.eleva_versao();

ALTER TABLE orvik_fis.historico_icms ADD COLUMN versao integer NOT NULL DEFAULT 1;
CREATE TRIGGER historico_icms_versao
    BEFORE UPDATE ON orvik_fis.historico_icms
    FOR EACH ROW
    WHEN (OLD.id_historico_icms IS DISTINCT FROM NEW.id_historico_icms
          OR OLD.descricao IS DISTINCT FROM NEW.descricao
          OR OLD.tipo IS DISTINCT FROM NEW.tipo
          OR OLD.estorno IS DISTINCT FROM NEW.estorno
          OR OLD.descricao_fundamentacao_legal IS DISTINCT FROM NEW.descricao_fundamentacao_legal
          OR OLD.codigo_subitem IS DISTINCT FROM NEW.codigo_subitem
          OR OLD.efd_gia IS DISTINCT FROM NEW.efd_gia
          OR OLD.dief IS DISTINCT FROM NEW.dief
          OR OLD.extra_apuracao IS DISTINCT FROM NEW.extra_apuracao
          OR OLD.contabilizar IS DISTINCT FROM NEW.contabilizar
          OR OLD.codigo_conta_contabil_debito IS DISTINCT FROM NEW.codigo_conta_contabil_debito
          OR OLD.codigo_conta_contabil_credito IS DISTINCT FROM NEW.codigo_conta_contabil_credito
          OR OLD.id_historico IS DISTINCT FROM NEW.id_historico)
    EXECUTE FUNCTION orvik.eleva_versao();
