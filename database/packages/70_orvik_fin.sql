-- Exchange rates: the value of index p_indice on day p_data, or the latest value before it;
-- null when the index has none on or before that day.
CREATE FUNCTION orvik_fin.valor_indice(p_indice numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT c.valor
      FROM orvik_fin.cotacao_indice c
     WHERE c.codigo_indice = p_indice
       AND c.data <= date_trunc('day', p_data)
     ORDER BY c.data DESC
     LIMIT 1
$$;
