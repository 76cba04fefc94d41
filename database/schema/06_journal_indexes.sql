-- Indexes the journal browser's statements need.
--
-- The header list computes each entry's balance from its items (credits minus debits) and the
-- period totals sum the items of the listed headers: both read, per header, the items' type,
-- value and branch, which this index holds, so each header costs an index-only lookup instead of
-- a visit to every item row.
CREATE INDEX item_lancamento_contabil_saldo_ix
    ON orvik_fis.item_lancamento_contabil (id_lancamento_contabil) INCLUDE (tipo, valor, id_filial);
