// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Reconciliation.h"
#include "report/Layout.h"
#include "report/RowSource.h"

#include <QVariantList>
#include <memory>

class QWidget;

namespace report {
class Report;
}

namespace inventory {

/// The reconciliation's documents.
enum class Document {
    Campaign,  ///< summary, every list and the commission's signatures
    Missing,   ///< the assets not found
    Misplaced, ///< the assets found in another place
};

/// "campanha", "faltantes", "fora-do-local": the names the command takes.
std::optional<Document> documentNamed(const QString &name);

/// The document's rows: SECAO (the list), CHAVE, DISCR, ESPERADO, LOCALIZADO,
/// CONTADO, VALOR (an exact decimal text), TOTAL_SECAO.
class DocumentRows : public report::RowSource
{
public:
    DocumentRows(const Reconciliation &r, Document d);
    QStringList columns() const override;
    void rewind() override { m_row = -1; }
    bool next() override { return ++m_row < m_rows.size(); }
    QVariant value(int column) const override;
    int size() const { return int(m_rows.size()); }

private:
    QList<QVariantList> m_rows;
    qsizetype m_row = -1;
};

/// The summary lines of a reconciliation (counts, then the account totals).
QString summaryText(const Reconciliation &r, const std::optional<Place> &only);

/// One document of a reconciliation (A4 portrait, the entity's heading and
/// logo, the lists grouped with their counts and values, the commission's
/// signature lines in the campaign report). Shared by the window (preview)
/// and the command (PDF).
class InventoryDocument
{
public:
    /// @p r must outlive the reports made.
    InventoryDocument(db::Connection &main, const Reconciliation &r, Document d, std::optional<Place> only = {});
    static report::Layout builtIn();
    /// The layout the documents print with: the user's ("inventario_fisico"
    /// of the year's folder) when saved, else the built-in one; a damaged
    /// file is told (dialogs parented to @p parent) and passed over.
    static report::Layout layoutToPrint(QWidget *parent = nullptr);
    std::unique_ptr<report::Report> report(const report::Layout &layout);

private:
    db::Connection &m_main;
    const Reconciliation &m_rec;
    Document m_document;
    std::optional<Place> m_only;
    DocumentRows m_rows;
};

} // namespace inventory
