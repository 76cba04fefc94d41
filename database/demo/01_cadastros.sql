-- Demo master data: a head company with two plain branches and an affiliated company, a second
-- independent group, cost objects, employees for the database users, analytic registers, indexes
-- and their rates, configuration, rights and the companies each demo user may see.
-- Loadable with psql -f into any database created from the loaded schema.

-- Roles belong to the cluster: a load into another database at the same moment may create the
-- role between the check and the CREATE, which then fails on the role's unique name.
DO $$
DECLARE
    v_login text;
BEGIN
    FOREACH v_login IN ARRAY ARRAY['auditor', 'contador_joinville'] LOOP
        BEGIN
            IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = v_login) THEN
                EXECUTE format('CREATE ROLE %I LOGIN IN ROLE orvik_user', v_login);
            END IF;
        EXCEPTION
            WHEN duplicate_object OR unique_violation THEN
                NULL;
        END;
    END LOOP;
END
$$;

INSERT INTO orvik_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc,
                                inscricao_estadual)
VALUES
    (1, 'Orvik Comércio de Alimentos Ltda', 'Orvik Alimentos', '12.345.678/0001-90',
     '254.123.456'),
    (2, 'Orvik Comércio de Alimentos Ltda - Filial Joinville', 'Orvik Joinville',
     '12.345.678/0002-71', '254.123.457'),
    (3, 'Orvik Comércio de Alimentos Ltda - Filial Blumenau', 'Orvik Blumenau',
     '12.345.678/0003-52', '254.123.458'),
    (10, 'Distribuidora Catarinense de Bebidas S.A.', 'Catarinense Bebidas',
     '23.456.789/0001-01', '255.987.654'),
    (20, 'Indústria de Móveis São José Ltda', 'Móveis São José', '34.567.890/0001-12',
     '256.111.222'),
    (21, 'Indústria de Móveis São José Ltda - Filial Lages', 'Móveis Lages',
     '34.567.890/0002-01', '256.111.223');

INSERT INTO orvik_fis.filial (id_filial, codigo_empresa, codigo_empresa_filial, codigo_filial,
                              coligada)
VALUES
    (1, 1, 2, 2, 0),
    (2, 1, 3, 3, 0),
    (3, 1, 10, 10, 1),
    (4, 20, 21, 2, 0);

INSERT INTO orvik_fin.indice (codigo_indice, sigla, descricao) VALUES
    (1, 'USD', 'Dólar comercial (venda)'),
    (2, 'EUR', 'Euro (venda)'),
    (3, 'IGPM', 'IGP-M mensal');

-- A year of business-day rates up to today; weekends have none, so their rate is Friday's.
INSERT INTO orvik_fin.cotacao_indice (codigo_indice, data, valor)
SELECT 1, d, round((5.10 + 0.25 * sin(n / 15.0) + 0.0003 * n)::numeric, 4)
  FROM (SELECT d::timestamp(0) AS d, row_number() OVER (ORDER BY d) AS n
          FROM generate_series(current_date - 365, current_date, interval '1 day') d
         WHERE extract(isodow FROM d) < 6) t;
INSERT INTO orvik_fin.cotacao_indice (codigo_indice, data, valor)
SELECT 2, d, round((5.55 + 0.20 * cos(n / 20.0) + 0.0002 * n)::numeric, 4)
  FROM (SELECT d::timestamp(0) AS d, row_number() OVER (ORDER BY d) AS n
          FROM generate_series(current_date - 365, current_date, interval '1 day') d
         WHERE extract(isodow FROM d) < 6) t;
INSERT INTO orvik_fin.cotacao_indice (codigo_indice, data, valor)
SELECT 3, date_trunc('month', d)::timestamp(0), round((0.35 + 0.2 * sin(n))::numeric, 4)
  FROM (SELECT d, row_number() OVER (ORDER BY d) AS n
          FROM generate_series(date_trunc('month', current_date) - interval '12 months',
                               date_trunc('month', current_date), interval '1 month') d) t;

INSERT INTO orvik.config_orvik (id_config, plano_contas_unificado, tela_item_lancamento_contabil,
                                moeda_estrangeira1, utiliza_ctb_custo)
VALUES (1, 1, 'S', 1, 1);

INSERT INTO orvik_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
    (101, 'Diretoria', 1),
    (102, 'Administrativo', 1),
    (103, 'Financeiro', 1),
    (104, 'Contabilidade', 1),
    (105, 'Recursos Humanos', 1),
    (106, 'Tecnologia da Informação', 1),
    (201, 'Comercial', 1),
    (202, 'Marketing', 1),
    (203, 'Vendas Joinville', 1),
    (204, 'Vendas Blumenau', 1),
    (301, 'Logística', 1),
    (302, 'Armazém central', 1),
    (303, 'Frota', 1),
    (401, 'Produção - montagem', 1),
    (402, 'Produção - acabamento', 1),
    (403, 'Manutenção', 1),
    (900, 'Projeto encerrado', 0),
    (901, 'Obra da filial antiga', 0);

INSERT INTO orvik_rh.funcionario (codigo_funcionario, nome, username,
                                  alterar_lancamento_contabil, codigo_objeto_custo)
VALUES
    (1, 'Administrador do Sistema', 'postgres', 1, 104),
    (2, 'Maria Aparecida Souza', 'contador', 1, 104),
    (3, 'João Carlos Pereira', 'auditor', 0, 103),
    (4, 'Ana Paula Oliveira', NULL, NULL, 201),
    (5, 'Carlos Eduardo Lima', 'contador_joinville', 0, 203);

INSERT INTO orvik_ger.objeto_custo_funcionario (codigo_objeto_custo, codigo_funcionario)
SELECT o.codigo_objeto_custo, 1 FROM orvik_ger.objeto_custo o WHERE o.codigo_objeto_custo < 900;
INSERT INTO orvik_ger.objeto_custo_funcionario (codigo_objeto_custo, codigo_funcionario) VALUES
    (102, 2), (103, 2), (201, 2), (301, 2), (401, 2), (900, 2),
    (103, 3),
    (203, 5);

INSERT INTO orvik_fin.conta_corrente (numero_conta, nome) VALUES
    (10011, 'Banco do Brasil - ag. 1234 c/c 10011-5'),
    (10452, 'Caixa Econômica Federal - ag. 0415 c/c 10452-0'),
    (20873, 'Itaú Unibanco - ag. 3321 c/c 20873-1'),
    (31190, 'Bradesco - ag. 0987 c/c 31190-7'),
    (45002, 'Santander - ag. 2010 c/c 45002-3'),
    (90001, 'Bank of America - Miami - USD account 90001');

INSERT INTO orvik_fin.cliente (codigo_cliente, razao_social)
SELECT n, nome
  FROM unnest(ARRAY[
        'Supermercado Bom Preço Ltda', 'Mercearia São Francisco ME',
        'Atacadão Vale do Itajaí S.A.',
        'Padaria e Confeitaria Pão Dourado Ltda', 'Restaurante Sabor da Serra Ltda',
        'Hotel Mar Azul Ltda', 'Cooperativa Agroindustrial Oeste', 'Empório Açoriano Ltda',
        'Lanchonete Ponto Certo ME', 'Rede de Farmácias Saúde Já S.A.',
        'Distribuidora Litoral Norte Ltda', 'Mini Mercado Família Schmitt ME',
        'Cantina Escolar Aprender Ltda', 'Comercial Gaúcha de Alimentos Ltda',
        'Importadora Atlântico Sul Ltda']) WITH ORDINALITY AS c(nome, n);

INSERT INTO orvik_mat.fornecedor (codigo_fornecedor, razao_social)
SELECT n, nome
  FROM unnest(ARRAY[
        'Laticínios Serra Catarinense Ltda', 'Frigorífico Vale Verde S.A.',
        'Moinho de Trigo Joinvilense Ltda', 'Transportadora Rápido Sul Ltda',
        'Embalagens Plásticas Itajaí Ltda', 'Cerealista Planalto Ltda',
        'Bebidas Cristal da Montanha S.A.', 'Papelaria e Informática Central ME',
        'Energia Elétrica de Santa Catarina S.A.', 'Telefonia Conecta Brasil S.A.',
        'Serviços de Limpeza Brilho Ltda', 'American Food Supplies Inc.']) WITH ORDINALITY
       AS f(nome, n);

-- contador sees the first group (head company, branches, affiliate), auditor only the head
-- company, contador_joinville only the Joinville branch, which posts to the head company's
-- chart; postgres has no row and so sees every company.
INSERT INTO orvik.usuario_empresa (usuario, codigo_empresa) VALUES
    ('contador', 1), ('contador', 2), ('contador', 3), ('contador', 10),
    ('auditor', 1),
    ('contador_joinville', 2);

INSERT INTO orvik.direito_usuario (usuario, no_insert, no_update, no_delete) VALUES
    ('contador', 0, 0, 0),
    ('auditor', 1, 1, 1),
    ('contador_joinville', 0, 0, 0);

-- Logo of the head company: a 96 x 48 bitmap (24 bits, rows bottom-up) drawn here, a white ring
-- and three gold bars on navy. The other companies have none.
UPDATE orvik_fis.empresa
   SET logotipo = decode(
       '424d363600000000000036000000280000006000000030000000010018000000000000360000130b0000'
       '130b00000000000000000000' ||
       (SELECT string_agg(
                   CASE WHEN sqrt((x - 24.0) ^ 2 + (y - 24.0) ^ 2) BETWEEN 12 AND 18
                        THEN 'ffffff'
                        WHEN x BETWEEN 48 AND 90 AND (y BETWEEN 14 AND 18 OR y BETWEEN 22 AND 26
                                                      OR y BETWEEN 30 AND 34)
                        THEN '17a0d4'
                        ELSE '933a1f' END, '' ORDER BY y, x)
          FROM generate_series(0, 47) y, generate_series(0, 95) x),
       'hex')
 WHERE codigo_empresa = 1;
