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

namespace assets {

namespace {

enum Item { Plate, Unit, Starting, Containing, Invoice, Commitment, PreviousPlate, OriginalPlate };

/// The columns every search lists.
const QString &selectList()
{
    static const QString l = QStringLiteral(
        "natur, chapa, discr, vato1, vato3, codlo_atual, desdo_atual, datae, balco, dtpag, baixa, nota, nempg, "
        "naturant, chapaant, naturorig, chapaorig ");
    return l;
}

QString selectFromCadpat()
{
    return QStringLiteral("select ") + selectList() + QStringLiteral(" from cadpat");
}

/// A LIKE pattern bound as a parameter (typed wider than the column, so
/// that the pattern's "%" always fits).
QString pattern(const QString &name)
{
    return QStringLiteral("cast(:") + name + QStringLiteral(" as varchar(1000))");
}

bool onlyDigits(const QString &s)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    return digits.match(s).hasMatch();
}

/// Group and plate of a "###/######" text (either part may be empty).
std::pair<QString, QString> groupAndPlate(const QString &text)
{
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return {text.trimmed(), QString()};
    return {text.left(slash).trimmed(), text.mid(slash + 1).trimmed()};
}

QString plateMessage()
{
    return QStringLiteral("Informe somente números para o grupo e a chapa.");
}

forms::SearchStatement plateSearch(const QString &groupColumn, const QString &plateColumn, const QString &text)
{
    forms::SearchStatement s;
    const auto [group, plate] = groupAndPlate(text);
    if (!onlyDigits(group) || !onlyDigits(plate)) {
        s.refusal = plateMessage();
        return s;
    }
    if (group.isEmpty() && plate.isEmpty()) {
        s.sql = selectFromCadpat() + QStringLiteral(" order by natur, chapa");
        return s;
    }
    s.sql = selectFromCadpat() + QStringLiteral(" where ") + groupColumn + QStringLiteral(" like ") + pattern(QStringLiteral("GRUPO"))
            + QStringLiteral(" and ") + plateColumn + QStringLiteral(" like ") + pattern(QStringLiteral("CHAPA"))
            + QStringLiteral(" order by natur, chapa");
    s.params = {{QStringLiteral("GRUPO"), group + u'%'}, {QStringLiteral("CHAPA"), plate + u'%'}};
    return s;
}

/// Every word must begin (@p anywhere false) or occur in the description.
forms::SearchStatement descriptionSearch(bool anywhere, const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[ \t\r\n]+"));
    forms::SearchStatement s;
    s.sql = selectFromCadpat();
    int n = 0;
    for (const QString &word : text.split(separators, Qt::SkipEmptyParts)) {
        const QString name = QStringLiteral("P%1").arg(++n);
        s.sql += (n == 1 ? QStringLiteral(" where ") : QStringLiteral(" and "))
                 + QStringLiteral("(Upper(discr) like ") + pattern(name) + u')';
        s.params.append({name, (anywhere ? QStringLiteral("%") : QString()) + word + u'%'});
    }
    s.sql += QStringLiteral(" order by discr");
    return s;
}

} // namespace

forms::SearchStatement assetSearchStatement(int criterion, const QString &text)
{
    forms::SearchStatement s;
    const QString t = text.trimmed();
    switch (criterion) {
    case Plate:
        return plateSearch(QStringLiteral("Natur"), QStringLiteral("Chapa"), text);
    case PreviousPlate:
        return plateSearch(QStringLiteral("NaturAnt"), QStringLiteral("ChapaAnt"), text);
    case OriginalPlate:
        return plateSearch(QStringLiteral("NaturOrig"), QStringLiteral("ChapaOrig"), text);
    case Unit:
        if (!onlyDigits(t)) {
            s.refusal = QStringLiteral("Informe somente números para a unidade.");
        } else if (t.isEmpty()) {
            s.sql = selectFromCadpat() + QStringLiteral(" order by natur, chapa");
        } else {
            s.sql = selectFromCadpat() + QStringLiteral(" where codlo like ") + pattern(QStringLiteral("UNIDADE"))
                    + QStringLiteral(" order by natur, chapa");
            s.params = {{QStringLiteral("UNIDADE"), t + u'%'}};
        }
        return s;
    case Starting:
    case Containing:
        return descriptionSearch(criterion == Containing, text);
    case Invoice:
        // the numbers that end with the text
        if (t.isEmpty()) {
            s.sql = selectFromCadpat() + QStringLiteral(" order by nota");
        } else {
            s.sql = selectFromCadpat() + QStringLiteral(" where nota like ") + pattern(QStringLiteral("NOTA"))
                    + QStringLiteral(" order by nota");
            s.params = {{QStringLiteral("NOTA"), u'%' + t}};
        }
        return s;
    case Commitment: {
        if (t.isEmpty()) {
            s.sql = selectFromCadpat() + QStringLiteral(" order by nempg");
            return s;
        }
        bool ok = false;
        const qlonglong number = t.toLongLong(&ok);
        if (!ok || !onlyDigits(t)) {
            s.refusal = QStringLiteral("Informe somente números para o Nº Empenho.");
            return s;
        }
        // a number beyond the column's range simply finds nothing
        s.sql = selectFromCadpat() + QStringLiteral(" where nempg = cast(:NEMPG as bigint) order by nempg");
        s.params = {{QStringLiteral("NEMPG"), number}};
        return s;
    }
    default:
        s.refusal = QStringLiteral("Escolha uma opção de pesquisa.");
        return s;
    }
}

namespace {

forms::SearchConfig assetSearch()
{
    const QString plateMask = QStringLiteral("###/######");
    forms::SearchConfig c;
    c.name = QStringLiteral("FrmPesqBem");
    c.caption = QStringLiteral(" Pesquisa Bem Patrimonial");
    c.criteria = {
        {QStringLiteral("Chapa"), plateMask},
        {QStringLiteral("Unidade"), QStringLiteral("######")},
        {QStringLiteral("Descrição começando"), QString()},
        {QStringLiteral("Descrição contendo"), QString()},
        {QStringLiteral("Nº Nota Fiscal"), QString()},
        {QStringLiteral("Nº Empenho"), QString()},
        {QStringLiteral("Chapa Anterior"), plateMask},
        {QStringLiteral("Chapa Original"), plateMask},
    };
    c.criteriaColumns = 4;
    c.grid = {
        {QStringLiteral("NATUR"), QStringLiteral("Natureza")},
        {QStringLiteral("CHAPA"), QStringLiteral("Chapa")},
        {QStringLiteral("BALCO"), QStringLiteral("Cód Patrim.")},
        {QStringLiteral("DISCR"), QStringLiteral("Discriminação")},
        {QStringLiteral("CODLO_ATUAL"), QStringLiteral("Unidade")},
        {QStringLiteral("DESDO_ATUAL"), QStringLiteral("Sub-Unidade")},
        {QStringLiteral("DATAE"), QStringLiteral("Dt Aquisição")},
        {QStringLiteral("NOTA"), QStringLiteral("Nº Nota Fiscal")},
        {QStringLiteral("NEMPG"), QStringLiteral("Nº Empenho")},
        {QStringLiteral("VATO1"), QStringLiteral("Aquisição")},
        {QStringLiteral("VATO3"), QStringLiteral("Atual")},
        {QStringLiteral("DTPAG"), QStringLiteral("Dt Baixa")},
    };
    c.navigation = {QStringLiteral("BitBtn5"), QStringLiteral("BitBtn6"), QStringLiteral("BitBtn7"),
                    QStringLiteral("BitBtn8")};
    c.statement = assetSearchStatement;
    // the asset record window, including at once; it hands the new asset back
    c.createRegister = [](QWidget *parent) { return new TFrmCadBens(parent); };
    return c;
}

} // namespace

TFrmPesqBem::TFrmPesqBem(QWidget *parent)
    : forms::TFrmPesq(assetSearch(), parent)
{
    setFixedSize(980, 540);
    db::ClientDataSet &q = Query1();
    q.onFieldsBuilt = [](db::ClientDataSet &ds) {
        for (const char *money : {"VATO1", "VATO3"})
            if (db::Field *f = ds.findField(QString::fromLatin1(money))) {
                f->displayFormat = QStringLiteral("#,##0.00");
                f->currency = true;
            }
    };
    auto *grid = findChild<widgets::StripedGrid *>(QStringLiteral("DBGrid1"));
    grid->setRowColor([&q](int row) {
        const int dtpag = q.fieldIndex(QStringLiteral("DTPAG"));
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
    if (!event->spontaneous() && tag() != 0)
        hideNovo();
    forms::TFrmPesq::showEvent(event);
}

void TFrmPesqBem::MaskEdit1Exit()
{
    const int item = RadioGroup1->itemIndex();
    if (item == Plate) {
        const auto [group, plate] = groupAndPlate(MaskEdit1->text());
        if (group.isEmpty() || plate.isEmpty())
            return;
        if (!onlyDigits(group) || !onlyDigits(plate)) {
            dialogs::message(plateMessage(), QStringLiteral("Atenção"), dialogs::Icon::Warning, QMessageBox::Ok,
                             QMessageBox::NoButton, this);
            return;
        }
        MaskEdit1->setText(QString::number(group.toInt()).rightJustified(3, u'0') + u'/'
                           + QString::number(plate.toInt()).rightJustified(6, u'0'));
    } else if (item == Unit) {
        const QString unit = MaskEdit1->text().trimmed();
        if (!unit.isEmpty())
            MaskEdit1->setText(unit.rightJustified(6, u'0'));
    }
}

void TFrmPesqBem::DBGrid1TitleClick(int column)
{
    QCoreApplication::processEvents();
    db::ClientDataSet &q = Query1();
    if (!q.isActive() || column < 0 || column >= config().grid.size())
        return;
    q.sortBy(config().grid.at(column).field);
}

} // namespace assets
