-- Texts a user reads for a server failure. The error dialog passes the raw message as the client
-- library gives it ("ERROR:  ..." with DETAIL lines, or the client's own texts) and, for a
-- failure the server reported, its SQLSTATE; the first row that matches, in the order of
-- "ordem", gives the text, with \1, \2 ... replaced by the pattern's groups. A row matches when
-- its SQLSTATE, if it has one, is the failure's and its pattern, if it has one, matches the
-- message; the SQLSTATE holds also when the server writes its messages in another language. A
-- message that no row matches is shown as it came, which is what a stored routine's own
-- exception text needs.
--
-- The client reads these rows when the host hands it the connection and matches them itself,
-- by the rules of mensagem_erro below, once a failure has aborted the host's transaction and
-- the server answers nothing: the rules of the function and of the client change together.
CREATE TABLE pkg_erro.padrao_mensagem (
    ordem    integer       NOT NULL,
    padrao   varchar(400),
    mensagem varchar(1000) NOT NULL,
    sqlstate varchar(5),
    CONSTRAINT padrao_mensagem_pk PRIMARY KEY (ordem),
    CONSTRAINT padrao_mensagem_criterio_ck CHECK (padrao IS NOT NULL OR sqlstate IS NOT NULL)
);

INSERT INTO pkg_erro.padrao_mensagem (ordem, padrao, mensagem) VALUES
(10, 'duplicate key value violates unique constraint "([^"]*)"',
     'Já existe um registro com esta chave; o registro não foi gravado.' || chr(10) ||
     'Restrição: \1'),
(20, 'update or delete on table "([^"]*)" violates foreign key constraint "([^"]*)" ' ||
     'on table "([^"]*)"',
     'O registro não pode ser excluído nem ter sua chave alterada: existem registros ' ||
     'ligados a ele (\3).'),
(30, 'insert or update on table "([^"]*)" violates foreign key constraint "([^"]*)"',
     'O registro se refere a um dado que não está cadastrado; o registro não foi gravado.' ||
     chr(10) || 'Restrição: \2'),
(40, 'null value in column "([^"]*)"',
     'O campo \1 é obrigatório.'),
(50, 'violates check constraint "([^"]*)"',
     'O valor informado não é aceito; o registro não foi gravado.' || chr(10) ||
     'Restrição: \1'),
(60, 'value too long for type character(?: varying)?\((\d+)\)',
     'O texto informado é maior que o permitido (até \1 caracteres).'),
(70, 'numeric field overflow|out of range for type (?:integer|bigint|smallint)|' ||
     '(?:integer|bigint|smallint) out of range',
     'O número informado é maior que o permitido para o campo.'),
(80, 'server closed the connection|no connection to the server|terminating connection|' ||
     'could not receive data from server|connection to server .* failed',
     'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.'),
(90, 'Update failed',
     'O registro foi alterado ou excluído por outro usuário. Leia os dados novamente e ' ||
     'repita a operação.'),
(100, 'permission denied for (?:table|relation|sequence|function|schema) ([^\s]+)',
     'Você não tem permissão para esta operação (\1).'),
(110, 'permission denied for company ([^\s]+)',
     'Você não tem permissão para trabalhar com a empresa \1; nada foi gravado.'),
(120, 'new row violates row-level security policy (?:\([^)]*\) )?for table "[^"]*"',
     'Você não tem permissão para gravar registros desta empresa; o registro não foi gravado.');

-- Failures the server names by their SQLSTATE: cancelled and timed-out statements, locks not
-- had in time, concurrent changes, text that is no value of its column, and the statements
-- that follow an earlier failure in the same transaction.
INSERT INTO pkg_erro.padrao_mensagem (ordem, sqlstate, padrao, mensagem) VALUES
(500, '57014', 'statement timeout',
     'A operação demorou mais que o tempo permitido e foi cancelada. Tente novamente.'),
(510, '57014', NULL,
     'A operação foi cancelada.'),
(520, '55P03', NULL,
     'O registro está em uso por outro usuário e não foi liberado a tempo. Tente novamente ' ||
     'em instantes.'),
(530, '40001', NULL,
     'Outro usuário alterou os mesmos dados ao mesmo tempo; a operação não foi concluída. ' ||
     'Repita a operação.'),
(540, '40P01', NULL,
     'A operação esperava por dados que outro usuário também esperava e foi interrompida. ' ||
     'Repita a operação.'),
(550, '22P02', 'type (?:numeric|integer|bigint|smallint|double precision|real)',
     'O valor informado não é um número válido.'),
(560, '22P02', NULL,
     'O valor informado não é válido para o campo.'),
(570, '25P02', NULL,
     'Um erro anterior interrompeu a transação em andamento; a operação não foi concluída. ' ||
     'Repita a operação.');

-- The text is put together piece by piece from the pattern's text: \1 ... \9 take the group as
-- it was captured (never looked at again, so a capture holding "\1" stays "\1"); a group number
-- that the pattern does not have, and any other backslash, stay as written.
CREATE FUNCTION pkg_erro.mensagem_erro(p_mensagem text, p_sqlstate text DEFAULT NULL)
RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_padrao record;
    v_grupos text[];
    v_texto  text;
BEGIN
    IF p_mensagem IS NULL THEN
        RETURN NULL;
    END IF;
    FOR v_padrao IN SELECT padrao, mensagem, sqlstate
                      FROM pkg_erro.padrao_mensagem ORDER BY ordem LOOP
        IF v_padrao.sqlstate IS NOT NULL AND v_padrao.sqlstate IS DISTINCT FROM p_sqlstate THEN
            CONTINUE;
        END IF;
        v_grupos := CASE WHEN v_padrao.padrao IS NULL THEN ARRAY[]::text[]
                         ELSE regexp_match(p_mensagem, v_padrao.padrao) END;
        IF v_grupos IS NOT NULL THEN
            SELECT coalesce(string_agg(
                       CASE WHEN p.m[2] IS NULL THEN p.m[3]
                            WHEN p.m[2]::integer <= coalesce(array_length(v_grupos, 1), 0)
                                THEN coalesce(v_grupos[p.m[2]::integer], '')
                            ELSE p.m[1] || p.m[2] END, '' ORDER BY p.n), '')
              INTO v_texto
              FROM regexp_matches(v_padrao.mensagem, '(\\)([1-9])|([^\\]+|\\)', 'g')
                   WITH ORDINALITY AS p(m, n);
            RETURN v_texto;
        END IF;
    END LOOP;
    RETURN p_mensagem;
END
$$;
