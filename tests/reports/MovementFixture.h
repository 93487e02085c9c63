// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

// One small register with movements of every kind, for the movement
// documents: two groups, two units with three sectors, five assets.
//  - 001/000010 MESA: moved 10/03 from 000012/001 to 000034/001, revalued
//    15/04, written off 30/06 (reason 1);
//  - 002/000010 CAMINHÃO: moved 10/03 from 000012/002, written off 01/07 (reason 2);
//  - 001/000011 ARMÁRIO: moved 10/03 at 14:30 from 000012/002;
//  - 001/000012 CADEIRA: revalued three times (90.005, 95.005, 100.005);
//  - 001/000022 ESTANTE, registered as 001/000020: its plate changed twice.
#include "CommandRun.h"
#include "Gestures.h"
#include "ModuleFixture.h"
#include "PageListText.h"
#include "report/PageList.h"

#include <QProcess>
#include <QStandardPaths>

namespace movementfixture {

// Seeds the register described above, one statement at a time and in this order. MOVBEM rows of
// type T carry the destination unit and sector, R rows a new value and a document, and B rows a
// write-off reason from CADBAI. In HISPATCHAPA, ESTANTE's plate goes from 000020 to 000021 and
// then to 000022. A further history row is for plate 002/000005, which has no CADPAT row.
inline void seed(db::Connection &db)
{
    const char *const statements[] = {
        "UPDATE CADCLI SET CLNT1 = 'PREFEITURA MUNICIPAL DE SANTA LUZIA', CGC = '12.345.678/0001-95', CID = 'SANTA "
        "LUZIA', MEXER = 2026",
        "INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('001', 'MÓVEIS')",
        "INSERT INTO CADPATG (NATUR, NOGRU) VALUES ('002', 'VEÍCULOS')",
        "INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000012', 'SECRETARIA DE OBRAS')",
        "INSERT INTO CADPATD (CODLO, NOUNI) VALUES ('000034', 'SECRETARIA DE SAÚDE')",
        "INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('000012', '001', 'ALMOXARIFADO', 'JOÃO')",
        "INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('000012', '002', 'OFICINA', 'PEDRO')",
        "INSERT INTO CADPATS (CODLO, DESDO, NOSET, RESPONSA) VALUES ('000034', '001', 'POSTO CENTRAL', 'MARIA')",
        "INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (1, 'INSERVÍVEL')",
        "INSERT INTO CADBAI (CODIGO, DESCRICAO) VALUES (2, 'FURTO')",
        "INSERT INTO CADTIP (CODIGO, DESCRICAO) VALUES (1, 'BEM MÓVEL')",
        "INSERT INTO CADSIT (CODIGO, DESCRICAO) VALUES (1, 'BOM')",
        "INSERT INTO CONPLA (BALCO, TITCO) VALUES ('331101', 'MÓVEIS E UTENSÍLIOS')",
        "INSERT INTO DESFOR (CODIF, NOME) VALUES (1, 'MOVELARIA CENTRAL')",
        "INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, VATO1, VATO3, DATAE, TIP, "
        "SITUACAO, BALCO, CODIF, NOTA) VALUES ('001', '000010', 'MESA DE ESCRITÓRIO', '000012', '001', '000012', "
        "'001', "
        "1000.10, 1000.10, '2025-02-01', 1, 1, '331101', 1, '123')",
        "INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, VATO1, VATO3, DATAE, TIP, "
        "SITUACAO) VALUES ('002', '000010', 'CAMINHÃO BASCULANTE', '000012', '002', '000012', '002', 50000, 50000, "
        "'2025-03-01', 1, 1)",
        "INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, VATO1, VATO3, DATAE, TIP, "
        "SITUACAO) VALUES ('001', '000011', 'ARMÁRIO DE AÇO', '000012', '002', '000012', '002', 300, 300, "
        "'2025-04-01', "
        "1, 1)",
        "INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, VATO1, VATO3, DATAE, TIP, "
        "SITUACAO) VALUES ('001', '000012', 'CADEIRA GIRATÓRIA', '000034', '001', '000034', '001', 80, 80, "
        "'2025-05-01', 1, 1)",
        "INSERT INTO CADPAT (NATUR, CHAPA, DISCR, CODLO, DESDO, CODLO_ATUAL, DESDO_ATUAL, VATO1, VATO3, NATURORIG, "
        "CHAPAORIG) VALUES ('001', '000022', 'ESTANTE', '000034', '001', '000034', '001', 50, 50, '001', '000020')",
        "INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA, CODLO, DESDO, VALOR) VALUES (1, '001', '000010', 'T', "
        "'2026-03-10', '000034', '001', 99.99)",
        "INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA, VALOR, DOCUMENTO) VALUES (2, '001', '000010', 'R', "
        "'2026-04-15', 1200.40, 'DOC-1')",
        "INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA, CODLO, DESDO) VALUES (3, '002', '000010', 'T', "
        "'2026-03-10', '000034', '001')",
        "INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA, CODLO, DESDO) VALUES (4, '001', '000011', 'T', "
        "'2026-03-10 14:30', '000034', '001')",
        "INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA, BAIXA) VALUES (5, '001', '000010', 'B', '2026-06-30', 1)",
        "INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA, VALOR, DOCUMENTO) VALUES (6, '001', '000012', 'R', "
        "'2026-02-01', 90.005, 'R-1')",
        "INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA, VALOR, DOCUMENTO) VALUES (7, '001', '000012', 'R', "
        "'2026-03-01', 95.005, 'R-2')",
        "INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA, VALOR, DOCUMENTO) VALUES (8, '001', '000012', 'R', "
        "'2026-05-01', 100.005, 'R-3')",
        "INSERT INTO MOVBEM (NUMERO, NATUR, BEM, TIPO, DATA, BAIXA) VALUES (9, '002', '000010', 'B', '2026-07-01', 2)",
        "INSERT INTO HISPATCHAPA (ID, NATURORIG, CHAPAORIG, DESCRORIG, NATURANT, CHAPAANT, DESCRANT, NATURATU, "
        "CHAPAATU, DESCRATU, USUARIO, DATA) VALUES (1, '001', '000020', 'ESTANTE', '001', '000020', 'ESTANTE', '001', "
        "'000021', 'ESTANTE', 'ANA', '2026-02-01')",
        "INSERT INTO HISPATCHAPA (ID, NATURORIG, CHAPAORIG, DESCRORIG, NATURANT, CHAPAANT, DESCRANT, NATURATU, "
        "CHAPAATU, DESCRATU, USUARIO, DATA) VALUES (2, '001', '000020', 'ESTANTE', '001', '000021', 'ESTANTE', '001', "
        "'000022', 'ESTANTE', 'ANA', '2026-03-01')",
        "INSERT INTO HISPATCHAPA (ID, NATURORIG, CHAPAORIG, DESCRORIG, NATURANT, CHAPAANT, DESCRANT, NATURATU, "
        "CHAPAATU, DESCRATU, USUARIO, DATA) VALUES (3, '002', '000005', 'MOTO', '002', '000005', 'MOTO', '002', "
        "'000006', 'MOTO', 'LUIS', '2026-01-15')",
    };
    // The literals hold accented names, so each statement is converted from UTF-8 before it is
    // run.
    for (const char *sql : statements)
        db.execute(QString::fromUtf8(sql));
}

/// The texts of element @p element over every page, in print order.
inline QStringList column(const report::PageList &pages, const QString &element)
{
    // Same page-list reading as ListFixture's `printed`: the texts of one element across the
    // pages.
    return pagelist::texts(pages, element);
}

/// Each page's texts, as they print.
inline QList<QStringList> pageTexts(const report::PageList &pages)
{
    // One list per page, each being that page's `texts()`, so a comparison also checks where the
    // page breaks fall.
    QList<QStringList> out;
    for (const report::Page &p : pages)
        out << p.texts();
    return out;
}

/// The text of each page of a PDF file, read by pdftotext, with whitespace
/// and the ligatures of the font removed (as pageTexts compared with it).
inline QStringList pdfPages(const QString &pdf)
{
    // Runs pdftotext in raw mode with the text sent to standard output ("-"), waiting up to 60
    // seconds. If pdftotext is missing or fails, the output is empty: "" splits into [""], that
    // empty last piece is dropped, and the result is an empty list.
    QProcess p;
    p.start(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s});
    p.waitForFinished(60000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.replace(QChar(0xFB01), u"fi"_s).replace(QChar(0xFB02), u"fl"_s);
    // Pages are split on form feeds. Output "A\fB\f" gives ["A","B",""], and the empty last piece
    // is dropped to leave two pages.
    QStringList pages = text.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    // All whitespace is removed, so line breaks and spacing from the PDF layout do not matter when
    // texts are looked up.
    for (QString &page : pages)
        page.remove(QRegularExpression(u"\\s+"_s));
    return pages;
}

/// Whether the PDF shows, page by page, every text of the page list.
inline bool pdfMatches(const QString &pdf, const report::PageList &pages, QString *why)
{
    // `why` must not be null; it is written whenever the result is false.
    const QStringList printed = pdfPages(pdf);
    // Page counts are compared first, so missing output from pdftotext reports "0 PDF pages"
    // rather than a missing text.
    if (printed.size() != qsizetype(pages.size())) {
        *why = u"%1 PDF pages, %2 in the page list"_s.arg(printed.size()).arg(pages.size());
        return false;
    }
    // Each non-empty page-list text, with its whitespace removed, must appear somewhere in the
    // matching PDF page. The failure message numbers pages from 1.
    for (qsizetype i = 0; i < printed.size(); ++i)
        for (QString t : pages[size_t(i)].texts()) {
            t.remove(QRegularExpression(u"\\s+"_s));
            if (!t.isEmpty() && !printed[i].contains(t)) {
                *why = u"page %1 lacks \"%2\""_s.arg(i + 1).arg(t);
                return false;
            }
        }
    return true;
}

// Runs the ADMIN_PATH program with the test's environment minus QT_QPA_PLATFORM and
// PATRIMONIO_DIR. The child therefore does not inherit the test's platform plugin or directory
// settings.
inline CommandRun admin(const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.remove(u"PATRIMONIO_DIR"_s);
    return runCommand(QStringLiteral(ADMIN_PATH), args, env);
}

} // namespace movementfixture
