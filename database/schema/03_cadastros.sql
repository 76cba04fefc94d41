-- Master data read by the screens: companies and their branches, cost objects, employees,
-- bank accounts, clients, suppliers and the currency indexes with their rates.
--
-- Keys and codes are numeric, as the client reads every number as a floating-point value and
-- binds them as numbers; flags are numeric(1) holding 0 or 1.

CREATE TABLE orvik_fis.empresa (
    codigo_empresa     numeric(6)   NOT NULL,
    razao_social       varchar(100) NOT NULL,
    nome_fantasia      varchar(60),
    cgc                varchar(18),
    inscricao_estadual varchar(20),
    logotipo           bytea,
    CONSTRAINT empresa_pk PRIMARY KEY (codigo_empresa),
    CONSTRAINT empresa_codigo_ck CHECK (codigo_empresa > 0)
);
COMMENT ON TABLE orvik_fis.empresa IS 'Companies; logotipo is a bitmap image or null.';

-- A row makes company codigo_empresa_filial a plain branch (coligada 0) or an affiliated company
-- (coligada 1) of company codigo_empresa. The branch lists use id_filial + 1 as their key and
-- reserve 0 ("all") and 1 ("head office"), hence id_filial starts at 1. codigo_filial is the
-- branch number the user types; the item write statements look it up under one company, so it
-- is unique per company. The same company may be both a plain branch and an affiliate.
CREATE TABLE orvik_fis.filial (
    id_filial             numeric(6) NOT NULL,
    codigo_empresa        numeric(6) NOT NULL,
    codigo_empresa_filial numeric(6) NOT NULL,
    codigo_filial         numeric(3) NOT NULL,
    coligada              numeric(1) NOT NULL DEFAULT 0,
    CONSTRAINT filial_pk PRIMARY KEY (id_filial),
    CONSTRAINT filial_id_ck CHECK (id_filial >= 1),
    CONSTRAINT filial_codigo_filial_ck CHECK (codigo_filial > 0),
    CONSTRAINT filial_coligada_ck CHECK (coligada IN (0, 1)),
    CONSTRAINT filial_empresa_fk FOREIGN KEY (codigo_empresa)
        REFERENCES orvik_fis.empresa (codigo_empresa),
    CONSTRAINT filial_empresa_filial_fk FOREIGN KEY (codigo_empresa_filial)
        REFERENCES orvik_fis.empresa (codigo_empresa),
    CONSTRAINT filial_codigo_uk UNIQUE (codigo_empresa, codigo_filial),
    CONSTRAINT filial_relacao_uk UNIQUE (codigo_empresa, codigo_empresa_filial, coligada)
);
CREATE INDEX filial_empresa_filial_ix ON orvik_fis.filial (codigo_empresa_filial, coligada);
CREATE INDEX filial_empresa_ix ON orvik_fis.filial (codigo_empresa, coligada);

CREATE TABLE orvik_ger.objeto_custo (
    codigo_objeto_custo numeric(10)  NOT NULL,
    descricao           varchar(100) NOT NULL,
    ativo               numeric(1)   NOT NULL DEFAULT 1,
    CONSTRAINT objeto_custo_pk PRIMARY KEY (codigo_objeto_custo),
    CONSTRAINT objeto_custo_ativo_ck CHECK (ativo IN (0, 1))
);

-- username is the database user of the employee, compared with the session user.
CREATE TABLE orvik_rh.funcionario (
    codigo_funcionario          numeric(10)  NOT NULL,
    nome                        varchar(100) NOT NULL,
    username                    varchar(128),
    alterar_lancamento_contabil numeric(1),
    codigo_objeto_custo         numeric(10),
    CONSTRAINT funcionario_pk PRIMARY KEY (codigo_funcionario),
    CONSTRAINT funcionario_objeto_custo_fk FOREIGN KEY (codigo_objeto_custo)
        REFERENCES orvik_ger.objeto_custo (codigo_objeto_custo)
);
CREATE UNIQUE INDEX funcionario_username_uk ON orvik_rh.funcionario (username);
CREATE INDEX funcionario_username_lower_ix ON orvik_rh.funcionario (lower(username));

CREATE TABLE orvik_ger.objeto_custo_funcionario (
    codigo_objeto_custo numeric(10) NOT NULL,
    codigo_funcionario  numeric(10) NOT NULL,
    CONSTRAINT objeto_custo_funcionario_pk PRIMARY KEY (codigo_objeto_custo, codigo_funcionario),
    CONSTRAINT objeto_custo_funcionario_objeto_fk FOREIGN KEY (codigo_objeto_custo)
        REFERENCES orvik_ger.objeto_custo (codigo_objeto_custo) ON DELETE CASCADE,
    CONSTRAINT objeto_custo_funcionario_funcionario_fk FOREIGN KEY (codigo_funcionario)
        REFERENCES orvik_rh.funcionario (codigo_funcionario) ON DELETE CASCADE
);
CREATE INDEX objeto_custo_funcionario_func_ix
    ON orvik_ger.objeto_custo_funcionario (codigo_funcionario);

-- Commitments; codigo_empenho carries the account number (conta_contabil.conta) it belongs to.
CREATE TABLE orvik_ger.empenho (
    codigo_empenho numeric(12)  NOT NULL,
    descricao      varchar(100),
    CONSTRAINT empenho_pk PRIMARY KEY (codigo_empenho)
);

-- Analytic codes of the journal items: bank accounts (DAB), clients (DAC, AC), suppliers
-- (DAF, AF).
CREATE TABLE orvik_fin.conta_corrente (
    numero_conta numeric(12)  NOT NULL,
    nome         varchar(100) NOT NULL,
    CONSTRAINT conta_corrente_pk PRIMARY KEY (numero_conta)
);

CREATE TABLE orvik_fin.cliente (
    codigo_cliente numeric(10)  NOT NULL,
    razao_social   varchar(100) NOT NULL,
    CONSTRAINT cliente_pk PRIMARY KEY (codigo_cliente)
);

CREATE TABLE orvik_mat.fornecedor (
    codigo_fornecedor numeric(10)  NOT NULL,
    razao_social      varchar(100) NOT NULL,
    CONSTRAINT fornecedor_pk PRIMARY KEY (codigo_fornecedor)
);

-- Currency and price indexes, and their value per day. orvik_fin.valor_indice reads the rate
-- of a day, or the latest one before it.
CREATE TABLE orvik_fin.indice (
    codigo_indice numeric(6)  NOT NULL,
    sigla         varchar(10) NOT NULL,
    descricao     varchar(60) NOT NULL,
    CONSTRAINT indice_pk PRIMARY KEY (codigo_indice),
    CONSTRAINT indice_sigla_uk UNIQUE (sigla)
);

CREATE TABLE orvik_fin.cotacao_indice (
    codigo_indice numeric(6)    NOT NULL,
    data          timestamp(0)  NOT NULL,
    valor         numeric(18,8) NOT NULL,
    CONSTRAINT cotacao_indice_pk PRIMARY KEY (codigo_indice, data),
    CONSTRAINT cotacao_indice_indice_fk FOREIGN KEY (codigo_indice)
        REFERENCES orvik_fin.indice (codigo_indice) ON DELETE CASCADE,
    CONSTRAINT cotacao_indice_dia_ck CHECK (data = date_trunc('day', data))
);
