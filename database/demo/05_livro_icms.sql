-- Demo lines of the ICMS books, this month (the posting run's default period), for the head
-- office, both plain branches and the affiliate 10: credits of purchases, debits of sales and a
-- rate difference. One line has a negative value, which the posting run lists as a problem; one
-- line's history is not posted and one line has no value, so both are passed over.

-- The n-th ICMS history of the demo, in the order of their keys.
CREATE FUNCTION pg_temp.historico_icms_demo(p_n integer) RETURNS numeric
LANGUAGE sql AS $$
    SELECT h.id_historico_icms
      FROM orvik_fis.historico_icms h
     ORDER BY h.id_historico_icms
    OFFSET p_n - 1
     LIMIT 1
$$;

INSERT INTO orvik_fis.livro_icms (codigo_empresa, data, especie, documento, id_historico_icms,
                                  valor_icms)
SELECT l.empresa, greatest(date_trunc('month', current_date), current_date - l.dias),
       l.especie, l.documento, pg_temp.historico_icms_demo(l.historico), l.valor
  FROM (VALUES
    (1, 10, 'NF-e', '000101', 1, 1250.00),
    (1, 8, 'NF-e', '004512', 2, 2380.50),
    (1, 5, 'NF-e', '004530', 5, 150.00),
    (1, 4, 'NF-e', '004533', 3, -85.00),
    (1, 3, 'NF-e', '004540', 4, 500.00),
    (2, 7, 'NF-e', '001877', 2, 1840.00),
    (2, 4, 'NF-e', '000233', 1, 980.00),
    (2, 2, 'NF-e', '001890', 2, 0.00),
    (3, 6, 'NF-e', '000912', 2, 760.00),
    (10, 6, 'NF-e', '010045', 2, 3100.00),
    (10, 2, 'CT-e', '000078', 1, 1200.00))
    AS l(empresa, dias, especie, documento, historico, valor);
