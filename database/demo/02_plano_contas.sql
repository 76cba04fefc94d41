-- Demo chart of accounts: a four-level dotted hierarchy (1, 1.1, 1.1.01, 1.1.01.001) of about
-- three hundred accounts for the head company 1, which its branches and its affiliate 10 post
-- to, and a smaller chart for company 20. Synthetic accounts (levels 1 to 3) have children;
-- posting accounts (level 4) carry the analytic origin letter, cost-centre and foreign-currency
-- flags. Commitments (orvik_ger.empenho) and apportionment rows go with the cost-centre
-- accounts.

CREATE TEMP TABLE demo_conta (
    classificacao    text PRIMARY KEY,
    descricao        text NOT NULL,
    ordem            integer NOT NULL,
    origem_analitica text,
    centro_custo     integer NOT NULL,
    me               integer
);

CREATE FUNCTION pg_temp.grupo(p_classificacao text, p_descricao text, p_nomes text[],
                              p_origem text DEFAULT '.', p_centro_custo integer DEFAULT 0,
                              p_me integer DEFAULT 0) RETURNS void
LANGUAGE sql AS $$
    INSERT INTO demo_conta VALUES (p_classificacao, p_descricao, 0, '.', 0, 0);
    INSERT INTO demo_conta
    SELECT p_classificacao || '.' || lpad(n::text, 3, '0'), nome, n::integer, p_origem,
           p_centro_custo, p_me
      FROM unnest(p_nomes) WITH ORDINALITY AS t(nome, n);
$$;

CREATE FUNCTION pg_temp.numerados(p_prefixo text, p_quantidade integer) RETURNS text[]
LANGUAGE sql AS $$
    SELECT array_agg(p_prefixo || lpad(n::text, 2, '0') ORDER BY n)
      FROM generate_series(1, p_quantidade) n
$$;

INSERT INTO demo_conta VALUES
    ('1', 'ATIVO', 0, '.', 0, 0),
    ('1.1', 'ATIVO CIRCULANTE', 0, '.', 0, 0),
    ('1.2', 'ATIVO NÃO CIRCULANTE', 0, '.', 0, 0),
    ('2', 'PASSIVO', 0, '.', 0, 0),
    ('2.1', 'PASSIVO CIRCULANTE', 0, '.', 0, 0),
    ('2.2', 'PASSIVO NÃO CIRCULANTE', 0, '.', 0, 0),
    ('2.3', 'PATRIMÔNIO LÍQUIDO', 0, '.', 0, 0),
    ('3', 'RECEITAS', 0, '.', 0, 0),
    ('3.1', 'RECEITA BRUTA', 0, '.', 0, 0),
    ('3.2', 'DEDUÇÕES DA RECEITA', 0, '.', 0, 0),
    ('3.3', 'OUTRAS RECEITAS', 0, '.', 0, 0),
    ('4', 'CUSTOS E DESPESAS', 0, '.', 0, 0),
    ('4.1', 'CUSTOS', 0, '.', 0, 0),
    ('4.2', 'DESPESAS OPERACIONAIS', 0, '.', 0, 0),
    ('4.3', 'DESPESAS FINANCEIRAS', 0, '.', 0, 0),
    ('4.4', 'OUTRAS DESPESAS', 0, '.', 0, 0);

DO $$
BEGIN
    PERFORM pg_temp.grupo('1.1.01', 'CAIXA', ARRAY['Caixa geral', 'Caixa filial Joinville',
        'Caixa filial Blumenau', 'Fundo fixo de caixa']);
    PERFORM pg_temp.grupo('1.1.02', 'BANCOS CONTA MOVIMENTO', ARRAY['Banco do Brasil S.A.',
        'Caixa Econômica Federal', 'Itaú Unibanco', 'Bradesco', 'Santander', 'Sicoob'], 'B');
    PERFORM pg_temp.grupo('1.1.03', 'BANCOS NO EXTERIOR', ARRAY['Bank of America - USD',
        'Deutsche Bank - EUR'], 'B', 0, 1);
    PERFORM pg_temp.grupo('1.1.04', 'APLICAÇÕES FINANCEIRAS', ARRAY['CDB Banco do Brasil',
        'Fundo DI Itaú', 'Poupança Caixa', 'LCA Bradesco'], 'B');
    PERFORM pg_temp.grupo('1.1.05', 'CLIENTES', ARRAY['Duplicatas a receber', 'Clientes nacionais',
        'Clientes no exterior', 'Cartões de crédito a receber', 'Cheques a receber',
        '(-) Provisão para devedores duvidosos'], 'C');
    PERFORM pg_temp.grupo('1.1.06', 'ADIANTAMENTOS', ARRAY['Adiantamentos a fornecedores',
        'Adiantamentos a funcionários', 'Adiantamento de férias', 'Adiantamento de 13º salário']);
    PERFORM pg_temp.grupo('1.1.07', 'TRIBUTOS A RECUPERAR', ARRAY['ICMS a recuperar',
        'IPI a recuperar', 'PIS a recuperar', 'COFINS a recuperar', 'IRRF a compensar',
        'CSLL a compensar', 'ICMS ST a recuperar']);
    PERFORM pg_temp.grupo('1.1.08', 'ESTOQUES',
        pg_temp.numerados('Estoque de mercadorias - grupo ', 20));
    PERFORM pg_temp.grupo('1.1.09', 'DESPESAS ANTECIPADAS', ARRAY['Seguros a apropriar',
        'Assinaturas a apropriar', 'Aluguéis antecipados']);
    PERFORM pg_temp.grupo('1.2.01', 'REALIZÁVEL A LONGO PRAZO', ARRAY['Depósitos judiciais',
        'Empréstimos a coligadas', 'Tributos diferidos']);
    PERFORM pg_temp.grupo('1.2.02', 'INVESTIMENTOS', ARRAY['Participação em coligadas',
        'Participação em controladas', 'Outros investimentos']);
    PERFORM pg_temp.grupo('1.2.03', 'IMOBILIZADO', ARRAY['Terrenos', 'Edifícios',
        'Máquinas e equipamentos', 'Móveis e utensílios', 'Veículos', 'Computadores e periféricos',
        'Instalações', 'Benfeitorias em imóveis de terceiros']);
    PERFORM pg_temp.grupo('1.2.04', '(-) DEPRECIAÇÃO ACUMULADA', ARRAY[
        '(-) Depreciação de edifícios',
        '(-) Depreciação de máquinas', '(-) Depreciação de móveis', '(-) Depreciação de veículos',
        '(-) Depreciação de computadores']);
    PERFORM pg_temp.grupo('1.2.05', 'INTANGÍVEL', ARRAY['Softwares', 'Marcas e patentes',
        '(-) Amortização acumulada']);
    PERFORM pg_temp.grupo('2.1.01', 'FORNECEDORES', ARRAY['Fornecedores nacionais',
        'Fornecedores no exterior', 'Fretes a pagar'], 'F');
    PERFORM pg_temp.grupo('2.1.02', 'OBRIGAÇÕES TRABALHISTAS', ARRAY['Salários a pagar',
        'Férias a pagar', '13º salário a pagar', 'Rescisões a pagar', 'Pró-labore a pagar',
        'Pensão alimentícia a pagar']);
    PERFORM pg_temp.grupo('2.1.03', 'ENCARGOS SOCIAIS', ARRAY['INSS a recolher', 'FGTS a recolher',
        'Contribuição sindical a recolher', 'Provisão de encargos sobre férias',
        'Provisão de encargos sobre 13º']);
    PERFORM pg_temp.grupo('2.1.04', 'OBRIGAÇÕES TRIBUTÁRIAS', ARRAY['ICMS a recolher',
        'IPI a recolher', 'PIS a recolher', 'COFINS a recolher', 'IRPJ a recolher',
        'CSLL a recolher', 'ISS retido a recolher', 'IRRF a recolher',
        'Simples Nacional a recolher',
        'ICMS ST a recolher', 'DIFAL a recolher']);
    PERFORM pg_temp.grupo('2.1.05', 'ADIANTAMENTOS DE CLIENTES',
        ARRAY['Adiantamentos de clientes'],
        'L');
    PERFORM pg_temp.grupo('2.1.06', 'EMPRÉSTIMOS E FINANCIAMENTOS', ARRAY[
        'Empréstimo capital de giro',
        'Financiamento BNDES', 'Conta garantida', 'Empréstimo em moeda estrangeira']);
    PERFORM pg_temp.grupo('2.1.07', 'OUTRAS OBRIGAÇÕES', ARRAY['Aluguéis a pagar',
        'Energia elétrica a pagar', 'Telefone e internet a pagar', 'Seguros a pagar',
        'Dividendos a pagar']);
    PERFORM pg_temp.grupo('2.2.01', 'EMPRÉSTIMOS DE LONGO PRAZO', ARRAY[
        'Financiamento de máquinas - longo prazo', 'Empréstimos de coligadas',
        'Financiamento em moeda estrangeira - longo prazo']);
    PERFORM pg_temp.grupo('2.2.02', 'PROVISÕES', ARRAY['Provisão para contingências trabalhistas',
        'Provisão para contingências fiscais']);
    PERFORM pg_temp.grupo('2.3.01', 'CAPITAL SOCIAL', ARRAY['Capital subscrito',
        '(-) Capital a integralizar']);
    PERFORM pg_temp.grupo('2.3.02', 'RESERVAS', ARRAY['Reserva legal', 'Reserva de lucros',
        'Reserva de capital']);
    PERFORM pg_temp.grupo('2.3.03', 'RESULTADOS ACUMULADOS', ARRAY['Lucros acumulados',
        '(-) Prejuízos acumulados', 'Resultado do exercício']);
    PERFORM pg_temp.grupo('3.1.01', 'VENDAS DE MERCADORIAS',
        (SELECT array_agg('Vendas de mercadorias - ' || uf ORDER BY n)
           FROM unnest(ARRAY['SC', 'PR', 'RS', 'SP', 'RJ', 'MG', 'GO', 'BA', 'PE', 'DF'])
                WITH ORDINALITY AS u(uf, n)));
    PERFORM pg_temp.grupo('3.1.02', 'PRESTAÇÃO DE SERVIÇOS', ARRAY['Serviços de entrega',
        'Serviços de montagem', 'Serviços de assistência técnica']);
    PERFORM pg_temp.grupo('3.1.03', 'EXPORTAÇÕES', ARRAY['Vendas ao exterior - USD',
        'Vendas ao exterior - EUR'], '.', 0, 1);
    PERFORM pg_temp.grupo('3.2.01', 'IMPOSTOS SOBRE VENDAS', ARRAY['ICMS sobre vendas',
        'PIS sobre faturamento', 'COFINS sobre faturamento', 'ISS sobre serviços',
        'IPI faturado']);
    PERFORM pg_temp.grupo('3.2.02', 'DEVOLUÇÕES E ABATIMENTOS', ARRAY['Devoluções de vendas',
        'Abatimentos concedidos', 'Descontos incondicionais']);
    PERFORM pg_temp.grupo('3.3.01', 'RECEITAS FINANCEIRAS', ARRAY['Juros recebidos',
        'Descontos obtidos', 'Rendimentos de aplicações', 'Variação cambial ativa']);
    PERFORM pg_temp.grupo('3.3.02', 'OUTRAS RECEITAS OPERACIONAIS', ARRAY['Venda de imobilizado',
        'Recuperação de despesas', 'Aluguéis recebidos']);
    PERFORM pg_temp.grupo('4.1.01', 'CUSTO DAS MERCADORIAS VENDIDAS',
        pg_temp.numerados('CMV - grupo ', 20), '.', 1);
    PERFORM pg_temp.grupo('4.1.02', 'CUSTO DOS SERVIÇOS PRESTADOS', ARRAY['Mão de obra aplicada',
        'Materiais aplicados', 'Serviços de terceiros aplicados'], '.', 1);
    PERFORM pg_temp.grupo('4.2.01', 'DESPESAS COM PESSOAL', ARRAY['Salários', 'Horas extras',
        'Férias', '13º salário', 'INSS patronal', 'FGTS', 'Vale-transporte', 'Vale-refeição',
        'Plano de saúde', 'Seguro de vida', 'Treinamento', 'Uniformes', 'Pró-labore',
        'Indenizações', 'Bolsas de estágio'], '.', 1);
    PERFORM pg_temp.grupo('4.2.02', 'DESPESAS ADMINISTRATIVAS', ARRAY['Aluguel', 'Condomínio',
        'Energia elétrica', 'Água e esgoto', 'Telefone', 'Internet', 'Material de escritório',
        'Material de limpeza', 'Correios', 'Honorários contábeis', 'Honorários advocatícios',
        'Consultoria', 'Manutenção predial', 'Manutenção de equipamentos', 'Licenças de software',
        'Seguros', 'Cartório', 'Viagens e estadias', 'Combustíveis', 'Lanches e refeições'],
        '.', 1);
    PERFORM pg_temp.grupo('4.2.03', 'DESPESAS COMERCIAIS', ARRAY['Comissões sobre vendas',
        'Propaganda e publicidade', 'Fretes sobre vendas', 'Brindes', 'Feiras e exposições',
        'Representantes comerciais', 'Amostras grátis'], '.', 1);
    PERFORM pg_temp.grupo('4.2.04', 'DESPESAS TRIBUTÁRIAS', ARRAY['IPTU', 'IPVA',
        'Taxas municipais',
        'Contribuições a entidades de classe', 'Multas fiscais']);
    PERFORM pg_temp.grupo('4.2.05', 'DEPRECIAÇÕES E AMORTIZAÇÕES', ARRAY[
        'Depreciação de edifícios',
        'Depreciação de máquinas', 'Depreciação de móveis', 'Depreciação de veículos',
        'Depreciação de computadores', 'Amortização de softwares'], '.', 1);
    PERFORM pg_temp.grupo('4.3.01', 'DESPESAS FINANCEIRAS', ARRAY['Juros pagos',
        'Descontos concedidos', 'Tarifas bancárias', 'IOF', 'Variação cambial passiva',
        'Juros sobre empréstimos']);
    PERFORM pg_temp.grupo('4.4.01', 'OUTRAS DESPESAS OPERACIONAIS', ARRAY['Perdas com clientes',
        'Baixa de imobilizado', 'Doações', 'Despesas indedutíveis']);
END
$$;

-- Origins that differ from their group's: supplier advances, the provision of the clients
-- group, a lower-case letter (which the screens treat as none), a word that begins with the
-- letter, and no origin at all.
UPDATE demo_conta SET origem_analitica = 'R' WHERE descricao = 'Adiantamentos a fornecedores';
UPDATE demo_conta SET origem_analitica = '.'
 WHERE descricao = '(-) Provisão para devedores duvidosos';
UPDATE demo_conta SET origem_analitica = 'b' WHERE descricao = 'LCA Bradesco';
UPDATE demo_conta SET origem_analitica = NULL WHERE classificacao LIKE '1.2.03.%';
UPDATE demo_conta SET origem_analitica = 'BANCO' WHERE descricao = 'Poupança Caixa';
UPDATE demo_conta SET me = 1
 WHERE descricao IN ('Clientes no exterior', 'Fornecedores no exterior',
                     'Empréstimo em moeda estrangeira',
                     'Financiamento em moeda estrangeira - longo prazo');
UPDATE demo_conta SET me = NULL WHERE classificacao LIKE '3.3.01.%';

-- Company 1: the whole chart. Keys 100001 ..., account numbers 1, 2, 3 ... in chart order.
INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
    classificacao, origem_analitica, ativa, permite_lancamento_me, possui_centro_custo,
    estrutura_valida)
SELECT 100000 + n, 1, n, descricao, classificacao, origem_analitica, 1, me, centro_custo, 1
  FROM (SELECT d.*, row_number() OVER (ORDER BY classificacao) AS n FROM demo_conta d) t;

-- Company 20: the synthetic accounts and the first two posting accounts of every group.
INSERT INTO orvik_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
    classificacao, origem_analitica, ativa, permite_lancamento_me, possui_centro_custo,
    estrutura_valida)
SELECT 200000 + n, 20, n, descricao, classificacao, origem_analitica, 1, me, centro_custo, 1
  FROM (SELECT d.*, row_number() OVER (ORDER BY classificacao) AS n
          FROM demo_conta d
         WHERE d.ordem <= 2) t;

-- Inactive accounts, and a group whose structure is not validated yet.
UPDATE orvik_fis.conta_contabil SET ativa = 0
 WHERE codigo_empresa = 1
   AND descricao IN ('Sicoob', 'Fundo fixo de caixa', 'Conta garantida', 'Doações');
UPDATE orvik_fis.conta_contabil SET estrutura_valida = 0
 WHERE codigo_empresa = 1 AND (classificacao = '4.4.01' OR classificacao LIKE '4.4.01.%');

-- Commitments carry the numbers of the cost-centre accounts of company 1, but for the
-- consultancy account, which thus counts as having no cost centre under the unified chart.
INSERT INTO orvik_ger.empenho (codigo_empenho, descricao)
SELECT c.conta, 'Empenho de ' || c.descricao
  FROM orvik_fis.conta_contabil c
 WHERE c.codigo_empresa = 1 AND c.possui_centro_custo = 1 AND c.descricao <> 'Consultoria';

-- Apportionment: personnel expenses allow four cost objects; the first five administrative
-- expenses exactly one (which the item editor then forces), the next five three; commercial
-- expenses the commercial cost objects; the other cost-centre accounts none.
INSERT INTO orvik_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)
SELECT c.codigo_conta_contabil, o.codigo
  FROM orvik_fis.conta_contabil c
 CROSS JOIN (VALUES (102), (105), (201), (401)) o(codigo)
 WHERE c.codigo_empresa = 1 AND c.classificacao LIKE '4.2.01.%';
INSERT INTO orvik_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)
SELECT c.codigo_conta_contabil, 102
  FROM orvik_fis.conta_contabil c
 WHERE c.codigo_empresa = 1 AND c.classificacao BETWEEN '4.2.02.001' AND '4.2.02.005';
INSERT INTO orvik_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)
SELECT c.codigo_conta_contabil, o.codigo
  FROM orvik_fis.conta_contabil c
 CROSS JOIN (VALUES (101), (102), (103)) o(codigo)
 WHERE c.codigo_empresa = 1 AND c.classificacao BETWEEN '4.2.02.006' AND '4.2.02.010';
INSERT INTO orvik_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)
SELECT c.codigo_conta_contabil, o.codigo
  FROM orvik_fis.conta_contabil c
 CROSS JOIN (VALUES (201), (202), (203), (204)) o(codigo)
 WHERE c.codigo_empresa = 1 AND c.classificacao LIKE '4.2.03.%';

DROP TABLE demo_conta;
