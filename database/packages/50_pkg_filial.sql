-- Branch routines.

-- Branch number (codigo_filial) proposed for a new journal item of company p_codigo_empresa when
-- the branch lists stand on key p_id_filial (0 all branches, 1 head office, else id_filial + 1):
-- * a key of a branch row of the company (one of its plain branches, or its own row as an
--   affiliated company) proposes that branch's number;
-- * otherwise an affiliated company proposes its own branch number, since it posts only as its
--   own branch row;
-- * otherwise 0, the head office (the item is written without a branch).
CREATE FUNCTION pkg_filial.empresa_filial(p_codigo_empresa numeric, p_id_filial numeric)
    RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce(
        (SELECT f.codigo_filial
           FROM orvik_fis.filial f
          WHERE p_id_filial > 1
            AND f.id_filial = p_id_filial - 1
            AND (f.codigo_empresa = p_codigo_empresa
                 OR (f.codigo_empresa_filial = p_codigo_empresa AND f.coligada = 1))),
        (SELECT f.codigo_filial
           FROM orvik_fis.filial f
          WHERE f.codigo_empresa_filial = p_codigo_empresa
            AND f.coligada = 1
          ORDER BY f.id_filial
          LIMIT 1),
        0)
$$;
