// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqMovto.h"

#include "ErrorReport.h"
#include "text/Formats.h"
#include "widgets/RadioGroup.h"
#include "widgets/StripedGrid.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>

namespace movements {

namespace {

enum Criterion { AssetCode, Starting, Containing, Date };

bool digitsOnly(const QString &s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

/// A part of the asset code as searched: numbers zero-padded, as leaving the text writes them.
QString padded(const QString &part, int width)
{
    const QString t = part.trimmed();
    return !t.isEmpty() && digitsOnly(t) ? QString::number(t.toLongLong()).rightJustified(width, u'0') : t;
}

/// Group (characters 1 to 3) and plate (5 to 10) of the masked text, which
/// drops the mask's blanks: the slash divides them.
std::pair<QString, QString> groupAndPlate(const QString &text)
{
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return {text.left(3).trimmed(), text.mid(4, 6).trimmed()};
    return {text.left(slash).trimmed(), text.mid(slash + 1).trimmed()};
}

forms::SearchConfig movementSearch(const std::shared_ptr<int> &kind)
{
    forms::SearchConfig c;
    c.name = QStringLiteral("FrmPesqMovto");
    c.caption = QStringLiteral(" Pesquisa Movimento de Bens");
    c.criteria = {
        {QStringLiteral("Código do Bem"), QStringLiteral("###/######")},
        {QStringLiteral("Descrição Començando"), QString()},
        {QStringLiteral("Descrição Contendo"), QString()},
        {QStringLiteral("Data do Movimento"), QStringLiteral("99/99/9999")},
    };
    c.criteriaColumns = 2;
    c.grid = {
        {QStringLiteral("NUMERO"), QStringLiteral("Reg")},
        {QStringLiteral("DATA"), QStringLiteral("Data")},
        {QStringLiteral("TIPO"), QStringLiteral("Tipo")},
        {QStringLiteral("NATUR"), QStringLiteral("Grp.")},
        {QStringLiteral("BEM"), QStringLiteral("Chapa")},
        {QStringLiteral("DISCR"), QStringLiteral("Descrição do Bem")},
    };
    c.navigation = {QStringLiteral("BitBtn5"), QStringLiteral("BitBtn6"), QStringLiteral("BitBtn7"),
                    QStringLiteral("BitBtn8")};
    c.statement = [kind](int criterion, const QString &text) { return movementSearchStatement(criterion, *kind, text); };
    return c;
}

} // namespace

forms::SearchStatement movementSearchStatement(int criterion, int kind, const QString &text)
{
    forms::SearchStatement s;
    s.sql = QStringLiteral("select movbem.numero, movbem.data, movbem.tipo, movbem.natur, movbem.bem, cadpat.discr from "
                           "movbem inner join cadpat on cadpat.chapa = movbem.bem  and cadpat.natur = movbem.natur where "
                           "movbem.bem is not null ");
    switch (kind) {
    case Transfers: s.sql += QStringLiteral(" and movbem.tipo = 'T' "); break;
    case WriteOffs: s.sql += QStringLiteral(" and movbem.tipo = 'B' "); break;
    case Revaluations: s.sql += QStringLiteral(" and movbem.tipo = 'R' "); break;
    default: break;
    }
    switch (criterion) {
    case AssetCode:
        if (text.trimmed() != u"/" && !text.trimmed().isEmpty()) {
            s.sql += QStringLiteral(" and movbem.natur = :natur  and movbem.bem = :bem ");
            const auto [group, plate] = groupAndPlate(text);
            s.params = {{QStringLiteral("natur"), padded(group, 3)}, {QStringLiteral("bem"), padded(plate, 6)}};
        }
        break;
    case Starting:
    case Containing:
        s.sql += QStringLiteral(" and (Upper(cadpat.discr) like cast(:texto as varchar(1000))) ");
        s.params = {{QStringLiteral("texto"), (criterion == Containing ? QStringLiteral("%") : QString()) + text + u'%'}};
        break;
    case Date: {
        const auto date = formats::parseDate(text);
        if (!date) {
            s.refusal = QStringLiteral("Data inválida! Informe dia/mês/ano, por exemplo 31/01/2024.");
            return s;
        }
        s.sql += QStringLiteral(" and movbem.data = :data");
        s.params = {{QStringLiteral("data"), QDateTime(*date, QTime(0, 0))}};
        break;
    }
    default:
        s.refusal = QStringLiteral("Escolha uma opção de pesquisa.");
        return s;
    }
    s.sql += QStringLiteral(" order by data, numero ");
    return s;
}

TFrmPesqMovto::TFrmPesqMovto(QWidget *parent)
    : TFrmPesqMovto(std::make_shared<int>(All), parent)
{
}

TFrmPesqMovto::TFrmPesqMovto(std::shared_ptr<int> kind, QWidget *parent)
    : forms::TFrmPesq(movementSearch(kind), parent)
    , m_kind(std::move(kind))
{
    hideNovo();
    RadioGroup2 = new widgets::RadioGroup(RadioGroup1->parentWidget());
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setTitle(QStringLiteral(" Opções de Pesquisa: "));
    RadioGroup2->setItems({QStringLiteral("Todos"), QStringLiteral("Transferências"), QStringLiteral("Baixas"),
                           QStringLiteral("Reavaliações")});
    RadioGroup2->setColumns(2);
    RadioGroup2->setItemIndex(All);
    if (auto *layout = qobject_cast<QBoxLayout *>(RadioGroup1->parentWidget()->layout()))
        layout->insertWidget(layout->indexOf(RadioGroup1) + 1, RadioGroup2);
    connect(RadioGroup2, &widgets::RadioGroup::itemClicked, this, [this](int i) { *m_kind = i; });
    setFixedSize(620, 520);

    auto *grid = findChild<widgets::StripedGrid *>(QStringLiteral("DBGrid1"));
    grid->horizontalHeader()->setSectionsClickable(true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([this, column] { DBGrid1TitleClick(column); }); });
}

void TFrmPesqMovto::MaskEdit1Exit()
{
    if (RadioGroup1->itemIndex() != AssetCode)
        return;
    const auto [group, plate] = groupAndPlate(MaskEdit1->text());
    if (group.isEmpty() || plate.isEmpty() || !digitsOnly(group) || !digitsOnly(plate))
        return;
    MaskEdit1->setText(padded(group, 3) + u'/' + padded(plate, 6));
}

void TFrmPesqMovto::DBGrid1TitleClick(int column)
{
    db::ClientDataSet &q = Query1();
    if (!q.isActive() || column < 0 || column >= config().grid.size())
        return;
    q.sortBy(config().grid.at(column).field);
}

} // namespace movements
