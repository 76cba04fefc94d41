-- Demo histories, posting origins, ICMS histories and fiscal years (one closed by a closing in
-- force, one whose closing was cancelled, the current one open).

INSERT INTO orvik_fis.historico (id_historico, codigo_historico, descricao, tipo,
                                 permite_partida_simples)
SELECT codigo * 10, codigo, descricao, tipo, partida_simples
  FROM (VALUES
    (1, 'Pagamento a fornecedor', 'D', 0),
    (2, 'Recebimento de cliente', 'C', 0),
    (3, 'Depósito bancário', 'D', 0),
    (4, 'Transferência entre contas', 'D', 0),
    (5, 'Pagamento de salários', 'D', 0),
    (6, 'Provisão de férias', 'D', 0),
    (7, 'Provisão de 13º salário', 'D', 0),
    (8, 'Apropriação de despesas', 'D', NULL),
    (9, 'Venda de mercadorias', 'C', 0),
    (10, 'Compra de mercadorias', 'D', 0),
    (11, 'Depreciação do mês', 'D', 0),
    (12, 'Pagamento de tributos', 'D', 0),
    (13, 'Tarifa bancária', 'D', 1),
    (14, 'Juros sobre aplicação financeira', 'C', 1),
    (15, 'Lançamento de abertura', 'D', 1),
    (16, 'Ajuste de saldo', 'D', 1),
    (17, 'Estorno de lançamento', 'C', 0),
    (18, 'Integração WS', 'D', 0),
    (19, 'Apuração do ICMS', 'D', 0),
    (20, 'Encerramento do exercício', 'D', 0)) h(codigo, descricao, tipo, partida_simples);

INSERT INTO orvik_fis.origem (id_origem, descricao) VALUES
    (0, 'Manual'),
    (1, 'Faturamento'),
    (2, 'Compras'),
    (3, 'Contas a Receber'),
    (4, 'Contas a Pagar'),
    (5, 'Tesouraria'),
    (6, 'Folha de Pagamento'),
    (7, 'Estoque'),
    (8, 'Patrimônio'),
    (9, 'Encerramento'),
    (15, 'Contabilização de Custos'),
    (20, 'Livros Fiscais - ICMS'),
    (99, 'Integração WS');

CREATE FUNCTION pg_temp.conta_demo(p_empresa numeric, p_descricao text) RETURNS numeric
LANGUAGE sql AS $$
    SELECT c.codigo_conta_contabil
      FROM orvik_fis.conta_contabil c
     WHERE c.codigo_empresa = p_empresa AND c.descricao = p_descricao
     ORDER BY c.classificacao
     LIMIT 1
$$;

INSERT INTO orvik_fis.historico_icms (id_historico_icms, descricao, tipo, estorno,
    descricao_fundamentacao_legal, codigo_subitem, efd_gia, dief, extra_apuracao, contabilizar,
    codigo_conta_contabil_debito, codigo_conta_contabil_credito, id_historico)
SELECT id, descricao, tipo, estorno, fundamentacao, id, 1, 0, extra, contabilizar,
       pg_temp.conta_demo(1, debito), pg_temp.conta_demo(1, credito), historico * 10
  FROM (SELECT nextval('orvik_fis.sq_historico_icms') AS id, o.*
          FROM (SELECT * FROM (VALUES
    (1, 'Art. 20 da Lei Complementar 87/1996', 'C', 0,
     'Crédito do imposto nas entradas de mercadorias para revenda', 0, 1,
     'ICMS a recuperar', 'Fornecedores nacionais', 10),
    (2, 'Art. 2º, I, da Lei Complementar 87/1996', 'D', 0,
     'Débito do imposto nas saídas de mercadorias', 1, 1,
     'ICMS sobre vendas', 'ICMS a recolher', 9),
    (3, 'Art. 21, IV, da Lei Complementar 87/1996', 'E', 1,
     'Estorno de crédito por perda, roubo ou deterioração de mercadorias', 0, 1,
     'Perdas com clientes', 'ICMS a recuperar', 17),
    (4, 'Art. 25 da Lei Complementar 87/1996', 'T', 0,
     'Transferência de saldo credor entre estabelecimentos', 0, NULL,
     NULL, NULL, NULL),
    (5, 'Emenda Constitucional 87/2015', 'D', 0,
     'Diferencial de alíquota nas vendas a consumidor final de outro estado', 1, 1,
     'ICMS sobre vendas', 'DIFAL a recolher', 19),
    (6, 'Regulamento do ICMS de Santa Catarina, Anexo 2', 'C', 0,
     'Crédito presumido sobre saídas de produtos alimentícios', 0, NULL,
     'ICMS a recuperar', 'Recuperação de despesas', NULL))
    h(n, descricao, tipo, estorno, fundamentacao, extra, contabilizar, debito, credito,
      historico) ORDER BY n) o) t;

-- Fiscal years of companies 1 and 20, relative to today's year Y: Y-2 closed by a closing in
-- force, Y-1 closed once and the closing cancelled, Y open.
INSERT INTO orvik_fis.configuracao_exercicio (id_configuracao_exercicio, codigo_empresa,
    identificador, data_inicio, data_final, situacao)
SELECT id, empresa, to_char(ano, 'FM0000'), make_date(ano, 1, 1), make_date(ano, 12, 31), sit
  FROM (SELECT e.empresa * 10 + k AS id, e.empresa,
               extract(year FROM current_date)::integer - 2 + k AS ano,
               CASE k WHEN 0 THEN 'E' ELSE 'A' END AS sit
          FROM (VALUES (1), (20)) e(empresa), generate_series(0, 2) k) t;

INSERT INTO orvik_fis.encerramento_exercicio (id_encerramento_exercicio,
    id_configuracao_exercicio, data_base, data_cancelamento)
SELECT c.id_configuracao_exercicio, c.id_configuracao_exercicio, c.data_final,
       CASE WHEN c.identificador::integer = extract(year FROM current_date) - 1
            THEN c.data_final + interval '45 days' END
  FROM orvik_fis.configuracao_exercicio c
 WHERE c.identificador::integer < extract(year FROM current_date);
