-- Indexes the journal browser's statements need.
--
-- The header list of a company's period is read in the order of its day numbers: this index
-- gives that order, so the first rows of a month come without sorting the whole month first,
-- and it holds the date, so the headers of other months are passed over in the index.
CREATE INDEX lancamento_contabil_ordem_ix
    ON orvik_fis.lancamento_contabil
       (codigo_empresa, sequencial_dia, data, id_lancamento_contabil);

-- The items of each header, with the type, value and branch that the header list and the period
-- totals read, are the index fis0567_0025 of the item table (05_contabil.sql).
