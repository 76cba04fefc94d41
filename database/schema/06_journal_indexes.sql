-- Indexes the journal browser's statements need.
--
-- The header list of a company's period is read in the order of its day numbers: this index
-- gives that order, so the first rows of a month come without sorting the whole month first,
-- and it holds the date, so the headers of other months are passed over in the index.
CREATE INDEX lancamento_contabil_ordem_ix
    ON orvik_fis.lancamento_contabil
       (codigo_empresa, sequencial_dia, data, id_lancamento_contabil);

-- The header list computes each entry's balance from its items (credits minus debits) and the
-- period totals sum the items of the listed headers: both read, per header, the items' type,
-- value and branch, which this index holds, so each header costs an index-only lookup instead of
-- a visit to every item row.
CREATE INDEX item_lancamento_contabil_saldo_ix
    ON orvik_fis.item_lancamento_contabil (id_lancamento_contabil) INCLUDE (tipo, valor, id_filial);
