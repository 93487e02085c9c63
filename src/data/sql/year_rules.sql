-- SPDX-License-Identifier: GPL-3.0-or-later
-- SPDX-FileCopyrightText: Patrimônio developers

-- Rules of the main database of a fiscal year: the maintenance lock, the
-- numbering of movements, the asset state kept in step with its movements,
-- and the transfer procedure read by the transfer-term list.
--
-- Runs after year_tables.sql and after the start-up upgrade has added
-- MOVBEM.INCORPA (the transfer procedure returns it).


-- Maintenance lock ---------------------------------------------------------
-- While the single CADCLI row has BLOQBANCO = S every write to the tables
-- this module writes is refused with E_BANCO_BLOQUEADO, whose text the error
-- translation recognises. CADCLI itself stays writable so that the lock can
-- be cleared. Position 0: the lock is checked before any other rule runs.

SET TERM ^ ;

CREATE TRIGGER TR_CADPAT_BLOQUEIO FOR CADPAT
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN
    EXCEPTION E_BANCO_BLOQUEADO;
END^

CREATE TRIGGER TR_CADPATG_BLOQUEIO FOR CADPATG
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN
    EXCEPTION E_BANCO_BLOQUEADO;
END^

CREATE TRIGGER TR_CADPATD_BLOQUEIO FOR CADPATD
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN
    EXCEPTION E_BANCO_BLOQUEADO;
END^

CREATE TRIGGER TR_CADPATS_BLOQUEIO FOR CADPATS
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN
    EXCEPTION E_BANCO_BLOQUEADO;
END^

CREATE TRIGGER TR_CADTIP_BLOQUEIO FOR CADTIP
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN
    EXCEPTION E_BANCO_BLOQUEADO;
END^

CREATE TRIGGER TR_CADSIT_BLOQUEIO FOR CADSIT
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN
    EXCEPTION E_BANCO_BLOQUEADO;
END^

CREATE TRIGGER TR_CADBAI_BLOQUEIO FOR CADBAI
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN
    EXCEPTION E_BANCO_BLOQUEADO;
END^

CREATE TRIGGER TR_DESFOR_BLOQUEIO FOR DESFOR
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN
    EXCEPTION E_BANCO_BLOQUEADO;
END^

CREATE TRIGGER TR_MOVBEM_BLOQUEIO FOR MOVBEM
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN
    EXCEPTION E_BANCO_BLOQUEADO;
END^

CREATE TRIGGER TR_HISPATCHAPA_BLOQUEIO FOR HISPATCHAPA
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN
    EXCEPTION E_BANCO_BLOQUEADO;
END^

CREATE TRIGGER TR_CONPLA_BLOQUEIO FOR CONPLA
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN
    EXCEPTION E_BANCO_BLOQUEADO;
END^

CREATE TRIGGER TR_ICADREQ_BLOQUEIO FOR ICADREQ
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN
    EXCEPTION E_BANCO_BLOQUEADO;
END^


-- Asset value --------------------------------------------------------------
-- VATO2 always holds the difference between the current value and the
-- acquisition value, in cents (1234.56 - 1000 is 234.56, not the
-- 234.55999999999995 of the binary subtraction). A missing value counts as
-- zero. The start-up upgrade brings older databases to this text.

CREATE OR ALTER TRIGGER TR_CADPAT_VATO2 FOR CADPAT
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
BEGIN
  NEW.VATO2 = ROUND(COALESCE(NEW.VATO3, 0) - COALESCE(NEW.VATO1, 0), 2);
END^


-- Movement numbers ---------------------------------------------------------
-- The forms give each movement the highest number plus one. A movement
-- inserted without a number (the general revaluation writes its movements
-- with a plain INSERT) gets the same numbering here.

CREATE TRIGGER TR_MOVBEM_NUMERO FOR MOVBEM
ACTIVE BEFORE INSERT POSITION 1
AS
BEGIN
  IF (NEW.NUMERO IS NULL OR NEW.NUMERO <= 0) THEN
    NEW.NUMERO = COALESCE((SELECT MAX(M.NUMERO) FROM MOVBEM M), 0) + 1;
END^


-- Asset state from its movements -------------------------------------------
-- The current location, write-off and current value of an asset are what
-- its movements imply, each taken from its latest movement of the kind in
-- the order (DATA, NUMERO):
--   CODLO_ATUAL, DESDO_ATUAL  destination of the latest transfer (T),
--                             or the registration CODLO, DESDO when none,
--   DTPAG, BAIXA              date and reason of the latest write-off (B),
--                             or null,
--   VATO3, DTLAN              value and date of the latest revaluation
--                             (R), or VATO1 and null when none.
-- A movement dated before the latest one of its kind therefore changes
-- nothing, and deleting a movement brings back the state of the rest.
--
-- TIPOS names the kinds to recompute (T, B, R, all three by default). The
-- movement trigger passes the kinds of the rows it changed, so that a
-- revaluation never resets a location (nor a transfer a value) that was set
-- on the asset itself, for example one carried over from the previous
-- fiscal year. The asset row is written only when something changes. That
-- write runs through the triggers of CADPAT (lock and VATO2), which do not
-- touch MOVBEM, so nothing recurses.

CREATE PROCEDURE RECALCULA_BEM (
    NATUR VARCHAR(3),
    CHAPA VARCHAR(6),
    TIPOS VARCHAR(3) = 'TBR')
AS
  DECLARE VARIABLE V_CODLO       VARCHAR(6);
  DECLARE VARIABLE V_DESDO       VARCHAR(3);
  DECLARE VARIABLE V_CODLO_ATUAL VARCHAR(6);
  DECLARE VARIABLE V_DESDO_ATUAL VARCHAR(3);
  DECLARE VARIABLE V_DTPAG       TIMESTAMP;
  DECLARE VARIABLE V_BAIXA       INTEGER;
  DECLARE VARIABLE V_VATO1       DOUBLE PRECISION;
  DECLARE VARIABLE V_VATO3       DOUBLE PRECISION;
  DECLARE VARIABLE V_DTLAN       TIMESTAMP;
  DECLARE VARIABLE N_CODLO_ATUAL VARCHAR(6);
  DECLARE VARIABLE N_DESDO_ATUAL VARCHAR(3);
  DECLARE VARIABLE N_DTPAG       TIMESTAMP;
  DECLARE VARIABLE N_BAIXA       INTEGER;
  DECLARE VARIABLE N_VATO3       DOUBLE PRECISION;
  DECLARE VARIABLE N_DTLAN       TIMESTAMP;
BEGIN
  IF (NATUR IS NULL OR CHAPA IS NULL) THEN
    EXIT;
  IF (TIPOS IS NULL) THEN
    TIPOS = 'TBR';

  SELECT P.CODLO, P.DESDO, P.CODLO_ATUAL, P.DESDO_ATUAL,
         P.DTPAG, P.BAIXA, P.VATO1, P.VATO3, P.DTLAN
    FROM CADPAT P
   WHERE P.NATUR = :NATUR AND P.CHAPA = :CHAPA
    INTO :V_CODLO, :V_DESDO, :V_CODLO_ATUAL, :V_DESDO_ATUAL,
         :V_DTPAG, :V_BAIXA, :V_VATO1, :V_VATO3, :V_DTLAN;
  IF (ROW_COUNT = 0) THEN
    EXIT;

  N_CODLO_ATUAL = V_CODLO_ATUAL;
  N_DESDO_ATUAL = V_DESDO_ATUAL;
  N_DTPAG = V_DTPAG;
  N_BAIXA = V_BAIXA;
  N_VATO3 = V_VATO3;
  N_DTLAN = V_DTLAN;

  IF (POSITION('T' IN TIPOS) > 0) THEN
  BEGIN
    N_CODLO_ATUAL = V_CODLO;
    N_DESDO_ATUAL = V_DESDO;
    SELECT FIRST 1 M.CODLO, M.DESDO
      FROM MOVBEM M
     WHERE M.NATUR = :NATUR AND M.BEM = :CHAPA AND M.TIPO = 'T'
     ORDER BY M.DATA DESC NULLS LAST, M.NUMERO DESC
      INTO :N_CODLO_ATUAL, :N_DESDO_ATUAL;
  END

  IF (POSITION('B' IN TIPOS) > 0) THEN
  BEGIN
    N_DTPAG = NULL;
    N_BAIXA = NULL;
    SELECT FIRST 1 M.DATA, M.BAIXA
      FROM MOVBEM M
     WHERE M.NATUR = :NATUR AND M.BEM = :CHAPA AND M.TIPO = 'B'
     ORDER BY M.DATA DESC NULLS LAST, M.NUMERO DESC
      INTO :N_DTPAG, :N_BAIXA;
  END

  IF (POSITION('R' IN TIPOS) > 0) THEN
  BEGIN
    N_VATO3 = V_VATO1;
    N_DTLAN = NULL;
    SELECT FIRST 1 M.VALOR, M.DATA
      FROM MOVBEM M
     WHERE M.NATUR = :NATUR AND M.BEM = :CHAPA AND M.TIPO = 'R'
     ORDER BY M.DATA DESC NULLS LAST, M.NUMERO DESC
      INTO :N_VATO3, :N_DTLAN;
  END

  IF (N_CODLO_ATUAL IS DISTINCT FROM V_CODLO_ATUAL
      OR N_DESDO_ATUAL IS DISTINCT FROM V_DESDO_ATUAL
      OR N_DTPAG IS DISTINCT FROM V_DTPAG
      OR N_BAIXA IS DISTINCT FROM V_BAIXA
      OR N_VATO3 IS DISTINCT FROM V_VATO3
      OR N_DTLAN IS DISTINCT FROM V_DTLAN) THEN
    UPDATE CADPAT P
       SET P.CODLO_ATUAL = :N_CODLO_ATUAL,
           P.DESDO_ATUAL = :N_DESDO_ATUAL,
           P.DTPAG = :N_DTPAG,
           P.BAIXA = :N_BAIXA,
           P.VATO3 = :N_VATO3,
           P.DTLAN = :N_DTLAN
     WHERE P.NATUR = :NATUR AND P.CHAPA = :CHAPA;
END^

-- Every insert, change or deletion of a movement recomputes its asset. When
-- a change moves the movement to another asset, both assets are recomputed.
CREATE TRIGGER TR_MOVBEM_ATUALIZA_BEM FOR MOVBEM
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (INSERTING) THEN
    EXECUTE PROCEDURE RECALCULA_BEM (NEW.NATUR, NEW.BEM, COALESCE(NEW.TIPO, ''));
  ELSE IF (DELETING) THEN
    EXECUTE PROCEDURE RECALCULA_BEM (OLD.NATUR, OLD.BEM, COALESCE(OLD.TIPO, ''));
  ELSE IF (NEW.NATUR IS DISTINCT FROM OLD.NATUR OR NEW.BEM IS DISTINCT FROM OLD.BEM) THEN
  BEGIN
    EXECUTE PROCEDURE RECALCULA_BEM (OLD.NATUR, OLD.BEM, COALESCE(OLD.TIPO, ''));
    EXECUTE PROCEDURE RECALCULA_BEM (NEW.NATUR, NEW.BEM, COALESCE(NEW.TIPO, ''));
  END
  ELSE IF (NEW.TIPO IS DISTINCT FROM OLD.TIPO
           OR NEW.DATA IS DISTINCT FROM OLD.DATA
           OR NEW.NUMERO IS DISTINCT FROM OLD.NUMERO
           OR NEW.CODLO IS DISTINCT FROM OLD.CODLO
           OR NEW.DESDO IS DISTINCT FROM OLD.DESDO
           OR NEW.BAIXA IS DISTINCT FROM OLD.BAIXA
           OR NEW.VALOR IS DISTINCT FROM OLD.VALOR) THEN
    EXECUTE PROCEDURE RECALCULA_BEM (NEW.NATUR, NEW.BEM,
                                     COALESCE(OLD.TIPO, '') || COALESCE(NEW.TIPO, ''));
END^


-- Transfers into a unit and sub-unit ---------------------------------------
-- One row per transfer (T) into the given unit and sub-unit whose date
-- lies in the given period (both ends included, whole days). Dates arrive as
-- text dd.mm.yyyy, and a text that is not a date is rejected by the cast.
-- The _ANT columns give where the asset was before that transfer: the
-- destination of its previous transfer in the order (DATA, NUMERO), with that
-- date of that transfer, or, when there is none, its registration location
-- with the acquisition date. The unit and sub-unit parameters cannot be called
-- CODLO and DESDO, as those names are taken by output columns.

CREATE PROCEDURE MOVIMENTACAO_PATRIMONIO (
    DATA_INI      VARCHAR(10),
    DATA_FIM      VARCHAR(10),
    CODLO_DESTINO VARCHAR(6),
    DESDO_DESTINO VARCHAR(3))
RETURNS (
    NUMERO        DOUBLE PRECISION,
    DATA          TIMESTAMP,
    NATUR         VARCHAR(3),
    BEM           VARCHAR(6),
    CODLO         VARCHAR(6),
    DESDO         VARCHAR(3),
    BAIXA         INTEGER,
    VALOR         DOUBLE PRECISION,
    DOCUMENTO     VARCHAR(20),
    INCORPA       VARCHAR(120),
    TIPO          VARCHAR(120),
    COMPRADOR     VARCHAR(120),
    DESCRICAO     VARCHAR(120),
    NOUNI         VARCHAR(120),
    NOSET         VARCHAR(120),
    RESPONSA      VARCHAR(120),
    DISCR         VARCHAR(255),
    DATA_ANT      TIMESTAMP,
    CODLO_ANT     VARCHAR(6),
    NOUNI_ANT     VARCHAR(120),
    DESDO_ANT     VARCHAR(3),
    NOSET_ANT     VARCHAR(120),
    RESPONSA_ANT  VARCHAR(120))
AS
  DECLARE VARIABLE D_INI     TIMESTAMP;
  DECLARE VARIABLE D_FIM     TIMESTAMP;
  DECLARE VARIABLE REG_CODLO VARCHAR(6);
  DECLARE VARIABLE REG_DESDO VARCHAR(3);
  DECLARE VARIABLE REG_DATAE TIMESTAMP;
BEGIN
  D_INI = CAST(CAST(DATA_INI AS DATE) AS TIMESTAMP);
  D_FIM = DATEADD(1 DAY TO CAST(CAST(DATA_FIM AS DATE) AS TIMESTAMP));

  FOR SELECT M.NUMERO, M.DATA, M.NATUR, M.BEM, M.CODLO, M.DESDO, M.BAIXA,
             M.VALOR, M.DOCUMENTO, M.INCORPA, M.TIPO, M.COMPRADOR,
             B.DESCRICAO, U.NOUNI, S.NOSET, S.RESPONSA, P.DISCR,
             P.CODLO, P.DESDO, P.DATAE
        FROM MOVBEM M
        LEFT JOIN CADPAT P ON P.NATUR = M.NATUR AND P.CHAPA = M.BEM
        LEFT JOIN CADBAI B ON B.CODIGO = M.BAIXA
        LEFT JOIN CADPATD U ON U.CODLO = M.CODLO
        LEFT JOIN CADPATS S ON S.CODLO = M.CODLO AND S.DESDO = M.DESDO
       WHERE M.TIPO = 'T'
         AND M.CODLO = :CODLO_DESTINO
         AND M.DESDO = :DESDO_DESTINO
         AND M.DATA >= :D_INI
         AND M.DATA < :D_FIM
       ORDER BY M.DATA, M.NUMERO
        INTO :NUMERO, :DATA, :NATUR, :BEM, :CODLO, :DESDO, :BAIXA,
             :VALOR, :DOCUMENTO, :INCORPA, :TIPO, :COMPRADOR,
             :DESCRICAO, :NOUNI, :NOSET, :RESPONSA, :DISCR,
             :REG_CODLO, :REG_DESDO, :REG_DATAE
  DO
  BEGIN
    DATA_ANT = REG_DATAE;
    CODLO_ANT = REG_CODLO;
    DESDO_ANT = REG_DESDO;
    SELECT FIRST 1 A.DATA, A.CODLO, A.DESDO
      FROM MOVBEM A
     WHERE A.NATUR = :NATUR AND A.BEM = :BEM AND A.TIPO = 'T'
       AND (A.DATA IS NULL
            OR A.DATA < :DATA
            OR (A.DATA = :DATA AND A.NUMERO < :NUMERO))
     ORDER BY A.DATA DESC NULLS LAST, A.NUMERO DESC
      INTO :DATA_ANT, :CODLO_ANT, :DESDO_ANT;

    NOUNI_ANT = NULL;
    NOSET_ANT = NULL;
    RESPONSA_ANT = NULL;
    SELECT U.NOUNI FROM CADPATD U WHERE U.CODLO = :CODLO_ANT
      INTO :NOUNI_ANT;
    SELECT S.NOSET, S.RESPONSA FROM CADPATS S
     WHERE S.CODLO = :CODLO_ANT AND S.DESDO = :DESDO_ANT
      INTO :NOSET_ANT, :RESPONSA_ANT;

    SUSPEND;
  END
END^

SET TERM ; ^
