-- The ICMS books of the establishments: one line per document and ICMS history, the source that
-- the posting run turns into journal entries (pkg_contabilizacao.gera_contabilizacao).
-- codigo_empresa is the company of the establishment whose book holds the line (the head
-- company, a plain branch or an affiliate); data holds a day.
CREATE SEQUENCE orvik_fis.sq_livro_icms;

CREATE TABLE orvik_fis.livro_icms (
    id_livro_icms     numeric(12)   NOT NULL DEFAULT nextval('orvik_fis.sq_livro_icms'),
    codigo_empresa    numeric(6)    NOT NULL,
    data              timestamp(0)  NOT NULL,
    especie           varchar(60),
    documento         varchar(60),
    id_historico_icms numeric(12)   NOT NULL,
    valor_icms        numeric(15,2) NOT NULL,
    CONSTRAINT livro_icms_pk PRIMARY KEY (id_livro_icms),
    CONSTRAINT livro_icms_empresa_fk FOREIGN KEY (codigo_empresa)
        REFERENCES orvik_fis.empresa (codigo_empresa),
    CONSTRAINT livro_icms_historico_fk FOREIGN KEY (id_historico_icms)
        REFERENCES orvik_fis.historico_icms (id_historico_icms),
    CONSTRAINT livro_icms_dia_ck CHECK (data = date_trunc('day', data))
);
CREATE INDEX livro_icms_empresa_data_ix ON orvik_fis.livro_icms (codigo_empresa, data);
CREATE INDEX livro_icms_historico_ix ON orvik_fis.livro_icms (id_historico_icms);
