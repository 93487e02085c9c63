-- SPDX-License-Identifier: GPL-3.0-or-later
-- SPDX-FileCopyrightText: Patrimônio developers

-- Generates {{COUNT}} demo assets, and movements for about one asset in five.
--
-- Tokens replaced by the program before running: {{COUNT}} the number of
-- assets, {{YEAR}} the fiscal year, {{PREV}} the year before.
-- Runs after year_rules.sql (the movement triggers keep the current location,
-- write-off and value of each asset in step) and after demo_seed.sql: groups,
-- units and sub-units, types, situations, suppliers and write-off reasons
-- are read from their tables, so every code used exists.
--
-- Plates are numbered per group, after the highest numeric plate already in
-- the group. Acquisition dates spread over {{PREV}} and {{YEAR}}. Movements
-- fall after the acquisition date within {{YEAR}}, in date order, numbered
-- from the highest movement number plus one. The choices are a fixed
-- function of the sequence number of the asset, so the same database gives
-- the same data on every run. Nothing is generated while there is no group
-- or no sub-unit.
--
-- Descriptions combine per-group word lists (noun, qualifier, detail) with a
-- serial, so that searches by word find varied subsets.

SET TERM ^ ;

EXECUTE BLOCK
AS
  DECLARE TOTAL      INTEGER = {{COUNT}};
  DECLARE D_INI      DATE;
  DECLARE D_ANO      DATE;
  DECLARE D_FIM      DATE;
  DECLARE DIAS       INTEGER;
  DECLARE BASE       BIGINT;
  DECLARE K          BIGINT;
  DECLARE I          INTEGER = 0;
  DECLARE J          INTEGER;
  DECLARE R          INTEGER;
  DECLARE ACC        INTEGER;
  DECLARE S          VARCHAR(60);
  DECLARE C          INTEGER;

  -- word lists, fixed-width entries: 12 group profiles
  DECLARE NOUNS      VARCHAR(1500);   -- 6 x 20 per profile
  DECLARE QUALS      VARCHAR(1800);   -- 6 x 24 per profile
  DECLARE DETS       VARCHAR(1200);   -- 4 x 24 per profile

  -- registers read from the database, fixed-width entries
  DECLARE GRUPOS     VARCHAR(1500) = '';   -- NATUR, 3 each
  DECLARE CONT       VARCHAR(3500) = '';   -- last plate per group, 7 each
  DECLARE NG         INTEGER = 0;
  DECLARE LOCS       VARCHAR(4500) = '';   -- CODLO(6) DESDO(3)
  DECLARE NL         INTEGER = 0;
  DECLARE PREF       VARCHAR(120) = '';    -- per profile: first and count (5+5)
  DECLARE SITS       VARCHAR(1000) = '';   -- 10 each
  DECLARE NS         INTEGER = 0;
  DECLARE FORS       VARCHAR(2000) = '';   -- 10 each
  DECLARE NF         INTEGER = 0;
  DECLARE FORSET     VARCHAR(2400) = '|';
  DECLARE BAIS       VARCHAR(1000) = '';   -- 10 each
  DECLARE NB         INTEGER = 0;
  DECLARE TIPSET     VARCHAR(1200) = '|';
  DECLARE TIP1       INTEGER;
  DECLARE ENTIDADE   VARCHAR(60);

  -- the asset being generated
  DECLARE GI         INTEGER;
  DECLARE P          INTEGER;
  DECLARE NI         INTEGER;
  DECLARE DI         INTEGER;
  DECLARE LI         INTEGER;
  DECLARE N          INTEGER;
  DECLARE V_NATUR    VARCHAR(3);
  DECLARE V_CHAPA    VARCHAR(6);
  DECLARE V_DISCR    VARCHAR(255);
  DECLARE V_BALCO    VARCHAR(6);
  DECLARE V_TCE      VARCHAR(18);
  DECLARE V_NOTA     VARCHAR(6);
  DECLARE V_ORIG     VARCHAR(1);
  DECLARE V_CODLO    VARCHAR(6);
  DECLARE V_DESDO    VARCHAR(3);
  DECLARE V_CODIF    INTEGER;
  DECLARE V_TIP      INTEGER;
  DECLARE V_SIT      INTEGER;
  DECLARE V_OBS      VARCHAR(255);
  DECLARE V_DATAE    DATE;
  DECLARE V_VATO1    DOUBLE PRECISION;
  DECLARE V_NEMPG    INTEGER;
  DECLARE V_GARAN    INTEGER;
  DECLARE V_DTGARAN  DATE;
  DECLARE V_PROCESSO VARCHAR(30);
  DECLARE VMIN       INTEGER;
  DECLARE VMAX       INTEGER;
  DECLARE V_NESCR    INTEGER;
  DECLARE V_NREGIS   VARCHAR(30);
  DECLARE V_ESCR     VARCHAR(50);
  DECLARE V_PROPRI   VARCHAR(100);
  DECLARE V_TPMED    VARCHAR(10);
  DECLARE V_AREATOT  NUMERIC(15,3);
  DECLARE V_AREAEDIF NUMERIC(15,3);

  -- its movements
  DECLARE NUMERO     DOUBLE PRECISION;
  DECLARE NMOV       INTEGER;
  DECLARE D_MOV      DATE;
  DECLARE D_ULT      DATE;
  DECLARE SPAN       INTEGER;
  DECLARE CUR_LI     INTEGER;
  DECLARE NEW_LI     INTEGER;
  DECLARE VAL        DOUBLE PRECISION;
  DECLARE M_BAIXA    INTEGER;
  DECLARE M_INCORPA  VARCHAR(1);
  DECLARE M_COMPRA   VARCHAR(120);
  DECLARE M_VALOR    DOUBLE PRECISION;

  -- A well-mixed integer hash: choice number k for an asset is RND of a key
  -- built from its sequence number and k, reduced to 0 .. N-1.
  DECLARE FUNCTION RND (KEY BIGINT, N INTEGER) RETURNS INTEGER
  AS
    DECLARE X BIGINT;
  BEGIN
    X = MOD(KEY, 4294967296);
    X = MOD(BIN_XOR(BIN_SHR(X, 16), X) * 73244475, 4294967296);
    X = MOD(BIN_XOR(BIN_SHR(X, 16), X) * 73244475, 4294967296);
    X = BIN_XOR(BIN_SHR(X, 16), X);
    RETURN MOD(X, N);
  END
BEGIN
  D_INI = CAST('01.01.{{PREV}}' AS DATE);
  D_ANO = CAST('01.01.{{YEAR}}' AS DATE);
  D_FIM = CAST('31.12.{{YEAR}}' AS DATE);
  DIAS = D_FIM - D_INI + 1;

  -- Profiles, in the order of the seeded groups 001 .. 012.
  NOUNS =
    -- 001 furniture
    RPAD('CADEIRA', 20) || RPAD('MESA', 20) || RPAD('ARMARIO', 20) ||
    RPAD('ESTANTE', 20) || RPAD('ARQUIVO', 20) || RPAD('BALCAO', 20) ||
    -- 002 computing
    RPAD('COMPUTADOR', 20) || RPAD('MONITOR', 20) || RPAD('IMPRESSORA', 20) ||
    RPAD('NOTEBOOK', 20) || RPAD('SCANNER', 20) || RPAD('NOBREAK', 20) ||
    -- 003 vehicles
    RPAD('VEICULO', 20) || RPAD('CAMINHAO', 20) || RPAD('MOTOCICLETA', 20) ||
    RPAD('ONIBUS', 20) || RPAD('AMBULANCIA', 20) || RPAD('CAMIONETE', 20) ||
    -- 004 real estate (the first noun is land)
    RPAD('TERRENO', 20) || RPAD('PREDIO', 20) || RPAD('GALPAO', 20) ||
    RPAD('CASA', 20) || RPAD('SALA COMERCIAL', 20) || RPAD('BARRACAO', 20) ||
    -- 005 machines and tools
    RPAD('ROCADEIRA', 20) || RPAD('BETONEIRA', 20) || RPAD('COMPRESSOR DE AR', 20) ||
    RPAD('GERADOR', 20) || RPAD('FURADEIRA', 20) || RPAD('MOTOSSERRA', 20) ||
    -- 006 communication
    RPAD('TELEFONE', 20) || RPAD('RADIO TRANSCEPTOR', 20) || RPAD('CENTRAL TELEFONICA', 20) ||
    RPAD('APARELHO DE FAX', 20) || RPAD('ANTENA', 20) || RPAD('INTERFONE', 20) ||
    -- 007 medical
    RPAD('MACA', 20) || RPAD('AUTOCLAVE', 20) || RPAD('CADEIRA ODONTOLOGICA', 20) ||
    RPAD('NEBULIZADOR', 20) || RPAD('BALANCA', 20) || RPAD('DESFIBRILADOR', 20) ||
    -- 008 household appliances
    RPAD('GELADEIRA', 20) || RPAD('FOGAO', 20) || RPAD('BEBEDOURO', 20) ||
    RPAD('FORNO MICROONDAS', 20) || RPAD('VENTILADOR', 20) || RPAD('AR CONDICIONADO', 20) ||
    -- 009 road machines
    RPAD('MOTONIVELADORA', 20) || RPAD('RETROESCAVADEIRA', 20) || RPAD('PA CARREGADEIRA', 20) ||
    RPAD('ROLO COMPACTADOR', 20) || RPAD('TRATOR AGRICOLA', 20) || RPAD('ESCAVADEIRA', 20) ||
    -- 010 education and sport
    RPAD('QUADRO BRANCO', 20) || RPAD('CARTEIRA ESCOLAR', 20) || RPAD('PROJETOR', 20) ||
    RPAD('MESA DE TENIS', 20) || RPAD('TRAVE DE FUTSAL', 20) || RPAD('ESTEIRA ERGOMETRICA', 20) ||
    -- 011 musical instruments
    RPAD('VIOLAO', 20) || RPAD('TECLADO', 20) || RPAD('BATERIA', 20) ||
    RPAD('TROMPETE', 20) || RPAD('SAXOFONE', 20) || RPAD('TUBA', 20) ||
    -- 012 audio and video
    RPAD('TELEVISOR', 20) || RPAD('CAIXA DE SOM', 20) || RPAD('MICROFONE', 20) ||
    RPAD('CAMERA FILMADORA', 20) || RPAD('MESA DE SOM', 20) || RPAD('PROJETOR MULTIMIDIA', 20);

  QUALS =
    RPAD('GIRATORIA', 24) || RPAD('DE ESCRITORIO', 24) || RPAD('EM ACO', 24) ||
    RPAD('EM MADEIRA', 24) || RPAD('COM GAVETEIRO', 24) || RPAD('PARA REUNIAO', 24) ||
    RPAD('DESKTOP', 24) || RPAD('LED 24 POLEGADAS', 24) || RPAD('LASER MONOCROMATICA', 24) ||
    RPAD('MULTIFUNCIONAL', 24) || RPAD('CORPORATIVO', 24) || RPAD('DE MESA', 24) ||
    RPAD('FLEX 1.0 4 PORTAS', 24) || RPAD('DIESEL', 24) || RPAD('150 CILINDRADAS', 24) ||
    RPAD('ESCOLAR 44 LUGARES', 24) || RPAD('TIPO FURGAO', 24) || RPAD('CABINE DUPLA 4X4', 24) ||
    RPAD('URBANO', 24) || RPAD('INSTITUCIONAL', 24) || RPAD('EM ALVENARIA', 24) ||
    RPAD('DE USO ESPECIAL', 24) || RPAD('EM ESTRUTURA METALICA', 24) || RPAD('DE ESQUINA', 24) ||
    RPAD('A GASOLINA', 24) || RPAD('ELETRICA', 24) || RPAD('400 LITROS', 24) ||
    RPAD('INDUSTRIAL', 24) || RPAD('DE IMPACTO', 24) || RPAD('PROFISSIONAL', 24) ||
    RPAD('SEM FIO', 24) || RPAD('VHF PORTATIL', 24) || RPAD('DIGITAL', 24) ||
    RPAD('IP', 24) || RPAD('DE MESA', 24) || RPAD('COM IDENTIFICADOR', 24) ||
    RPAD('HOSPITALAR', 24) || RPAD('HORIZONTAL 21 LITROS', 24) || RPAD('COMPLETA', 24) ||
    RPAD('ULTRASSONICO', 24) || RPAD('ANTROPOMETRICA', 24) || RPAD('EXTERNO AUTOMATICO', 24) ||
    RPAD('FROST FREE 400 LITROS', 24) || RPAD('INDUSTRIAL 6 BOCAS', 24) || RPAD('DE COLUNA', 24) ||
    RPAD('30 LITROS', 24) || RPAD('DE PAREDE', 24) || RPAD('SPLIT 12000 BTUS', 24) ||
    RPAD('140 CV', 24) || RPAD('TRACAO 4X4', 24) || RPAD('SOBRE PNEUS', 24) ||
    RPAD('VIBRATORIO', 24) || RPAD('75 CV', 24) || RPAD('HIDRAULICA', 24) ||
    RPAD('MAGNETICO', 24) || RPAD('CONJUNTO ALUNO', 24) || RPAD('MULTIMIDIA', 24) ||
    RPAD('OFICIAL', 24) || RPAD('EM ALUMINIO', 24) || RPAD('PROFISSIONAL', 24) ||
    RPAD('ACUSTICO', 24) || RPAD('ELETRONICO 61 TECLAS', 24) || RPAD('COMPLETA', 24) ||
    RPAD('EM SI BEMOL', 24) || RPAD('ALTO', 24) || RPAD('SINFONICA', 24) ||
    RPAD('SMART 50 POLEGADAS', 24) || RPAD('AMPLIFICADA', 24) || RPAD('SEM FIO', 24) ||
    RPAD('FULL HD', 24) || RPAD('12 CANAIS', 24) || RPAD('3500 LUMENS', 24);

  DETS =
    RPAD('COR CINZA', 24) || RPAD('COR PRETA', 24) || RPAD('COR AZUL', 24) || RPAD('COR MARFIM', 24) ||
    RPAD('MARCA ORBITEC', 24) || RPAD('MARCA DATAVIX', 24) || RPAD('MARCA NEXORA', 24) || RPAD('MARCA INFOLUME', 24) ||
    RPAD('COR BRANCA', 24) || RPAD('COR PRATA', 24) || RPAD('COR AMARELA', 24) || RPAD('COR VERMELHA', 24) ||
    RPAD('NO CENTRO', 24) || RPAD('NO JARDIM PRIMAVERA', 24) || RPAD('NA VILA ESPERANCA', 24) || RPAD('NO DISTRITO INDUSTRIAL', 24) ||
    RPAD('MARCA FORTMAQ', 24) || RPAD('MARCA TORQUEX', 24) || RPAD('MARCA MAQSUL', 24) || RPAD('MARCA PROFERRO', 24) ||
    RPAD('MARCA FONOLINK', 24) || RPAD('MARCA VOXTEL', 24) || RPAD('MARCA SINALTEC', 24) || RPAD('MARCA ONDAVIVA', 24) ||
    RPAD('MARCA VITALMED', 24) || RPAD('MARCA CLINIX', 24) || RPAD('MARCA SAUDEPLUS', 24) || RPAD('MARCA BIOSUL', 24) ||
    RPAD('COR BRANCA', 24) || RPAD('INOX', 24) || RPAD('COR PRATA', 24) || RPAD('COR PRETA', 24) ||
    RPAD('MARCA TERRAFORT', 24) || RPAD('MARCA GRANDMAQ', 24) || RPAD('MARCA ROTAPESADA', 24) || RPAD('MARCA CAMPOVERDE', 24) ||
    RPAD('MARCA SABERMAIS', 24) || RPAD('MARCA ATLETIX', 24) || RPAD('MARCA LOUSANOVA', 24) || RPAD('MARCA PEDAGO', 24) ||
    RPAD('MARCA SONATTA', 24) || RPAD('MARCA HARMONIS', 24) || RPAD('MARCA MELODIX', 24) || RPAD('MARCA ACORDE', 24) ||
    RPAD('MARCA VISIONTEC', 24) || RPAD('MARCA AUDIOMAX', 24) || RPAD('MARCA SONORIX', 24) || RPAD('MARCA IMAGIO', 24);

  -- Registers. Sizes are capped so that the lists fit their variables.
  FOR SELECT FIRST 500 NATUR FROM CADPATG ORDER BY NATUR INTO :S DO
  BEGIN
    GRUPOS = GRUPOS || RPAD(S, 3);
    N = NULL;
    SELECT MAX(CAST(CHAPA AS INTEGER)) FROM CADPAT
     WHERE NATUR = :S AND CHAPA SIMILAR TO '[0-9]{6}'
      INTO :N;
    CONT = CONT || LPAD(COALESCE(N, 0), 7, '0');
    NG = NG + 1;
  END
  IF (NG = 0) THEN
    EXIT;

  FOR SELECT FIRST 500 CODLO, DESDO FROM CADPATS ORDER BY CODLO, DESDO INTO :V_CODLO, :V_DESDO DO
  BEGIN
    LOCS = LOCS || RPAD(V_CODLO, 6) || RPAD(V_DESDO, 3);
    NL = NL + 1;
  END
  IF (NL = 0) THEN
    EXIT;

  -- Units that a profile prefers: vehicles and machines at public works,
  -- medical equipment at health, school material at education, music at
  -- culture. Stored as the position of the first sub-unit in LOCS and the
  -- number of sub-units.
  P = 0;
  WHILE (P < 12) DO
  BEGIN
    S = DECODE(P, 2, '060000', 4, '060000', 6, '050000', 8, '060000',
                  9, '040000', 10, '080000', '');
    C = 0;
    N = 0;
    IF (S <> '') THEN
    BEGIN
      SELECT COUNT(*) FROM (SELECT FIRST 500 CODLO FROM CADPATS ORDER BY CODLO, DESDO) X
       WHERE X.CODLO < :S INTO :N;
      SELECT COUNT(*) FROM (SELECT FIRST 500 CODLO FROM CADPATS ORDER BY CODLO, DESDO) X
       WHERE X.CODLO = :S INTO :C;
    END
    PREF = PREF || LPAD(N, 5, '0') || LPAD(C, 5, '0');
    P = P + 1;
  END

  FOR SELECT FIRST 100 CODIGO FROM CADSIT ORDER BY CODIGO INTO :N DO
  BEGIN
    SITS = SITS || LPAD(N, 10, '0');
    NS = NS + 1;
  END

  FOR SELECT FIRST 200 CODIF FROM DESFOR ORDER BY CODIF INTO :N DO
  BEGIN
    FORS = FORS || LPAD(N, 10, '0');
    FORSET = FORSET || N || '|';
    NF = NF + 1;
  END

  FOR SELECT FIRST 100 CODIGO FROM CADBAI ORDER BY CODIGO INTO :N DO
  BEGIN
    BAIS = BAIS || LPAD(N, 10, '0');
    NB = NB + 1;
  END

  FOR SELECT FIRST 100 CODIGO FROM CADTIP ORDER BY CODIGO INTO :N DO
  BEGIN
    TIPSET = TIPSET || N || '|';
    IF (TIP1 IS NULL) THEN
      TIP1 = N;
  END

  SELECT FIRST 1 CLNT1 FROM CADCLI INTO :ENTIDADE;
  SELECT COUNT(*) FROM CADPAT INTO :BASE;
  SELECT COALESCE(MAX(NUMERO), 0) FROM MOVBEM INTO :NUMERO;

  WHILE (I < TOTAL) DO
  BEGIN
    I = I + 1;
    K = (BASE + I) * 64;

    -- Group: weighted like a real register (furniture and computers abound,
    -- real estate and road machines are few) when the 12 seeded groups are
    -- there, otherwise evenly.
    IF (NG = 12) THEN
    BEGIN
      R = RND(K + 1, 100);
      GI = 0;
      ACC = 24;
      WHILE (R >= ACC AND GI < 11) DO
      BEGIN
        GI = GI + 1;
        ACC = ACC + DECODE(GI, 1, 18, 2, 4, 3, 2, 4, 8, 5, 6, 6, 8,
                               7, 10, 8, 2, 9, 10, 10, 3, 5);
      END
    END
    ELSE
      GI = RND(K + 1, NG);
    P = MOD(GI, 12);

    V_NATUR = TRIM(SUBSTRING(GRUPOS FROM GI * 3 + 1 FOR 3));
    N = CAST(SUBSTRING(CONT FROM GI * 7 + 1 FOR 7) AS INTEGER) + 1;
    CONT = OVERLAY(CONT PLACING LPAD(N, 7, '0') FROM GI * 7 + 1 FOR 7);
    V_CHAPA = LPAD(N, 6, '0');

    -- Description
    NI = RND(K + 2, 6);
    DI = RND(K + 4, 4);
    V_DISCR = TRIM(SUBSTRING(NOUNS FROM (P * 6 + NI) * 20 + 1 FOR 20)) || ' ' ||
              TRIM(SUBSTRING(QUALS FROM (P * 6 + RND(K + 3, 6)) * 24 + 1 FOR 24)) || ' ' ||
              TRIM(SUBSTRING(DETS FROM (P * 4 + DI) * 24 + 1 FOR 24));
    IF (P = 3) THEN
      V_DISCR = V_DISCR || ' - MATRICULA ' || LPAD(RND(K + 5, 100000), 5, '0');
    ELSE
      V_DISCR = V_DISCR || ' - SERIE ' || ASCII_CHAR(65 + RND(K + 5, 26)) ||
                ASCII_CHAR(65 + RND(K + 6, 26)) || LPAD(RND(K + 7, 1000000), 6, '0');

    -- Accounts
    V_BALCO = DECODE(P, 0, '331101', 1, '331102', 2, '331103', 3, '334201',
                        4, '331104', 5, '331105', 6, '331106', 7, '331107',
                        8, '331108', 9, '331109', 10, '331110', '331111');
    V_TCE = DECODE(P, 0, '142110300', 1, '142110200', 2, '142110500', 3, '142210100',
                      9, '142110400', 10, '142110400', 11, '142110400',
                      7, '142110900', '142110100');
    IF (P = 3 AND NI = 0) THEN
    BEGIN
      V_BALCO = '334202';
      V_TCE = '142210300';
    END
    ELSE IF (P = 3 AND NI IN (1, 2)) THEN
      V_BALCO = '334203';

    -- Location: the preferred unit of the profile seven times in ten
    C = CAST(SUBSTRING(PREF FROM P * 10 + 6 FOR 5) AS INTEGER);
    IF (C > 0 AND RND(K + 8, 10) < 7) THEN
      LI = CAST(SUBSTRING(PREF FROM P * 10 + 1 FOR 5) AS INTEGER) + RND(K + 9, C);
    ELSE
      LI = RND(K + 9, NL);
    V_CODLO = TRIM(SUBSTRING(LOCS FROM LI * 9 + 1 FOR 6));
    V_DESDO = TRIM(SUBSTRING(LOCS FROM LI * 9 + 7 FOR 3));

    -- Type, situation (mostly one of the first three, the good ones)
    V_TIP = DECODE(P, 2, 3, 3, 2, 8, 4, 1);
    IF (POSITION('|' || V_TIP || '|' IN TIPSET) = 0) THEN
      V_TIP = TIP1;
    V_SIT = NULL;
    IF (NS > 0) THEN
    BEGIN
      R = RND(K + 10, 100);
      IF (NS > 3 AND R < 75) THEN
        R = MOD(R, 3);
      ELSE
        R = RND(K + 39, NS);
      V_SIT = CAST(SUBSTRING(SITS FROM R * 10 + 1 FOR 10) AS INTEGER);
    END

    -- Origin and supplier: donations have none, purchases mostly come from
    -- the supplier of the trade of the group.
    V_CODIF = NULL;
    IF (RND(K + 11, 100) < 8) THEN
      V_ORIG = 'D';
    ELSE
    BEGIN
      V_ORIG = 'C';
      IF (NF > 0) THEN
      BEGIN
        V_CODIF = DECODE(P, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8,
                            8, 3, 9, 9, 10, 9, 6);
        IF (RND(K + 12, 10) >= 7 OR POSITION('|' || V_CODIF || '|' IN FORSET) = 0) THEN
          V_CODIF = CAST(SUBSTRING(FORS FROM RND(K + 13, NF) * 10 + 1 FOR 10) AS INTEGER);
      END
    END

    -- Date and value
    V_DATAE = D_INI + RND(K + 14, DIAS);
    VMIN = DECODE(P, 0, 150, 1, 600, 2, 45000, 3, 80000, 4, 300, 5, 120,
                     6, 400, 7, 300, 8, 180000, 9, 150, 10, 300, 200);
    VMAX = DECODE(P, 0, 3500, 1, 9000, 2, 380000, 3, 2500000, 4, 25000, 5, 12000,
                     6, 60000, 7, 6000, 8, 950000, 9, 8000, 10, 15000, 12000);
    V_VATO1 = VMIN + RND(K + 15, (VMAX - VMIN) * 100) / 100.00;

    -- Purchase documents and warranty
    V_NOTA = NULL;
    V_NEMPG = NULL;
    V_PROCESSO = NULL;
    IF (V_ORIG = 'C') THEN
    BEGIN
      V_NEMPG = 1 + RND(K + 16, 4000);
      V_PROCESSO = LPAD(1 + RND(K + 17, 900), 4, '0') || '/' || EXTRACT(YEAR FROM V_DATAE);
      IF (P <> 3) THEN
        V_NOTA = LPAD(1 + RND(K + 18, 999999), 6, '0');
    END
    V_GARAN = DECODE(P, 1, 12, 2, 12, 4, 6, 5, 12, 6, 24, 7, 12, 8, 12, 11, 12, NULL);
    V_DTGARAN = NULL;
    IF (V_GARAN IS NOT NULL) THEN
      V_DTGARAN = DATEADD(V_GARAN MONTH TO V_DATAE);
    V_OBS = NULL;
    IF (RND(K + 19, 20) = 0) THEN
      V_OBS = 'ADQUIRIDO COM RECURSOS DE CONVÊNIO ESTADUAL';

    -- Real estate: deed and areas
    V_NESCR = NULL; V_NREGIS = NULL; V_ESCR = NULL; V_PROPRI = NULL;
    V_TPMED = NULL; V_AREATOT = NULL; V_AREAEDIF = NULL;
    IF (P = 3) THEN
    BEGIN
      V_TPMED = 'M2';
      V_AREATOT = 250 + RND(K + 40, 2000000) / 100.00;
      V_AREAEDIF = 0;
      IF (NI <> 0) THEN
        V_AREAEDIF = V_AREATOT * (20 + RND(K + 41, 60)) / 100;
      V_NESCR = 1000 + RND(K + 42, 9000);
      V_NREGIS = LPAD(1 + RND(K + 43, 99999), 5, '0');
      V_ESCR = IIF(V_ORIG = 'D', 'DOAÇÃO', 'COMPRA E VENDA');
      V_PROPRI = ENTIDADE;
    END

    INSERT INTO CADPAT (NATUR, CHAPA, DISCR, BALCO, BALCO_TCE, NOTA, ORIG,
                        CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, CODIF, TIP, SITUACAO,
                        OBS, DATAE, VATO1, VATO3, QUAN1, NEMPG, PERGARAN, DTGARAN,
                        NATURORIG, CHAPAORIG, DESCRORIG, PROCESSO,
                        NESCR, NREGIS, ESCR, PROPRI, TPMED, AREATOT, AREAEDIF)
    VALUES (:V_NATUR, :V_CHAPA, :V_DISCR, :V_BALCO, :V_TCE, :V_NOTA, :V_ORIG,
            :V_CODLO, :V_DESDO, :V_CODLO, :V_DESDO, :V_CODIF, :V_TIP, :V_SIT,
            :V_OBS, :V_DATAE, :V_VATO1, :V_VATO1, 1, :V_NEMPG, :V_GARAN, :V_DTGARAN,
            :V_NATUR, :V_CHAPA, :V_DISCR, :V_PROCESSO,
            :V_NESCR, :V_NREGIS, :V_ESCR, :V_PROPRI, :V_TPMED, :V_AREATOT, :V_AREAEDIF);

    -- Vehicle data for the vehicles group
    IF (P = 2) THEN
      UPDATE OR INSERT INTO VEICULO (NATUR, CHAPA, ANO, COR, PLACA, CHASSI)
      VALUES (:V_NATUR, :V_CHAPA, EXTRACT(YEAR FROM :V_DATAE),
              DECODE(:DI, 0, 'BRANCA', 1, 'PRATA', 2, 'AMARELA', 'VERMELHA'),
              ASCII_CHAR(65 + RND(:K + 44, 26)) || ASCII_CHAR(65 + RND(:K + 45, 26)) ||
              ASCII_CHAR(65 + RND(:K + 46, 26)) || RND(:K + 47, 10) ||
              ASCII_CHAR(65 + RND(:K + 48, 26)) || LPAD(RND(:K + 49, 100), 2, '0'),
              '9AU' || ASCII_CHAR(65 + RND(:K + 50, 26)) || ASCII_CHAR(65 + RND(:K + 51, 26)) ||
              LPAD(RND(:K + 52, 1000000), 6, '0') || LPAD(RND(:K + 53, 1000000), 6, '0'))
      MATCHING (NATUR, CHAPA);

    -- Movements for about one asset in five: one to three, in date order,
    -- after the acquisition and within the fiscal year. Mostly transfers,
    -- some revaluations. A write-off ends the movements of the asset.
    IF (RND(K + 20, 5) = 0) THEN
    BEGIN
      D_ULT = MAXVALUE(V_DATAE, D_ANO - 1);
      NMOV = 1 + RND(K + 21, 3);
      CUR_LI = LI;
      VAL = V_VATO1;
      J = 0;
      WHILE (J < NMOV AND D_ULT < D_FIM) DO
      BEGIN
        J = J + 1;
        SPAN = (D_FIM - D_ULT) / (NMOV - J + 1);
        IF (SPAN < 1) THEN
          SPAN = 1;
        D_MOV = D_ULT + 1 + RND(K + 22 + J * 4, SPAN);
        D_ULT = D_MOV;
        R = RND(K + 23 + J * 4, 100);
        NUMERO = NUMERO + 1;
        IF (R < 72 AND NL > 1) THEN
        BEGIN
          NEW_LI = RND(K + 24 + J * 4, NL);
          IF (NEW_LI = CUR_LI) THEN
            NEW_LI = MOD(NEW_LI + 1, NL);
          CUR_LI = NEW_LI;
          INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, DOCUMENTO, CODLO, DESDO, VALOR)
          VALUES (:NUMERO, :V_NATUR, :V_CHAPA, :D_MOV, 'T',
                  'MEMO ' || LPAD(1 + RND(:K + 25 + :J * 4, 999), 3, '0') || '/{{YEAR}}',
                  TRIM(SUBSTRING(:LOCS FROM :NEW_LI * 9 + 1 FOR 6)),
                  TRIM(SUBSTRING(:LOCS FROM :NEW_LI * 9 + 7 FOR 3)), :VAL);
        END
        ELSE IF (R < 92 OR NB = 0) THEN
        BEGIN
          VAL = ROUND(VAL * (70 + RND(K + 24 + J * 4, 61)) / 100.00, 2);
          INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, DOCUMENTO, VALOR)
          VALUES (:NUMERO, :V_NATUR, :V_CHAPA, :D_MOV, 'R',
                  'LAUDO ' || LPAD(1 + RND(:K + 25 + :J * 4, 999), 3, '0') || '/{{YEAR}}', :VAL);
        END
        ELSE
        BEGIN
          M_BAIXA = CAST(SUBSTRING(BAIS FROM RND(K + 24 + J * 4, NB) * 10 + 1 FOR 10) AS INTEGER);
          M_COMPRA = NULL;
          M_VALOR = VAL;
          -- reason 1 is a sale: revenue came in and there is a buyer
          IF (M_BAIXA = 1) THEN
          BEGIN
            M_INCORPA = 'V';
            M_VALOR = ROUND(VAL * (30 + RND(K + 25 + J * 4, 31)) / 100.00, 2);
            M_COMPRA = DECODE(RND(K + 26 + J * 4, 4),
                              0, 'RECICLA AURORA COMÉRCIO DE SUCATAS LTDA',
                              1, 'JOÃO BATISTA NOGUEIRA',
                              2, 'LEILOEIRO OFICIAL - ARREMATANTE DO LOTE ' || (1 + RND(K + 27, 80)),
                              'CARLOS EDUARDO FONSECA');
          END
          ELSE
            M_INCORPA = 'D';
          INSERT INTO MOVBEM (NUMERO, NATUR, BEM, DATA, TIPO, DOCUMENTO, BAIXA, VALOR,
                              INCORPA, COMPRADOR)
          VALUES (:NUMERO, :V_NATUR, :V_CHAPA, :D_MOV, 'B',
                  'PORT. ' || LPAD(1 + RND(:K + 23, 999), 3, '0') || '/{{YEAR}}',
                  :M_BAIXA, :M_VALOR, :M_INCORPA, :M_COMPRA);
          LEAVE;
        END
      END
    END
  END
END^

SET TERM ; ^
