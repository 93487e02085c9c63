-- SPDX-License-Identifier: GPL-3.0-or-later
-- SPDX-FileCopyrightText: Patrimônio developers

-- Tables of the main database of a fiscal year (KEDO<year>.FDB).
--
-- The tables of the asset module and the tables of the suite that it reads.
-- The program runs the statements one by one and commits after each.
-- MOVBEM is created without INCORPA on purpose: the start-up upgrade adds
-- that column, exactly as it does on older databases of the suite, and
-- year_rules.sql runs after it.
--
-- Constraint names start with PK_ and FK_ so that the error translation can
-- recognise a rejected key. The database refuses to delete or change a row
-- that others depend on (an asset with movements keeps its group and plate;
-- the asset form shows the translated refusal). CADPAT.BALCO and
-- CADPAT.BALCO_TCE have no foreign key on purpose, because the charts of
-- accounts are kept by other modules and assets may carry codes of headings.


-- Registers ----------------------------------------------------------------

CREATE TABLE CADPATG (
    NATUR      VARCHAR(3) NOT NULL,
    NOGRU      VARCHAR(60),
    CONSTRAINT PK_CADPATG PRIMARY KEY (NATUR)
);

CREATE TABLE CADPATD (
    CODLO      VARCHAR(6) NOT NULL,
    NOUNI      VARCHAR(60),
    RESPONSA   VARCHAR(35),
    CONSTRAINT PK_CADPATD PRIMARY KEY (CODLO)
);

CREATE TABLE CADPATS (
    CODLO      VARCHAR(6) NOT NULL,
    DESDO      VARCHAR(3) NOT NULL,
    NOSET      VARCHAR(60),
    RESPONSA   VARCHAR(35),
    CONSTRAINT PK_CADPATS PRIMARY KEY (CODLO, DESDO),
    CONSTRAINT FK_CADPATS_CADPATD FOREIGN KEY (CODLO) REFERENCES CADPATD (CODLO)
);

CREATE TABLE CADTIP (
    CODIGO     INTEGER NOT NULL,
    DESCRICAO  VARCHAR(30),
    CONSTRAINT PK_CADTIP PRIMARY KEY (CODIGO)
);

CREATE TABLE CADSIT (
    CODIGO     INTEGER NOT NULL,
    DESCRICAO  VARCHAR(30),
    CONSTRAINT PK_CADSIT PRIMARY KEY (CODIGO)
);

CREATE TABLE CADBAI (
    CODIGO     INTEGER NOT NULL,
    DESCRICAO  VARCHAR(30),
    CONSTRAINT PK_CADBAI PRIMARY KEY (CODIGO)
);

-- Suppliers, shared with the other modules of the suite.
CREATE TABLE DESFOR (
    CODIF      INTEGER NOT NULL,
    NOME       VARCHAR(50),
    ENDER      VARCHAR(30),
    COMPL      VARCHAR(20),
    CEP        VARCHAR(9),
    CEPCI      VARCHAR(30),
    UF         VARCHAR(2),
    INSMF      VARCHAR(18),
    INEST      VARCHAR(15),
    OBSER      VARCHAR(30),
    VENCI      TIMESTAMP,
    BANCO      VARCHAR(3),
    AGENC      VARCHAR(6),
    CONTA      VARCHAR(15),
    TELEF      VARCHAR(15),
    FAX        VARCHAR(15),
    VALOR      DOUBLE PRECISION,
    EMAED      DOUBLE PRECISION,
    CONTATO    VARCHAR(30),
    CONSTRAINT PK_DESFOR PRIMARY KEY (CODIF)
);


-- Charts of accounts (kept by the accounting modules) ----------------------

CREATE TABLE CONPLA (
    BALCO      VARCHAR(6) NOT NULL,
    TITCO      VARCHAR(50),
    TIP        VARCHAR(1),
    D_C        VARCHAR(1),
    CONSTRAINT PK_CONPLA PRIMARY KEY (BALCO)
);

-- The chart of the state audit court.
CREATE TABLE CONPLA_TCE (
    BALCO      VARCHAR(18) NOT NULL,
    TITCO      VARCHAR(90),
    CONSTRAINT PK_CONPLA_TCE PRIMARY KEY (BALCO)
);


-- Assets -------------------------------------------------------------------

CREATE TABLE CADPAT (
    NATUR        VARCHAR(3) NOT NULL,
    CHAPA        VARCHAR(6) NOT NULL,
    DISCR        VARCHAR(255),
    BALCO        VARCHAR(6),
    BALCO_TCE    VARCHAR(18),
    NOTA         VARCHAR(6),
    ORIG         VARCHAR(1),
    CODLO        VARCHAR(6),
    DESDO        VARCHAR(3),
    CODLO_ATUAL  VARCHAR(6),
    DESDO_ATUAL  VARCHAR(3),
    CODIF        INTEGER,
    TIP          INTEGER,
    SITUACAO     INTEGER,
    OBS          VARCHAR(255),
    DATAE        TIMESTAMP,
    DTLAN        TIMESTAMP,
    DTPAG        TIMESTAMP,
    BAIXA        INTEGER,
    VATO1        DOUBLE PRECISION,
    VATO2        DOUBLE PRECISION,
    VATO3        DOUBLE PRECISION,
    QUAN1        INTEGER,
    REQUI        VARCHAR(8),
    NEMPG        INTEGER,
    PERGARAN     INTEGER,
    DTGARAN      TIMESTAMP,
    NATURANT     VARCHAR(3),
    CHAPAANT     VARCHAR(6),
    NATURORIG    VARCHAR(3),
    CHAPAORIG    VARCHAR(6),
    DESCRORIG    VARCHAR(255),
    PROCESSO     VARCHAR(30),
    NESCR        INTEGER,
    NREGIS       VARCHAR(30),
    ESCR         VARCHAR(50),
    PROPRI       VARCHAR(100),
    TPMED        VARCHAR(10),
    AREATOT      NUMERIC(15,3),
    AREAEDIF     NUMERIC(15,3),
    OUTGD        VARCHAR(100),
    CPFGD        VARCHAR(25),
    COJUGEGD     VARCHAR(100),
    OUTGT        VARCHAR(100),
    CPFGT        VARCHAR(25),
    CONJUGEGT    VARCHAR(100),
    CONSTRAINT PK_CADPAT PRIMARY KEY (NATUR, CHAPA),
    CONSTRAINT FK_CADPAT_CADPATG FOREIGN KEY (NATUR) REFERENCES CADPATG (NATUR),
    -- unit and sub-unit of origin
    CONSTRAINT FK_CADPAT_CADPATS FOREIGN KEY (CODLO, DESDO)
        REFERENCES CADPATS (CODLO, DESDO),
    -- current unit and sub-unit, its index also serves searches by location
    CONSTRAINT FK_CADPAT_CADPATS_ATUAL FOREIGN KEY (CODLO_ATUAL, DESDO_ATUAL)
        REFERENCES CADPATS (CODLO, DESDO) USING INDEX IX_CADPAT_LOCAL_ATUAL,
    CONSTRAINT FK_CADPAT_DESFOR FOREIGN KEY (CODIF) REFERENCES DESFOR (CODIF),
    CONSTRAINT FK_CADPAT_CADTIP FOREIGN KEY (TIP) REFERENCES CADTIP (CODIGO),
    CONSTRAINT FK_CADPAT_CADSIT FOREIGN KEY (SITUACAO) REFERENCES CADSIT (CODIGO),
    CONSTRAINT FK_CADPAT_CADBAI FOREIGN KEY (BAIXA) REFERENCES CADBAI (CODIGO)
);

-- Plate searches, and MAX(CHAPA) for the next plate (a descending index
-- answers MAX at once and serves equality and prefix searches as well).
CREATE DESCENDING INDEX IX_CADPAT_CHAPA ON CADPAT (CHAPA);
CREATE INDEX IX_CADPAT_BALCO ON CADPAT (BALCO);

-- Movements: transfers (T), write-offs (B) and revaluations (R).
-- INCORPA is added afterwards by the start-up upgrade.
CREATE TABLE MOVBEM (
    NUMERO     DOUBLE PRECISION NOT NULL,
    NATUR      VARCHAR(3),
    BEM        VARCHAR(6),
    DATA       TIMESTAMP,
    TIPO       VARCHAR(1),
    DOCUMENTO  VARCHAR(20),
    BAIXA      INTEGER,
    CODLO      VARCHAR(6),
    DESDO      VARCHAR(3),
    VALOR      DOUBLE PRECISION,
    COMPRADOR  VARCHAR(120),
    CONSTRAINT PK_MOVBEM PRIMARY KEY (NUMERO),
    -- an asset with movements keeps its group and plate: the key refuses the change
    CONSTRAINT FK_MOVBEM_CADPAT FOREIGN KEY (NATUR, BEM) REFERENCES CADPAT (NATUR, CHAPA),
    CONSTRAINT FK_MOVBEM_CADPATS FOREIGN KEY (CODLO, DESDO) REFERENCES CADPATS (CODLO, DESDO),
    CONSTRAINT FK_MOVBEM_CADBAI FOREIGN KEY (BAIXA) REFERENCES CADBAI (CODIGO)
);

-- The movements of an asset in date order (current state, history,
-- transfer terms).
CREATE INDEX IX_MOVBEM_BEM_DATA ON MOVBEM (NATUR, BEM, DATA);
-- MAX(NUMERO) gives the next movement number.
CREATE DESCENDING INDEX IX_MOVBEM_NUMERO ON MOVBEM (NUMERO);

-- History of changes of group, plate or description.
CREATE TABLE HISPATCHAPA (
    ID         DOUBLE PRECISION NOT NULL,
    NATURATU   VARCHAR(3),
    CHAPAATU   VARCHAR(6),
    DESCRATU   VARCHAR(255),
    NATURANT   VARCHAR(3),
    CHAPAANT   VARCHAR(6),
    DESCRANT   VARCHAR(255),
    NATURORIG  VARCHAR(3),
    CHAPAORIG  VARCHAR(6),
    DESCRORIG  VARCHAR(255),
    USUARIO    VARCHAR(20),
    DATA       TIMESTAMP,
    CONSTRAINT PK_HISPATCHAPA PRIMARY KEY (ID)
);

CREATE SEQUENCE GEN_HISPATCHAPA;


-- Entity settings, logo and vehicles (kept by other modules) --------------

-- One row: the entity (city hall) and the maintenance lock.
CREATE TABLE CADCLI (
    CLNT1      VARCHAR(60),
    CLNT2      VARCHAR(60),
    CLNT3      VARCHAR(60),
    CGC        VARCHAR(18),
    ENDERE     VARCHAR(60),
    CID        VARCHAR(40),
    EST        VARCHAR(2),
    MEXER      INTEGER,
    BLOQBANCO  CHAR(1) DEFAULT 'N',
    BLOQNOME   VARCHAR(20),
    BLOQMSG    VARCHAR(255)
);

-- One row: the logo of the entity and whether reports print it.
CREATE TABLE LOGO (
    LOGO       BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
    MOSTRA     CHAR(1)
);

CREATE TABLE VEICULO (
    NATUR      VARCHAR(3) NOT NULL,
    CHAPA      VARCHAR(6) NOT NULL,
    ANO        VARCHAR(4),
    COR        VARCHAR(20),
    PLACA      VARCHAR(7),
    CHASSI     VARCHAR(25),
    CONSTRAINT PK_VEICULO PRIMARY KEY (NATUR, CHAPA)
);


-- Purchasing (kept by the purchase module) --------------------------------

CREATE TABLE DESTINO (
    COD        VARCHAR(9) NOT NULL,
    DESTI      VARCHAR(50),
    CONSTRAINT PK_DESTINO PRIMARY KEY (COD)
);

CREATE TABLE CADEST (
    CADPRO     VARCHAR(11) NOT NULL,
    DISC1      VARCHAR(1024),
    BALCO      VARCHAR(6),
    CONSTRAINT PK_CADEST PRIMARY KEY (CADPRO)
);

CREATE TABLE REQUI (
    REQUI      VARCHAR(8) NOT NULL,
    DATAE      TIMESTAMP,
    DESTINO    VARCHAR(9),
    CODIF      INTEGER,
    DOCUM      VARCHAR(12),
    CONSTRAINT PK_REQUI PRIMARY KEY (REQUI)
);

CREATE TABLE ICADREQ (
    REQUI      VARCHAR(8) NOT NULL,
    ITEM       INTEGER NOT NULL,
    CADPRO     VARCHAR(11),
    QUAN1      DOUBLE PRECISION,
    VATO1      DOUBLE PRECISION,
    IMPORTOU   VARCHAR(1),
    CONSTRAINT PK_ICADREQ PRIMARY KEY (REQUI, ITEM),
    CONSTRAINT FK_ICADREQ_REQUI FOREIGN KEY (REQUI) REFERENCES REQUI (REQUI)
);


-- Lock rows of the module: a writer that gives or checks a plate first takes
-- the row 'CHAPA' with SELECT ... WITH LOCK in its own transaction, so two
-- workstations never read the same next plate.
CREATE TABLE PATR_TRAVA (
    NOME       VARCHAR(31) NOT NULL,
    CONSTRAINT PK_PATR_TRAVA PRIMARY KEY (NOME)
);

INSERT INTO PATR_TRAVA (NOME) VALUES ('CHAPA');
INSERT INTO PATR_TRAVA (NOME) VALUES ('DEPRECIACAO');


-- Depreciation (the module's own) -------------------------------------------
-- Useful life and residual value per asset account of the chart, as the
-- municipality's decree sets them; NAODEPRECIA = 'S' for accounts that are
-- never depreciated (land, heritage, works of art).
CREATE TABLE PATR_VIDAUTIL (
    BALCO       VARCHAR(6) NOT NULL,
    MESES       INTEGER,
    RESIDUAL    NUMERIC(5,2) DEFAULT 0 NOT NULL,
    NAODEPRECIA CHAR(1) DEFAULT 'N' NOT NULL,
    CONSTRAINT PK_PATR_VIDAUTIL PRIMARY KEY (BALCO),
    CONSTRAINT CK_PATR_VIDAUTIL CHECK (NAODEPRECIA IN ('S', 'N') AND (NAODEPRECIA = 'S' OR MESES > 0)
        AND RESIDUAL BETWEEN 0 AND 100)
);

-- The exceptions a valuation report sets for one asset; a null column takes
-- the account's value.
CREATE TABLE PATR_VIDAUTIL_BEM (
    NATUR       VARCHAR(3) NOT NULL,
    CHAPA       VARCHAR(6) NOT NULL,
    MESES       INTEGER,
    RESIDUAL    NUMERIC(5,2),
    NAODEPRECIA CHAR(1) DEFAULT 'N' NOT NULL,
    CONSTRAINT PK_PATR_VIDAUTIL_BEM PRIMARY KEY (NATUR, CHAPA),
    CONSTRAINT CK_PATR_VIDAUTIL_BEM CHECK (NAODEPRECIA IN ('S', 'N') AND (MESES IS NULL OR MESES > 0)
        AND (RESIDUAL IS NULL OR RESIDUAL BETWEEN 0 AND 100))
);

-- One row per asset and month of a depreciation run (COMPETENCIA is the
-- first day of the month): the depreciable amount of the asset's current
-- base, the month's amount, the accumulated depreciation since that base
-- and the book value after the month.
CREATE TABLE PATR_DEPRECIACAO (
    NATUR       VARCHAR(3) NOT NULL,
    CHAPA       VARCHAR(6) NOT NULL,
    COMPETENCIA DATE NOT NULL,
    BASE        NUMERIC(18,2) NOT NULL,
    VALOR       NUMERIC(18,2) NOT NULL,
    ACUMULADA   NUMERIC(18,2) NOT NULL,
    LIQUIDO     NUMERIC(18,2) NOT NULL,
    CONSTRAINT PK_PATR_DEPRECIACAO PRIMARY KEY (NATUR, CHAPA, COMPETENCIA)
);

CREATE INDEX IX_PATR_DEPRECIACAO_COMP ON PATR_DEPRECIACAO (COMPETENCIA);

-- One row per month run: its key makes a second run of the month wait for
-- the first and then fail instead of writing the month twice.
CREATE TABLE PATR_DEPRECIACAO_EXEC (
    COMPETENCIA DATE NOT NULL,
    USUARIO     VARCHAR(20),
    DATA        TIMESTAMP,
    BENS        INTEGER,
    TOTAL       NUMERIC(18,2),
    CONSTRAINT PK_PATR_DEPRECIACAO_EXEC PRIMARY KEY (COMPETENCIA)
);


-- Rejection by the maintenance lock. The error translation recognises this
-- text and then shows who set the lock and why.
CREATE EXCEPTION E_BANCO_BLOQUEADO 'Operação não permitida, banco de dados bloqueado!';
