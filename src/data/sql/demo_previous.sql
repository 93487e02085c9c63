-- SPDX-License-Identifier: GPL-3.0-or-later
-- SPDX-FileCopyrightText: Patrimônio developers

-- The demo's previous fiscal year as the year turn finds it: rows the
-- current year lacks (an asset type, a unit with its sub-unit, a supplier
-- and assets of them), assets whose description, location or values differ
-- from the current year's, and a supplier whose name the current year cannot
-- hold (another module of the suite widened the column in that year) with an
-- asset of it, which the register update lists as rejected.
--
-- Tokens as in demo_seed.sql. Runs after demo_seed.sql and
-- generate_assets.sql; each statement commits on its own (the first one
-- changes the schema).

ALTER TABLE DESFOR ALTER NOME TYPE VARCHAR(80);

INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (90, 'Bens em Comodato');
INSERT INTO CADPATD (CODLO, NOUNI, RESPONSA) VALUES ('090000', 'Escola Rural Vale Verde', 'Ana Beatriz Lobo');
INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('090000', '001', 'Secretaria da Escola', 'Ana Beatriz Lobo');
INSERT INTO DESFOR (CODIF, NOME, UF) VALUES (900, 'COOPERATIVA AGRÍCOLA VALE VERDE', 'SP');
INSERT INTO DESFOR (CODIF, NOME, UF) VALUES (901, 'ASSOCIAÇÃO DOS PRODUTORES RURAIS E ARTESÃOS DO VALE VERDE E REGIÃO', 'SP');

INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, CODIF, TIP, DATAE, VATO1, VATO3)
VALUES ('001', '900001', 'Carteira escolar dupla, madeira', '090000', '001', '090000', '001', 900, 90,
        '{{YEAR}}-03-10 09:30:00', 412.37, 412.37);
INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, CODIF, TIP, DATAE, VATO1, VATO3)
VALUES ('001', '900002', 'Quadro branco 3 m, moldura de alumínio', '090000', '001', '090000', '001', 900, 90,
        '{{YEAR}}-03-10 09:30:00', 1234.5678, 1234.5678);
INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, CODIF, DATAE, VATO1, VATO3)
VALUES ('005', '900001', 'Roçadeira costal doada pela associação', '090000', '001', '090000', '001', 901,
        '{{YEAR}}-05-20 14:00:00', 1890.00, 1890.00);

-- Assets both years hold, changed in this one
UPDATE CADPAT SET DISCR = DISCR || ' - REFORMADO' WHERE NATUR = '001' AND CHAPA = '000002';
UPDATE CADPAT SET VATO1 = VATO1 + 150.75, VATO3 = VATO3 + 150.75 WHERE NATUR = '001' AND CHAPA IN ('000003', '000004');
UPDATE CADPAT SET CODLO_ATUAL = '090000', DESDO_ATUAL = '001' WHERE NATUR = '002' AND CHAPA = '000001';
