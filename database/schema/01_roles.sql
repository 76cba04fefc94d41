-- Roles are cluster-wide: several databases of one cluster (template, test clones, demo) share
-- them, so they are created only when missing.
--
-- orvik_user holds every privilege the screens need; it has no login of its own. A library that
-- opens its own connection enables it with SET ROLE orvik_user (PostgreSQL checks membership, so
-- no role password is involved). contador is the demo's login: a member of orvik_user that
-- connects over the unix socket.
--
-- orvik_rotinas owns the routines that run with rights the application role does not hold (the
-- day numbering, the structure validation, the posting run, the session work rows): they are
-- SECURITY DEFINER functions, and their owner cannot log in, so those rights are reached only
-- through them. It passes the row security of the journal (BYPASSRLS): the routines check the
-- caller's companies themselves, and the posting run writes headers and their items in one
-- statement, where the items could not yet see their headers through the policies. It reads
-- the server's statistics (pg_read_all_stats) to find the start time of a session's backend
-- after SET ROLE orvik_user.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'orvik_user') THEN
        CREATE ROLE orvik_user NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'contador') THEN
        CREATE ROLE contador LOGIN IN ROLE orvik_user;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'orvik_rotinas') THEN
        CREATE ROLE orvik_rotinas NOLOGIN BYPASSRLS;
    END IF;
    IF NOT pg_has_role('orvik_rotinas', 'pg_read_all_stats', 'MEMBER') THEN
        GRANT pg_read_all_stats TO orvik_rotinas;
    END IF;
END
$$;
