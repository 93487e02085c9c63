// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "InventoryReport.h"

#include "EntityHeading.h"
#include "Session.h"
#include "UserLayout.h"
#include "report/Report.h"

using namespace Qt::StringLiterals;

namespace inventory {

namespace {

// Maps each Document to the heading that report() sets as lblTitulo; a value outside the three
// cases falls out of the switch and gives an empty title.
QString titleOf(Document d)
{
    switch (d) {
    case Document::Campaign:
        return u"RELATÓRIO DO INVENTÁRIO FÍSICO"_s;
    case Document::Missing:
        return u"BENS NÃO LOCALIZADOS"_s;
    case Document::Misplaced:
        return u"BENS LOCALIZADOS EM OUTRO LOCAL"_s;
    }
    return {};
}

// A place with an empty codlo prints as an empty cell, so a line with no expected or found place
// leaves that column blank rather than showing an empty code.
QString placeText(const Place &p)
{
    return p.codlo.isEmpty() ? QString() : p.text();
}

// The count and the summed value are taken before any row is added, so every row of a section
// carries the same TOTAL_SECAO text; two lines worth 10 and 5 both get "2 bens - " followed by
// moneyText of 15. An empty list adds no rows, so that section does not appear. A key with an
// empty natur shows "s/ plaqueta", and the counted column joins time and user only when when is
// valid.
void addSection(QList<QVariantList> &rows, const QString &section, const QList<AssetLine> &lines)
{
    Decimal total;
    for (const AssetLine &a : lines)
        total += a.value;
    const QString totalText = u"%1 bens - %2"_s.arg(lines.size()).arg(moneyText(total));
    for (const AssetLine &a : lines)
        rows.append({section, a.key.natur.isEmpty() ? u"s/ plaqueta"_s : a.key.text(), a.discr, placeText(a.expected),
                     placeText(a.found),
                     a.when.isValid() ? a.when.toString(u"dd/MM/yyyy HH:mm"_s) + u' ' + a.user : QString(),
                     a.value.toString(Decimal::Convention::Log), totalText});
}

} // namespace

// Only these three exact names match; any other text, including a different case, gives nullopt.
std::optional<Document> documentNamed(const QString &name)
{
    if (name == u"campanha"_s)
        return Document::Campaign;
    if (name == u"faltantes"_s)
        return Document::Missing;
    if (name == u"fora-do-local"_s)
        return Document::Misplaced;
    return std::nullopt;
}

// Campaign gets all four sections, Missing only the not-located one and Misplaced only the one
// found elsewhere. The order of these calls is the order the rows print.
DocumentRows::DocumentRows(const Reconciliation &r, Document d)
{
    if (d != Document::Misplaced)
        addSection(m_rows, u"BENS NÃO LOCALIZADOS"_s, r.missing);
    if (d != Document::Missing)
        addSection(m_rows, u"BENS LOCALIZADOS EM OUTRO LOCAL"_s, r.misplaced);
    if (d == Document::Campaign) {
        addSection(m_rows, u"BENS BAIXADOS LOCALIZADOS"_s, r.writtenOff);
        addSection(m_rows, u"BENS SEM PLAQUETA"_s, r.unlabelled);
    }
}

// The eight names follow the order in which addSection fills each row, so a column index in
// value() matches its name here.
QStringList DocumentRows::columns() const
{
    return {u"SECAO"_s,      u"CHAVE"_s,   u"DISCR"_s, u"ESPERADO"_s,
            u"LOCALIZADO"_s, u"CONTADO"_s, u"VALOR"_s, u"TOTAL_SECAO"_s};
}

// QList::at does no range check, so m_row must index an existing row; value() then returns an
// invalid QVariant for a column past the row's end.
QVariant DocumentRows::value(int column) const
{
    return m_rows.at(m_row).value(column);
}

// With only set, just that place's tally is listed, with no TOTAL or account lines. Without it,
// every place is listed, then TOTAL, then one line per account.
QString summaryText(const Reconciliation &r, const std::optional<Place> &only)
{
    QStringList lines;
    const auto tallyLine = [](const Tally &t, const QString &name) {
        return u"%1: esperados %2, no local %3, em outro local %4, não localizados %5, vindos de outro local %6, "
               "baixados %7, sem plaqueta %8; valor esperado %9, localizado %10"_s.arg(name)
                   .arg(t.expected)
                   .arg(t.inPlace)
                   .arg(t.foundElsewhere)
                   .arg(t.missing)
                   .arg(t.misplacedHere)
                   .arg(t.writtenOffFound)
                   .arg(t.unlabelled)
                   .arg(moneyText(t.expectedValue), moneyText(t.foundValue));
    };
    for (const Tally &t : r.places)
        if (!only || t.place == *only)
            lines << tallyLine(t, t.place.text() + u' ' + t.name);
    if (!only) {
        lines << tallyLine(r.total, u"TOTAL"_s);
        for (const AccountTotals &a : r.accounts)
            lines << u"Conta %1 %2: esperados %3 (%4), localizados %5 (%6)"_s.arg(a.balco, a.title)
                         .arg(a.expected)
                         .arg(moneyText(a.expectedValue))
                         .arg(a.found)
                         .arg(moneyText(a.foundValue));
    }
    return lines.join(u'\n');
}

// m_rows is built once here from r and d, so a different document needs a new object.
InventoryDocument::InventoryDocument(db::Connection &main, const Reconciliation &r, Document d,
                                     std::optional<Place> only)
    : m_main(main)
    , m_rec(r)
    , m_document(d)
    , m_only(std::move(only))
    , m_rows(r, d)
{ }

report::Layout InventoryDocument::builtIn()
{
    return UserLayout::builtIn(LayoutMembers::inventarioFisico());
}

report::Layout InventoryDocument::layoutToPrint(QWidget *parent)
{
    return UserLayout::forPrinting(LayoutMembers::inventarioFisico(), builtIn(), parent);
}

std::unique_ptr<report::Report> InventoryDocument::report(const report::Layout &layout)
{
    auto r = std::make_unique<report::Report>(layout);
    report::Layout &l = r->layout();
    const EntityHeading entity = EntityHeading::read(m_main);
    if (entity.found) {
        EntityLayout::setText(l, u"cli"_s, entity.name);
        EntityLayout::setText(l, u"cgc"_s, entity.cnpj);
    }
    EntityLayout::setLogo(l, m_main);
    // Entity name and CNPJ are set only when the heading is found. The logo, version, title and
    // subtitle are always set.
    EntityLayout::setText(l, u"lblVersao"_s, u"Patrimônio – Versão "_s + Session::version());
    EntityLayout::setText(l, u"lblTitulo"_s, titleOf(m_document));
    const Campaign &c = m_rec.campaign;
    EntityLayout::setText(l, u"lblSubtitulo"_s,
                          u"Inventário nº %1 - %2 de %3 - aberto em %4%5"_s.arg(c.numero).arg(
                              c.actNumber, c.actDate.toString(u"dd/MM/yyyy"_s), c.opening.toString(u"dd/MM/yyyy"_s),
                              m_only ? u" - Local "_s + m_only->text() : QString()));
    r->setValue(u"RESUMO"_s, summaryText(m_rec, m_only));
    QStringList signatures;
    // Each member gets two blank lines, a signature rule, the name, and the role with the CPF
    // appended only when it is set. Other documents get an empty ASSINATURAS.
    if (m_document == Document::Campaign)
        for (const Member &m : c.commission)
            signatures << u"\n\n______________________________________\n%1\n%2%3"_s.arg(
                m.name, m.role, m.cpf.isEmpty() ? QString() : u" - CPF "_s + m.cpf);
    r->setValue(u"ASSINATURAS"_s, signatures.join(u'\n'));
    // The report reads its rows through a pointer to m_rows, so this document must outlive the
    // returned report.
    r->setSource(&m_rows);
    return r;
}

} // namespace inventory
