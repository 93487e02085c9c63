// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqBem.h"

#include "CadBens.h"
#include "ErrorReport.h"
#include "dialogs/DialogService.h"
#include "widgets/RadioGroup.h"
#include "widgets/StripedGrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace assets {

namespace {

// The order matches the criteria list of assetSearch, so the radio index is the criterion: Plate 0
// to OriginalPlate 7.
enum Item { Plate, Unit, Starting, Containing, Invoice, Commitment, PreviousPlate, OriginalPlate };

/// The columns every search lists.
const QString &selectList()
{
    static const QString l =
        u"natur, chapa, discr, vato1, vato3, codlo_atual, desdo_atual, datae, balco, dtpag, baixa, nota, nempg, "
        "naturant, chapaant, naturorig, chapaorig "_s;
    return l;
}

QString selectFromCadpat()
{
    return u"select "_s + selectList() + u" from cadpat"_s;
}

/// A LIKE pattern bound as a parameter (typed wider than the column, so
/// that the pattern's "%" always fits).
QString pattern(const QString &name)
{
    // "GRUPO" gives "cast(:GRUPO as varchar(1000))".
    return u"cast(:"_s + name + u" as varchar(1000))"_s;
}

bool onlyDigits(const QString &s)
{
    // The empty string matches as well, so a blank group or plate passes this check.
    static const QRegularExpression digits(u"^[0-9]*$"_s);
    return digits.match(s).hasMatch();
}

/// Group and plate of a "###/######" text (either part may be empty).
std::pair<QString, QString> groupAndPlate(const QString &text)
{
    // "001/000057" gives {"001", "000057"}; " 12/ " gives {"12", ""}; text without a slash is all
    // group.
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return {text.trimmed(), QString()};
    return {text.left(slash).trimmed(), text.mid(slash + 1).trimmed()};
}

QString plateMessage()
{
    return u"Informe somente números para o grupo e a chapa."_s;
}

forms::SearchStatement plateSearch(const QString &groupColumn, const QString &plateColumn, const QString &text)
{
    forms::SearchStatement s;
    const auto [group, plate] = groupAndPlate(text);
    // Mask blanks are trimmed away by groupAndPlate, so only typed characters are checked.
    if (!onlyDigits(group) || !onlyDigits(plate)) {
        s.refusal = plateMessage();
        return s;
    }
    // With both parts blank the whole register is listed by group and plate.
    if (group.isEmpty() && plate.isEmpty()) {
        s.sql = selectFromCadpat() + u" order by natur, chapa"_s;
        return s;
    }
    // Both parts match as prefixes: "001/" binds "001%" and "%", finding every plate of group 001.
    s.sql = selectFromCadpat() + u" where "_s + groupColumn + u" like "_s + pattern(u"GRUPO"_s) + u" and "_s
        + plateColumn + u" like "_s + pattern(u"CHAPA"_s) + u" order by natur, chapa"_s;
    // Group and plate are bound as parameters, never spliced into the statement.
    s.params = {{u"GRUPO"_s, group + u'%'}, {u"CHAPA"_s, plate + u'%'}};
    return s;
}

/// Every word must begin (@p anywhere false) or occur in the description.
forms::SearchStatement descriptionSearch(bool anywhere, const QString &text)
{
    // Words are split on blanks and tabs, each bound as its own parameter P1, P2 and so on.
    static const QRegularExpression separators(u"[ \t\r\n]+"_s);
    forms::SearchStatement s;
    s.sql = selectFromCadpat();
    int n = 0;
    for (const QString &word : text.split(separators, Qt::SkipEmptyParts)) {
        const QString name = u"P%1"_s.arg(++n);
        // "MESA AZUL" gives two conditions joined by and, bound as "MESA%" and "AZUL%", or
        // "%MESA%" and "%AZUL%" when searching anywhere.
        s.sql += (n == 1 ? u" where "_s : u" and "_s) + u"(Upper(discr) like "_s + pattern(name) + u')';
        s.params.append({name, (anywhere ? u"%"_s : QString()) + word + u'%'});
    }
    // With no words there is no where clause and the whole register is listed by description.
    s.sql += u" order by discr"_s;
    return s;
}

} // namespace

forms::SearchStatement assetSearchStatement(int criterion, const QString &text)
{
    forms::SearchStatement s;
    // The trimmed text serves unit, invoice and commitment; the plate searches get the raw text
    // because groupAndPlate trims each part.
    const QString t = text.trimmed();
    switch (criterion) {
    case Plate:
        return plateSearch(u"Natur"_s, u"Chapa"_s, text);
    case PreviousPlate:
        return plateSearch(u"NaturAnt"_s, u"ChapaAnt"_s, text);
    case OriginalPlate:
        return plateSearch(u"NaturOrig"_s, u"ChapaOrig"_s, text);
    case Unit:
        if (!onlyDigits(t)) {
            s.refusal = u"Informe somente números para a unidade."_s;
        } else if (t.isEmpty()) {
            s.sql = selectFromCadpat() + u" order by natur, chapa"_s;
        } else {
            // A unit matches as a prefix: "12" binds "12%".
            s.sql = selectFromCadpat() + u" where codlo like "_s + pattern(u"UNIDADE"_s) + u" order by natur, chapa"_s;
            s.params = {{u"UNIDADE"_s, t + u'%'}};
        }
        return s;
    case Starting:
    case Containing:
        return descriptionSearch(criterion == Containing, text);
    case Invoice:
        // the numbers that end with the text
        if (t.isEmpty()) {
            s.sql = selectFromCadpat() + u" order by nota"_s;
        } else {
            s.sql = selectFromCadpat() + u" where nota like "_s + pattern(u"NOTA"_s) + u" order by nota"_s;
            // "123" binds "%123", finding invoice "000123" as well as "9123".
            s.params = {{u"NOTA"_s, u'%' + t}};
        }
        return s;
    case Commitment: {
        if (t.isEmpty()) {
            s.sql = selectFromCadpat() + u" order by nempg"_s;
            return s;
        }
        bool ok = false;
        // toLongLong fails on overflow or non-digits; onlyDigits also refuses a sign such as "+5"
        // that toLongLong would accept.
        const qlonglong number = t.toLongLong(&ok);
        if (!ok || !onlyDigits(t)) {
            s.refusal = u"Informe somente números para o Nº Empenho."_s;
            return s;
        }
        // a number beyond the column's range simply finds nothing
        s.sql = selectFromCadpat() + u" where nempg = cast(:NEMPG as bigint) order by nempg"_s;
        s.params = {{u"NEMPG"_s, number}};
        return s;
    }
    // Any criterion outside 0 to 7, such as -1 when none is chosen, is refused.
    default:
        s.refusal = u"Escolha uma opção de pesquisa."_s;
        return s;
    }
}

namespace {

forms::SearchConfig assetSearch()
{
    const QString plateMask = u"###/######"_s;
    forms::SearchConfig c;
    c.name = u"FrmPesqBem"_s;
    c.caption = u" Pesquisa Bem Patrimonial"_s;
    c.criteria = {
        {u"Chapa"_s, plateMask},
        {u"Unidade"_s, u"######"_s},
        {u"Descrição começando"_s, QString()},
        {u"Descrição contendo"_s, QString()},
        {u"Nº Nota Fiscal"_s, QString()},
        {u"Nº Empenho"_s, QString()},
        {u"Chapa Anterior"_s, plateMask},
        {u"Chapa Original"_s, plateMask},
    };
    c.criteriaColumns = 4;
    c.exportable = true;
    c.grid = {
        {u"NATUR"_s, u"Natureza"_s},      {u"CHAPA"_s, u"Chapa"_s},         {u"BALCO"_s, u"Cód Patrim."_s},
        {u"DISCR"_s, u"Discriminação"_s}, {u"CODLO_ATUAL"_s, u"Unidade"_s}, {u"DESDO_ATUAL"_s, u"Sub-Unidade"_s},
        {u"DATAE"_s, u"Dt Aquisição"_s},  {u"NOTA"_s, u"Nº Nota Fiscal"_s}, {u"NEMPG"_s, u"Nº Empenho"_s},
        {u"VATO1"_s, u"Aquisição"_s},     {u"VATO3"_s, u"Atual"_s},         {u"DTPAG"_s, u"Dt Baixa"_s},
    };
    c.navigation = {u"BitBtn5"_s, u"BitBtn6"_s, u"BitBtn7"_s, u"BitBtn8"_s};
    // The search window builds each query through assetSearchStatement.
    c.statement = assetSearchStatement;
    // the asset record window, including at once; it hands the new asset back
    c.createRegister = [](QWidget *parent) { return new TFrmCadBens(parent); };
    return c;
}

} // namespace

TFrmPesqBem::TFrmPesqBem(QWidget *parent)
    : forms::TFrmPesq(assetSearch(), parent)
{
    // The window cannot be resized.
    setFixedSize(980, 540);
    db::ClientDataSet &q = Query1();
    // Each time the fields are built VATO1 and VATO3 get a currency format, so 1234.5 shows as
    // "1,234.50".
    q.onFieldsBuilt = [](db::ClientDataSet &ds) {
        for (const char *money : {"VATO1", "VATO3"})
            if (db::Field *f = ds.findField(QString::fromLatin1(money))) {
                f->displayFormat = u"#,##0.00"_s;
                f->currency = true;
            }
    };
    auto *grid = findChild<widgets::StripedGrid *>(u"DBGrid1"_s);
    // The field index is looked up on every call because a new search rebuilds the fields; a row
    // with a DTPAG value is painted as written off, others get an invalid colour.
    grid->setRowColor([&q](int row) {
        const int dtpag = q.fieldIndex(u"DTPAG"_s);
        if (dtpag >= 0 && row < q.recordCount() && !q.value(row, dtpag).isNull())
            return writtenOffColor();
        return QColor();
    });
    grid->horizontalHeader()->setSectionsClickable(true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([this, column] { DBGrid1TitleClick(column); }); });
}

void TFrmPesqBem::showEvent(QShowEvent *event)
{
    // Novo is hidden only when the window is shown by the program, not by the window system, and
    // the tag is not 0.
    if (!event->spontaneous() && tag() != 0)
        hideNovo();
    forms::TFrmPesq::showEvent(event);
}

void TFrmPesqBem::MaskEdit1Exit()
{
    // Leaving the edit normalises the text for the criterion in use; other criteria leave it as
    // typed.
    const int item = RadioGroup1->itemIndex();
    if (item == Plate) {
        const auto [group, plate] = groupAndPlate(MaskEdit1->text());
        // A plate with either part blank is left as typed.
        if (group.isEmpty() || plate.isEmpty())
            return;
        if (!onlyDigits(group) || !onlyDigits(plate)) {
            dialogs::message(plateMessage(), u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok,
                             QMessageBox::NoButton, this);
            return;
        }
        // toInt drops leading zeros before padding, so "1/57" becomes "001/000057" and "0001/57"
        // becomes "001/000057".
        MaskEdit1->setText(QString::number(group.toInt()).rightJustified(3, u'0') + u'/'
                           + QString::number(plate.toInt()).rightJustified(6, u'0'));
    } else if (item == Unit) {
        const QString unit = MaskEdit1->text().trimmed();
        // A unit is left-padded to six digits: "12" becomes "000012".
        if (!unit.isEmpty())
            MaskEdit1->setText(unit.rightJustified(6, u'0'));
    }
}

void TFrmPesqBem::DBGrid1TitleClick(int column)
{
    QCoreApplication::processEvents();
    db::ClientDataSet &q = Query1();
    // A click with no open query, or on a column outside the configured grid list, is ignored.
    if (!q.isActive() || column < 0 || column >= config().grid.size())
        return;
    // The rows are ordered by the field of the clicked grid column.
    q.sortBy(config().grid.at(column).field);
}

} // namespace assets
