-- Roles are cluster-wide: several databases of one cluster (template, test clones, demo) share
-- them, so they are created only when missing.
--
-- orvik_user holds every privilege the screens need; it has no login of its own. A library that
-- opens its own connection enables it with SET ROLE orvik_user (PostgreSQL checks membership, so
-- no role password is involved). contador is the demo's login: a member of orvik_user that
-- connects over the unix socket.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'orvik_user') THEN
        CREATE ROLE orvik_user NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'contador') THEN
        CREATE ROLE contador LOGIN IN ROLE orvik_user;
    END IF;
END
$$;
