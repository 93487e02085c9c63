// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqSubUnidade.h"

#include "CadSubUnidade.h"
#include "ErrorReport.h"
#include "funcoes.h"
#include "widgets/RadioGroup.h"

#include <QLineEdit>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace registers {

namespace {

// Runs the sector/sub-unit search over CADPATS, joined to CADPATD for the unit name. A caller sets
// a tag, a unit and a sector with setCaller before showing. On the first show, tags 1 to 6 preset
// the code criterion with presetText and search at once. statement builds the SQL for each
// criterion, splitting a code text with parts, and tags 1 and 2 confine name searches to the
// caller's unit.
const QString kSelect =
    u"select Cadpats.codlo as Unidade, Cadpats.desdo as SubUnidade, Cadpats.noset as Nome, CADPATD.nouni "
    "from Cadpats LEFT JOIN CADPATD ON CADPATS.codlo = CADPATD.codlo "_s;

/// Unit and sub-unit parts of a "unit-subunit" text, without surrounding blanks.
std::pair<QString, QString> parts(const QString &text)
{
    // With a dash, "12-3" gives "12" and "3"; without one, the fixed positions of the "######-###"
    // mask are read, characters 0 to 5 and 7 to 9.
    const int dash = text.indexOf(u'-');
    if (dash >= 0)
        return {text.left(dash).trimmed(), text.mid(dash + 1).trimmed()};
    return {text.left(6).trimmed(), text.mid(7, 3).trimmed()};
}

} // namespace

TFrmPesqSubUnidade::TFrmPesqSubUnidade(QWidget *parent)
    : forms::TFrmPesq(
        [this] {
            forms::SearchConfig c;
            c.name = u"FrmPesqSubUnidade"_s;
            c.caption = u" Pesquisa Setor/SubUnidade"_s;
            // the text is kept when the criterion changes
            c.criteria = {{u"Código"_s, u"######-###"_s, true, true},
                          {u"Nome começando com"_s, QString(), true, true},
                          {u"Nome contendo"_s, QString(), true, true}};
            c.criteriaColumns = 3;
            c.grid = {{u"UNIDADE"_s, u"UNIDADE"_s}, {u"SUBUNIDADE"_s, u"SUBUNIDADE"_s}, {u"NOME"_s, u"NOME"_s}};
            c.statement = [this](int criterion, const QString &text) { return statement(criterion, text); };
            c.createRegister = [](QWidget *p) { return new TFrmCadSubUnidade(p); };
            return c;
        }(),
        parent)
{ }

void TFrmPesqSubUnidade::setCaller(int tag, const QString &unit, const QString &sector)
{
    setTag(tag);
    m_unit = unit;
    m_sector = sector;
}

QString TFrmPesqSubUnidade::presetText() const
{
    // Tag 3 presets both unit and sector, so "12" and "3" become "000012-003"; every other tag
    // presets only the unit.
    if (tag() == 3)
        return pad(m_unit, 6, u'0', u'-') + u'-' + pad(m_sector, 3, u'0', u'-');
    return m_unit;
}

void TFrmPesqSubUnidade::showEvent(QShowEvent *event)
{
    // The base show runs first; the preset runs only on the first show caused by the program,
    // marked by m_presetDone.
    forms::TFrmPesq::showEvent(event);
    if (event->spontaneous() || m_presetDone)
        return;
    m_presetDone = true;
    if (tag() >= 1 && tag() <= 6) {
        guarded([this] {
            // RadioGroup1Click is called by hand after setting the index, so the code criterion is
            // fully applied before the text is set.
            RadioGroup1->setItemIndex(0);
            RadioGroup1Click();
            MaskEdit1->setText(presetText());
            BitBtn3Click();
        });
    }
    MaskEdit1->setFocus();
}

void TFrmPesqSubUnidade::MaskEdit1Exit()
{
    if (RadioGroup1->itemIndex() != 0)
        return;
    const auto [unit, sub] = parts(MaskEdit1->text());
    // A partial code such as "12" is left alone; both parts must be present before padding.
    if (unit.isEmpty() || sub.isEmpty())
        return;
    MaskEdit1->setText(zeroPad(unit, 6) + u'-' + zeroPad(sub, 3));
}

forms::SearchStatement TFrmPesqSubUnidade::statement(int criterion, const QString &text) const
{
    forms::SearchStatement s;
    const bool restricted = tag() == 1 || tag() == 2;
    switch (criterion) {
    case 0: {
        const auto [unit, sub] = parts(text);
        s.sql = kSelect
            + u"where Cadpats.codlo like cast(:UNIDADE as varchar(255)) and Cadpats.desdo like cast(:SUBUNIDADE as varchar(255)) order by Cadpats.noset "_s;
        // Both parts are prefixes, and an empty part becomes "%", which matches any value.
        s.params = {{u"UNIDADE"_s, unit + u'%'}, {u"SUBUNIDADE"_s, sub + u'%'}};
        break;
    }
    case 1:
    case 2:
        s.sql = kSelect + u" where Upper(Cadpats.noset) like cast(:TEXTO as varchar(255)) "_s
            + (restricted ? u"and Cadpats.codlo = :UNIDADE "_s : QString()) + u" order by Cadpats.noset "_s;
        s.params = {{u"TEXTO"_s, (criterion == 2 ? u"%"_s : QString()) + text + u'%'}};
        // Tags 1 and 2 add the caller's unit as an exact match; the code search is not confined
        // this way.
        if (restricted)
            s.params.append({u"UNIDADE"_s, m_unit});
        break;
    default:
        s.refusal = u"Escolha uma opção de pesquisa."_s;
        break;
    }
    return s;
}

} // namespace registers
