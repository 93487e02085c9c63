-- SPDX-License-Identifier: GPL-3.0-or-later
-- SPDX-FileCopyrightText: Patrimônio developers

-- The seal of the audit log: hash chains over the LOG entries, and the
-- refusal of every change and deletion of what the log holds.
--
-- LOG_PROPRIAS: the entries the current transaction wrote through the
-- module, which seals them itself before it commits (the module marks its
-- attachment with the context variable PATR_SELO). Emptied at commit.
-- LOG_PENDENTE: every other entry (programs of the suite that do not seal),
-- queued in the transaction that wrote it, until a later pass seals it.
-- LOG_CADEIA: the head of each chain (one row per chain, made by its first
-- pass). A pass locks the head of its chain first, so passes on one chain
-- follow one another; every pass moves the head.
-- LOG_SELO: one row per pass, in chain order (LOTE 1, 2, ...): the seal
-- before the pass, the seal after its last entry, when it was sealed, and
-- the list of its entries with their own seals (see LogSeal.h).
-- LOG, LOG_SELO, USERS and TABLES refuse UPDATE and DELETE: a correction is
-- always a new entry.

CREATE EXCEPTION E_LOG_IMUTAVEL 'O LOG de auditoria não aceita alteração nem exclusão. Uma correção é sempre uma entrada nova.';

CREATE GLOBAL TEMPORARY TABLE LOG_PROPRIAS (
  ID  DOUBLE PRECISION NOT NULL
) ON COMMIT DELETE ROWS;

CREATE TABLE LOG_PENDENTE (
  ID  DOUBLE PRECISION NOT NULL,
  CONSTRAINT PK_LOG_PENDENTE PRIMARY KEY (ID)
);

CREATE TABLE LOG_CADEIA (
  CADEIA  INTEGER NOT NULL,
  LOTE    BIGINT DEFAULT 0 NOT NULL,
  SEQ     BIGINT DEFAULT 0 NOT NULL,
  SELO    CHAR(64),
  CONSTRAINT PK_LOG_CADEIA PRIMARY KEY (CADEIA)
);

CREATE TABLE LOG_SELO (
  CADEIA     INTEGER NOT NULL,
  LOTE       BIGINT NOT NULL,
  ANTERIOR   CHAR(64) NOT NULL,
  SELO       CHAR(64) NOT NULL,
  SELADO_EM  TIMESTAMP,
  ENTRADAS   BLOB SUB_TYPE 0 NOT NULL,
  CONSTRAINT PK_LOG_SELO PRIMARY KEY (CADEIA, LOTE)
);

SET TERM ^ ;

CREATE OR ALTER TRIGGER TAI_LOG_PENDENTE FOR LOG
ACTIVE AFTER INSERT POSITION 0
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_SESSION', 'PATR_SELO') = '1') THEN
    INSERT INTO LOG_PROPRIAS (ID) VALUES (NEW.ID);
  ELSE
    INSERT INTO LOG_PENDENTE (ID) VALUES (NEW.ID);
END^

CREATE OR ALTER TRIGGER TBI_LOG_SELO FOR LOG_SELO
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  NEW.SELADO_EM = CURRENT_TIMESTAMP;
END^

CREATE OR ALTER TRIGGER TBUD_LOG_IMUTAVEL FOR LOG
ACTIVE BEFORE UPDATE OR DELETE POSITION 0
AS
BEGIN
  EXCEPTION E_LOG_IMUTAVEL;
END^

CREATE OR ALTER TRIGGER TBUD_LOG_SELO_IMUTAVEL FOR LOG_SELO
ACTIVE BEFORE UPDATE OR DELETE POSITION 0
AS
BEGIN
  EXCEPTION E_LOG_IMUTAVEL;
END^

CREATE OR ALTER TRIGGER TBUD_USERS_IMUTAVEL FOR USERS
ACTIVE BEFORE UPDATE OR DELETE POSITION 0
AS
BEGIN
  EXCEPTION E_LOG_IMUTAVEL;
END^

CREATE OR ALTER TRIGGER TBUD_TABLES_IMUTAVEL FOR TABLES
ACTIVE BEFORE UPDATE OR DELETE POSITION 0
AS
BEGIN
  EXCEPTION E_LOG_IMUTAVEL;
END^

SET TERM ; ^
