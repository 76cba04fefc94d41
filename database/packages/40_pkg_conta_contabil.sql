-- Chart-of-accounts routines.

-- 1 when the account has children (accounts of its company whose classificacao begins with its
-- own followed by a dot), else 0; 0 also for an unknown account. Only accounts without children
-- take postings.
-- The children are the range [x + '.', x + '/') in byte order ('/' follows '.'), which the
-- pattern index on (codigo_empresa, classificacao) serves directly; the range holds exactly the
-- texts that begin with x followed by a dot, whatever characters x contains. The account is read
-- first and its children searched per account, so that the planner never joins the whole chart
-- with itself in hope of an early child.
CREATE FUNCTION pkg_conta_contabil.possui_filhos(p_codigo_conta_contabil numeric)
    RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce((
        SELECT CASE WHEN EXISTS (
                   SELECT 1
                     FROM orvik_fis.conta_contabil f
                    WHERE f.codigo_empresa = p.codigo_empresa
                      AND f.classificacao::text ~>=~ (p.classificacao::text || '.')
                      AND f.classificacao::text ~<~ (p.classificacao::text || '/'))
               THEN 1 ELSE 0 END
          FROM orvik_fis.conta_contabil p
         WHERE p.codigo_conta_contabil = p_codigo_conta_contabil), 0)::numeric
$$;
