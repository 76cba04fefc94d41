-- Demo journal entries, dated relative to today so that the default period of the screens
-- finds them: balanced manual entries on the head office, on branches and on the affiliate, an
-- entry in foreign currency, a single-sided entry whose history allows it, one that does not
-- balance, one without items, and entries of the origins 1 (generated) and 99 (Integração WS).
-- sequencial_dia and the creation data are filled by the table's trigger where not given.

CREATE FUNCTION pg_temp.lancamento_demo(p_empresa numeric, p_dias integer, p_historico numeric,
                                        p_documento text, p_complemento text, p_valor numeric,
                                        p_origem numeric DEFAULT 0,
                                        p_usuario text DEFAULT 'contador')
    RETURNS numeric
LANGUAGE sql AS $$
    INSERT INTO orvik_fis.lancamento_contabil (id_historico, codigo_empresa, data, documento,
        complemento, valor, origem, data_criacao, usuario_criacao)
    SELECT h.id_historico, p_empresa, current_date - p_dias, p_documento, p_complemento,
           p_valor, p_origem, (current_date - p_dias)::timestamp + interval '9 hours 30 minutes',
           p_usuario
      FROM orvik_fis.historico h
     WHERE h.codigo_historico = p_historico
    RETURNING id_lancamento_contabil
$$;

-- An item of entry p_lancamento on the account named p_conta of company p_empresa_conta (the head
-- company) and on branch number p_filial of the entry's company (null: head office).
CREATE FUNCTION pg_temp.item_demo(p_lancamento numeric, p_empresa_conta numeric, p_conta text,
                                  p_tipo text, p_valor numeric, p_filial numeric DEFAULT NULL,
                                  p_objeto numeric DEFAULT NULL, p_origem text DEFAULT '.',
                                  p_analitico numeric DEFAULT NULL,
                                  p_moeda numeric DEFAULT NULL, p_cambio numeric DEFAULT NULL,
                                  p_complemento text DEFAULT NULL)
    RETURNS void
LANGUAGE sql AS $$
    INSERT INTO orvik_fis.item_lancamento_contabil (id_lancamento_contabil,
        codigo_conta_contabil, id_filial, codigo_objeto_custo, tipo, valor, origem_analitica,
        codigo_analitico, valor_moeda_estrangeira, data_cambio, valor_cambio, complemento)
    SELECT l.id_lancamento_contabil, c.codigo_conta_contabil,
           (SELECT f.id_filial
              FROM orvik_fis.filial f
             WHERE f.codigo_filial = p_filial
               AND (f.codigo_empresa = l.codigo_empresa
                    OR (f.codigo_empresa_filial = l.codigo_empresa AND f.coligada = 1))),
           p_objeto, p_tipo, p_valor, p_origem, p_analitico, p_moeda,
           CASE WHEN p_moeda IS NOT NULL THEN l.data END, p_cambio, p_complemento
      FROM orvik_fis.lancamento_contabil l
      JOIN orvik_fis.conta_contabil c
        ON c.codigo_empresa = p_empresa_conta AND c.descricao = p_conta
     WHERE l.id_lancamento_contabil = p_lancamento
$$;

DO $$
DECLARE
    l numeric;
BEGIN
    -- Last month: a purchase and its payment.
    l := pg_temp.lancamento_demo(1, 40, 10, 'NF 10102', 'Compra de laticínios', 8750.00);
    PERFORM pg_temp.item_demo(l, 1, 'Estoque de mercadorias - grupo 03', 'D', 8750.00);
    PERFORM pg_temp.item_demo(l, 1, 'Fornecedores nacionais', 'C', 8750.00, NULL, NULL, 'DAF', 1);
    l := pg_temp.lancamento_demo(1, 35, 1, 'TED 7710', 'Pagamento NF 10102', 8750.00);
    PERFORM pg_temp.item_demo(l, 1, 'Fornecedores nacionais', 'D', 8750.00, NULL, NULL, 'DAF', 1);
    PERFORM pg_temp.item_demo(l, 1, 'Banco do Brasil S.A.', 'C', 8750.00, NULL, NULL, 'DAB',
                              10011);

    -- This month.
    l := pg_temp.lancamento_demo(1, 20, 10, 'NF 10234', 'Compra de mercadorias para revenda',
                                 15000.00);
    PERFORM pg_temp.item_demo(l, 1, 'Estoque de mercadorias - grupo 01', 'D', 15000.00);
    PERFORM pg_temp.item_demo(l, 1, 'Fornecedores nacionais', 'C', 15000.00, NULL, NULL, 'DAF',
                              3);

    l := pg_temp.lancamento_demo(1, 18, 9, 'NF 5567', 'Venda a prazo - filial Joinville',
                                 23500.00);
    PERFORM pg_temp.item_demo(l, 1, 'Clientes nacionais', 'D', 23500.00, 2, NULL, 'DAC', 3);
    PERFORM pg_temp.item_demo(l, 1, 'Vendas de mercadorias - SC', 'C', 23500.00, 2);

    l := pg_temp.lancamento_demo(1, 15, 5, 'FOLHA 11', 'Folha de pagamento do mês anterior',
                                 42000.00);
    PERFORM pg_temp.item_demo(l, 1, 'Salários', 'D', 30000.00, NULL, 102);
    PERFORM pg_temp.item_demo(l, 1, 'Salários', 'D', 12000.00, NULL, 201);
    PERFORM pg_temp.item_demo(l, 1, 'Salários a pagar', 'C', 42000.00);

    l := pg_temp.lancamento_demo(1, 12, 1, 'TED 8891', 'Pagamento NF 10234', 15000.00);
    PERFORM pg_temp.item_demo(l, 1, 'Fornecedores nacionais', 'D', 15000.00, NULL, NULL, 'DAF',
                              3);
    PERFORM pg_temp.item_demo(l, 1, 'Banco do Brasil S.A.', 'C', 15000.00, NULL, NULL, 'DAB',
                              10011);

    l := pg_temp.lancamento_demo(1, 10, 2, 'DUP 5567/1', 'Recebimento NF 5567', 23500.00);
    PERFORM pg_temp.item_demo(l, 1, 'Itaú Unibanco', 'D', 23500.00, 2, NULL, 'DAB', 20873);
    PERFORM pg_temp.item_demo(l, 1, 'Clientes nacionais', 'C', 23500.00, 2, NULL, 'DAC', 3);

    -- Single-sided, allowed by its history.
    l := pg_temp.lancamento_demo(1, 8, 13, 'EXTRATO 11', 'Tarifa de manutenção de conta', 45.90);
    PERFORM pg_temp.item_demo(l, 1, 'Tarifas bancárias', 'D', 45.90);

    -- Does not balance; its history does not allow single-sided entries.
    l := pg_temp.lancamento_demo(1, 7, 8, 'CELESC 11', 'Energia elétrica - matriz', 1890.55);
    PERFORM pg_temp.item_demo(l, 1, 'Energia elétrica', 'D', 1890.55, NULL, 102);
    PERFORM pg_temp.item_demo(l, 1, 'Energia elétrica a pagar', 'C', 1890.00);

    -- Foreign currency: 1 000.00 USD at the rate of the entry's day.
    l := pg_temp.lancamento_demo(1, 5, 4, 'CONTRATO 334', 'Remessa para conta no exterior',
                                 NULL);
    PERFORM pg_temp.item_demo(l, 1, 'Bank of America - USD', 'D',
                              round(1000 * orvik_fin.valor_indice(1, current_date - 5), 2),
                              NULL, NULL, 'DAB', 90001, 1000.00,
                              orvik_fin.valor_indice(1, current_date - 5));
    PERFORM pg_temp.item_demo(l, 1, 'Banco do Brasil S.A.', 'C',
                              round(1000 * orvik_fin.valor_indice(1, current_date - 5), 2),
                              NULL, NULL, 'DAB', 10011);

    -- The affiliate posts to the head company's accounts, on its own branch row.
    l := pg_temp.lancamento_demo(10, 6, 9, 'NF 880', 'Venda de bebidas', 4300.00);
    PERFORM pg_temp.item_demo(l, 1, 'Clientes nacionais', 'D', 4300.00, 10, NULL, 'DAC', 9);
    PERFORM pg_temp.item_demo(l, 1, 'Vendas de mercadorias - SP', 'C', 4300.00, 10);

    -- Generated by invoicing, on the Blumenau branch.
    l := pg_temp.lancamento_demo(1, 3, 9, 'NF 5601', 'Faturamento automático', 1200.00, 1);
    PERFORM pg_temp.item_demo(l, 1, 'Duplicatas a receber', 'D', 1200.00, 3, NULL, 'DAC', 7);
    PERFORM pg_temp.item_demo(l, 1, 'Vendas de mercadorias - RS', 'C', 1200.00, 3);

    -- Integração WS.
    l := pg_temp.lancamento_demo(1, 3, 18, 'WS-000123', 'Venda por cartão - loja virtual',
                                 800.00, 99);
    PERFORM pg_temp.item_demo(l, 1, 'Cartões de crédito a receber', 'D', 800.00, NULL, NULL,
                              'DAC', 5);
    PERFORM pg_temp.item_demo(l, 1, 'Vendas de mercadorias - PR', 'C', 800.00);

    -- A header without items.
    l := pg_temp.lancamento_demo(1, 1, 16, 'AJ 01', 'Ajuste de saldo a detalhar', NULL);

    -- Two entries of today: sequencial_dia 1 and 2.
    l := pg_temp.lancamento_demo(1, 0, 14, 'EXTRATO 12', 'Rendimento do CDB', 320.15);
    PERFORM pg_temp.item_demo(l, 1, 'CDB Banco do Brasil', 'D', 320.15, NULL, NULL, 'DAB',
                              10011);
    PERFORM pg_temp.item_demo(l, 1, 'Rendimentos de aplicações', 'C', 320.15);
    l := pg_temp.lancamento_demo(1, 0, 11, 'DEPR 12', 'Depreciação de máquinas', 2500.00);
    PERFORM pg_temp.item_demo(l, 1, 'Depreciação de máquinas', 'D', 2500.00, NULL, 401);
    PERFORM pg_temp.item_demo(l, 1, '(-) Depreciação de máquinas', 'C', 2500.00);

    -- Company 20, on its branch of Lages.
    l := pg_temp.lancamento_demo(20, 9, 10, 'NF 3321', 'Compra de MDF', 6400.00, 0, 'postgres');
    PERFORM pg_temp.item_demo(l, 20, 'Estoque de mercadorias - grupo 01', 'D', 6400.00, 2);
    PERFORM pg_temp.item_demo(l, 20, 'Fornecedores nacionais', 'C', 6400.00, 2, NULL, 'DAF', 5);
END
$$;
