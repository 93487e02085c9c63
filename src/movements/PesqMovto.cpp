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

using namespace Qt::StringLiterals;

namespace movements {

namespace {

// The values follow the order of the four entries in movementSearch's criteria list, because the
// search passes the index of the chosen entry as the criterion. MaskEdit1Exit also compares
// RadioGroup1's item index with AssetCode.
enum Criterion { AssetCode, Starting, Containing, Date };

// Accepts only the ASCII digits 0 to 9, so other Unicode digits make it false. An empty string
// gives true because the loop never runs, which is why callers test for emptiness separately.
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
    // A trimmed all-digit part is read as a number and left-padded with zeros to the width. For
    // example "12" at width 3 becomes "012" and "0042" at width 3 becomes "042". A number longer
    // than the width is not cut, so "1234" stays "1234". Text that is empty or holds anything
    // other than digits comes back trimmed but otherwise unchanged.
    const QString t = part.trimmed();
    return !t.isEmpty() && digitsOnly(t) ? QString::number(t.toLongLong()).rightJustified(width, u'0') : t;
}

/// Group (characters 1 to 3) and plate (5 to 10) of the masked text, which
/// drops the mask's blanks: the slash divides them.
std::pair<QString, QString> groupAndPlate(const QString &text)
{
    // Without a slash the fixed positions apply, so "012 000345" gives "012" and "000345". With a
    // slash the text is split at it, so "12/345" gives "12" and "345" whatever the lengths of the
    // parts.
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return {text.left(3).trimmed(), text.mid(4, 6).trimmed()};
    return {text.left(slash).trimmed(), text.mid(slash + 1).trimmed()};
}

// The shared int is captured by value in the statement lambda. Each search therefore reads the
// kind as it stands at that moment, which is the value RadioGroup2 writes through m_kind.
forms::SearchConfig movementSearch(const std::shared_ptr<int> &kind)
{
    forms::SearchConfig c;
    c.name = u"FrmPesqMovto"_s;
    c.caption = u" Pesquisa Movimento de Bens"_s;
    // The order of these entries must match the Criterion enum, since the entry index is what
    // reaches movementSearchStatement.
    c.criteria = {
        {u"Código do Bem"_s, u"###/######"_s},
        {u"Descrição Començando"_s, QString()},
        {u"Descrição Contendo"_s, QString()},
        {u"Data do Movimento"_s, u"99/99/9999"_s},
    };
    c.criteriaColumns = 2;
    c.exportable = true;
    // DBGrid1TitleClick maps a header index to the field at the same position in this list, so the
    // order of the grid's columns must match it.
    c.grid = {
        {u"NUMERO"_s, u"Reg"_s}, {u"DATA"_s, u"Data"_s}, {u"TIPO"_s, u"Tipo"_s},
        {u"NATUR"_s, u"Grp."_s}, {u"BEM"_s, u"Chapa"_s}, {u"DISCR"_s, u"Descrição do Bem"_s},
    };
    c.navigation = {u"BitBtn5"_s, u"BitBtn6"_s, u"BitBtn7"_s, u"BitBtn8"_s};
    c.statement = [kind](int criterion, const QString &text) {
        return movementSearchStatement(criterion, *kind, text);
    };
    return c;
}

} // namespace

// The inner join on both the plate and the group drops any movement whose asset has no cadpat row.
forms::SearchStatement movementSearchStatement(int criterion, int kind, const QString &text)
{
    forms::SearchStatement s;
    s.sql = u"select movbem.numero, movbem.data, movbem.tipo, movbem.natur, movbem.bem, cadpat.discr from "
            "movbem inner join cadpat on cadpat.chapa = movbem.bem  and cadpat.natur = movbem.natur where "
            "movbem.bem is not null "_s;
    // All, and any value outside the enum, add no condition on the type.
    switch (kind) {
    case Transfers:
        s.sql += u" and movbem.tipo = 'T' "_s;
        break;
    case WriteOffs:
        s.sql += u" and movbem.tipo = 'B' "_s;
        break;
    case Revaluations:
        s.sql += u" and movbem.tipo = 'R' "_s;
        break;
    default:
        break;
    }
    switch (criterion) {
    case AssetCode:
        // An empty text, or one that is only the literal slash, adds no condition, so every
        // movement of the chosen kind is listed.
        if (text.trimmed() != u"/" && !text.trimmed().isEmpty()) {
            s.sql += u" and movbem.natur = :natur  and movbem.bem = :bem "_s;
            const auto [group, plate] = groupAndPlate(text);
            // Both parts are padded as they are stored, so "12/345" binds natur "012" and bem
            // "000345".
            s.params = {{u"natur"_s, padded(group, 3)}, {u"bem"_s, padded(plate, 6)}};
        }
        break;
    case Starting:
    case Containing:
        s.sql += u" and (Upper(cadpat.discr) like cast(:texto as varchar(1000))) "_s;
        // Starting binds the text followed by "%", so "mesa" becomes "mesa%". Containing also puts
        // "%" in front, giving "%mesa%".
        s.params = {{u"texto"_s, (criterion == Containing ? u"%"_s : QString()) + text + u'%'}};
        break;
    case Date: {
        const auto date = formats::parseDate(text);
        // On a date that fails to parse, the function returns early with only the refusal set, so
        // the statement also lacks its order clause.
        if (!date) {
            s.refusal = u"Data inválida! Informe dia/mês/ano, por exemplo 31/01/2024."_s;
            return s;
        }
        s.sql += u" and movbem.data = :data"_s;
        // The date is bound at midnight, so equality matches only stored values at time 00:00.
        s.params = {{u"data"_s, QDateTime(*date, QTime(0, 0))}};
        break;
    }
    // Any other criterion index produces a refusal instead of a statement.
    default:
        s.refusal = u"Escolha uma opção de pesquisa."_s;
        return s;
    }
    s.sql += u" order by data, numero "_s;
    return s;
}

// The public constructor stores All in a fresh shared int, which matches the item that RadioGroup2
// selects first.
TFrmPesqMovto::TFrmPesqMovto(QWidget *parent)
    : TFrmPesqMovto(std::make_shared<int>(All), parent)
{ }

// The base class is built before m_kind, so movementSearch copies kind while it is still valid.
// Only after that is it moved into the member, and both copies share the same int.
TFrmPesqMovto::TFrmPesqMovto(std::shared_ptr<int> kind, QWidget *parent)
    : forms::TFrmPesq(movementSearch(kind), parent)
    , m_kind(std::move(kind))
{
    hideNovo();
    // RadioGroup2 is placed just after RadioGroup1 only when their parent uses a box layout. With
    // any other layout it stays an unplaced child of that parent.
    RadioGroup2 = new widgets::RadioGroup(RadioGroup1->parentWidget());
    RadioGroup2->setObjectName(u"RadioGroup2"_s);
    RadioGroup2->setTitle(u" Opções de Pesquisa: "_s);
    RadioGroup2->setItems({u"Todos"_s, u"Transferências"_s, u"Baixas"_s, u"Reavaliações"_s});
    RadioGroup2->setColumns(2);
    RadioGroup2->setItemIndex(All);
    if (auto *layout = qobject_cast<QBoxLayout *>(RadioGroup1->parentWidget()->layout()))
        layout->insertWidget(layout->indexOf(RadioGroup1) + 1, RadioGroup2);
    // The order of the items matches the Kind enum, so the clicked index can be stored directly as
    // the kind.
    connect(RadioGroup2, &widgets::RadioGroup::itemClicked, this, [this](int i) { *m_kind = i; });
    setFixedSize(620, 520);

    auto *grid = findChild<widgets::StripedGrid *>(u"DBGrid1"_s);
    grid->horizontalHeader()->setSectionsClickable(true);
    // Sorting from a header click runs inside guarded, with the clicked column index captured by
    // value.
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([this, column] { DBGrid1TitleClick(column); }); });
}

void TFrmPesqMovto::MaskEdit1Exit()
{
    // The padding only makes sense for the asset-code mask.
    if (RadioGroup1->itemIndex() != AssetCode)
        return;
    const auto [group, plate] = groupAndPlate(MaskEdit1->text());
    // Text that is partly typed or not numeric is left as the user wrote it. For example "12/345"
    // becomes "012/000345", while "12/" is kept unchanged.
    if (group.isEmpty() || plate.isEmpty() || !digitsOnly(group) || !digitsOnly(plate))
        return;
    MaskEdit1->setText(padded(group, 3) + u'/' + padded(plate, 6));
}

void TFrmPesqMovto::DBGrid1TitleClick(int column)
{
    db::ClientDataSet &q = Query1();
    // Clicks are ignored while nothing has been fetched, and for any column that has no entry in
    // the grid configuration.
    if (!q.isActive() || column < 0 || column >= config().grid.size())
        return;
    q.sortBy(config().grid.at(column).field);
}

} // namespace movements
