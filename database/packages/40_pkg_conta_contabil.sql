-- Chart-of-accounts routines.

-- 1 when the account has children (accounts of its company whose classificacao begins with its
-- own followed by a dot), else 0; 0 also for an unknown account. Only accounts without children
-- take postings.
CREATE FUNCTION pkg_conta_contabil.possui_filhos(p_codigo_conta_contabil numeric)
    RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (
               SELECT 1
                 FROM orvik_fis.conta_contabil p
                 JOIN orvik_fis.conta_contabil f ON f.codigo_empresa = p.codigo_empresa
                WHERE p.codigo_conta_contabil = p_codigo_conta_contabil
                  AND f.classificacao LIKE replace(replace(replace(p.classificacao, '\', '\\'),
                                                           '%', '\%'), '_', '\_') || '.%')
           THEN 1 ELSE 0 END::numeric
$$;
