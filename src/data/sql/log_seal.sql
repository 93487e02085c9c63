-- SPDX-License-Identifier: GPL-3.0-or-later
-- SPDX-FileCopyrightText: Patrimônio developers

-- The seal of the audit log: a hash chain over the LOG entries, and the
-- refusal of every change and deletion of what the log holds.
--
-- LOG_PENDENTE: the entries not sealed yet. Every insert into LOG queues its
-- entry here, whichever program writes it, in the entry own transaction.
-- LOG_SELO: one row per sealed entry, in chain order (SEQ 1, 2, ...): the
-- entry ID, copies of its date, time, user and action (so that a deleted
-- entry can still be named), the previous seal, its own seal and when it was
-- sealed. ATRASADO = S: sealed by a later pass, not by the transaction that
-- wrote the entry (an entry of another program of the suite).
-- LOG_CADEIA: the head of the chain, one row (added by the first pass). A sealing pass locks it first,
-- so passes of several workstations follow one another; every new seal
-- moves it.
-- LOG, LOG_SELO, USERS and TABLES refuse UPDATE and DELETE: a correction is
-- always a new entry.

CREATE EXCEPTION E_LOG_IMUTAVEL 'O LOG de auditoria não aceita alteração nem exclusão. Uma correção é sempre uma entrada nova.';

CREATE TABLE LOG_PENDENTE (
  ID  DOUBLE PRECISION NOT NULL,
  CONSTRAINT PK_LOG_PENDENTE PRIMARY KEY (ID)
);

CREATE TABLE LOG_SELO (
  SEQ        BIGINT NOT NULL,
  ID         DOUBLE PRECISION NOT NULL,
  DATA       DATE,
  HORA       TIME,
  USUARIO    VARCHAR(30),
  ACAO       VARCHAR(8),
  ANTERIOR   CHAR(64) NOT NULL,
  SELO       CHAR(64) NOT NULL,
  SELADO_EM  TIMESTAMP,
  ATRASADO   CHAR(1) DEFAULT 'N' NOT NULL,
  CONSTRAINT PK_LOG_SELO PRIMARY KEY (SEQ),
  CONSTRAINT UQ_LOG_SELO_ID UNIQUE (ID)
);

CREATE TABLE LOG_CADEIA (
  CHAVE  INTEGER NOT NULL,
  SEQ    BIGINT DEFAULT 0 NOT NULL,
  SELO   CHAR(64),
  CONSTRAINT PK_LOG_CADEIA PRIMARY KEY (CHAVE)
);

SET TERM ^ ;

CREATE OR ALTER TRIGGER TAI_LOG_PENDENTE FOR LOG
ACTIVE AFTER INSERT POSITION 0
AS
BEGIN
  INSERT INTO LOG_PENDENTE (ID) VALUES (NEW.ID);
END^

CREATE OR ALTER TRIGGER TBI_LOG_SELO FOR LOG_SELO
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  NEW.SELADO_EM = CURRENT_TIMESTAMP;
  DELETE FROM LOG_PENDENTE WHERE ID = NEW.ID;
  UPDATE LOG_CADEIA SET SEQ = NEW.SEQ, SELO = NEW.SELO WHERE CHAVE = 1;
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
