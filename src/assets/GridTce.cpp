// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "GridTce.h"

#include "AssetChecks.h"
#include "Dados_Log.h"
#include "db/ChangeWriter.h"
#include "db/DbError.h"

using namespace Qt::StringLiterals;

namespace assets::gridtce {

namespace {

// The inner join lists only assets whose BALCO has an entry in CONPLA; columns 0 and 1 are NATUR
// and CHAPA, which replicate relies on.
const QString kSelect = u"SELECT\r\nCADPAT.NATUR, CADPAT.CHAPA, CADPAT.DISCR, CADPAT.BALCO, CONPLA.TITCO, "
                        "CADPAT.BALCO_TCE\r\nFROM CADPAT\r\nINNER JOIN CONPLA ON CONPLA.BALCO = CADPAT.BALCO\r\n"_s;

// "chapa" gives "CADPAT.CHAPA" and "titco" gives "CONPLA.TITCO"; NATUR and unknown names give
// empty, since the statement already ends by group and plate.
QString orderExpression(const QString &column)
{
    const QString c = column.toUpper();
    if (c == u"TITCO")
        return u"CONPLA.TITCO"_s;
    if (columns().contains(c) && c != u"NATUR")
        return u"CADPAT."_s + c;
    return {};
}

} // namespace

const QStringList &columns()
{
    static const QStringList c{u"NATUR"_s, u"CHAPA"_s, u"DISCR"_s, u"BALCO"_s, u"TITCO"_s, u"BALCO_TCE"_s};
    return c;
}

QString statement(const QString &column, bool byAccount)
{
    QString sql = kSelect;
    if (byAccount)
        sql += u"WHERE CADPAT.BALCO = :balco\r\n"_s;
    const QString by = orderExpression(column);
    // Column "DISCR" gives "ORDER BY CADPAT.DISCR, CADPAT.NATUR, CADPAT.CHAPA"; an empty column
    // gives "ORDER BY CADPAT.NATUR, CADPAT.CHAPA".
    return sql + u"ORDER BY "_s + (by.isEmpty() ? QString() : by + u", "_s) + u"CADPAT.NATUR, CADPAT.CHAPA"_s;
}

QString checkCode(db::Connection &main, const QString &code)
{
    // A blank code is accepted with an empty message.
    if (code.trimmed().isEmpty())
        return {};
    // The code is looked up in the ConplaTce chart; no title means not found, a group heading is
    // refused with its own message.
    const checks::Account a = checks::account(main, checks::Chart::ConplaTce, code.trimmed());
    if (!a.title)
        return checks::kAccountNotFound;
    if (a.groupHeading)
        return checks::kGroupHeading;
    return {};
}

TceRows::TceRows(db::Connection &main, TdmLog &log, QString user)
    : m_main(main)
    , m_log(log)
    , m_user(std::move(user))
    , m_rows(std::make_unique<db::ClientDataSet>(main))
{
    setUp(*m_rows);
    // Rows are fetched kPacketRows at a time.
    m_rows->setPacketRecords(kPacketRows);
}

TceRows::~TceRows() = default;

void TceRows::setUp(db::ClientDataSet &ds)
{
    db::Provider &p = ds.provider();
    p.tableName = u"CADPAT"_s;
    // Updates match the row by NATUR and CHAPA only; DISCR, BALCO and TITCO are never written.
    p.updateMode = db::Provider::UpdateMode::WhereKeyOnly;
    p.keyFields = {u"NATUR"_s, u"CHAPA"_s};
    p.notWritten = {u"DISCR"_s, u"BALCO"_s, u"TITCO"_s};
    // Every written row gets a change entry under this user.
    p.afterUpdate = [this](db::ClientDataSet &, const db::RowUpdate &row) {
        m_log.changeLog(m_user, u"CADPAT"_s, row);
    };
    // nothing is shown while the row's transaction is open: the error is kept and told after the rollback
    p.onError = [this](db::ClientDataSet &, const db::RowUpdate &, const db::DbError &e) {
        m_error = e.text();
        return db::ReconcileAction::Abort;
    };
    // Whenever the fields are rebuilt, NATUR and CHAPA are marked required and part of the key.
    ds.onFieldsBuilt = [](db::ClientDataSet &d) {
        for (const char *key : {"NATUR", "CHAPA"})
            if (db::Field *f = d.findField(QString::fromLatin1(key))) {
                f->required = true;
                f->inKey = true;
            }
    };
}

void TceRows::open(const QString &column)
{
    // The column is kept upper-cased only when it yields an order expression, so "natur" or an
    // unknown name keeps an empty order; replicate reuses it.
    m_order = orderExpression(column).isEmpty() ? QString() : column.toUpper();
    // The rows are closed before the statement changes, then reopened on the new order.
    m_rows->close();
    m_rows->setCommandText(statement(m_order));
    m_rows->open();
}

BulkOutcome TceRows::writePending()
{
    db::ClientDataSet &ds = *m_rows;
    // The key, such as "001/000057", is read before the write, while the posted row is current.
    const QString key = ds.text(u"NATUR"_s) + u'/' + ds.text(u"CHAPA"_s);
    // Cleared so a rejection message from an earlier row is not reported again.
    m_error.clear();
    BulkOutcome outcome = runBulk(m_main, m_log, nullptr, [&](BulkRun &run) {
        run.current = key;
        // A positive return from applyUpdates is taken as a rejected row; throwing with the text
        // kept by onError ends the run.
        if (ds.applyUpdates(0) > 0)
            throw AppError(m_error);
        return 1;
    });
    if (outcome.kind != BulkOutcome::Kind::Written)
        ds.cancelUpdates(); // the row shows its stored code again
    return outcome;
}

BulkOutcome TceRows::replicate(const AssetKey &from, const QString &balco, const QString &code, BulkProgress *progress)
{
    // A separate dataset over the same ordered statement, limited to account balco and fully
    // fetched, so "below" follows the grid's order.
    db::ClientDataSet below(m_main);
    below.setCommandText(statement(m_order, true));
    below.setParam(u"balco"_s, balco);
    below.open();
    below.fetchAll();
    const int tce = below.fieldIndex(u"BALCO_TCE"_s);
    // the rows after @p from in the shown order, that do not hold the code yet
    QList<int> changed;
    bool after = false;
    // after is set only once the from row has been passed, so from itself and every row before it
    // are skipped; if from is absent nothing changes.
    for (int r = 0; r < below.recordCount(); ++r) {
        if (after && below.value(r, tce).toString() != code)
            changed.append(r);
        if (below.value(r, 0).toString() == from.natur && below.value(r, 1).toString() == from.chapa)
            after = true;
    }
    db::Provider provider;
    // setUp gives below the same provider as the grid, including the log hook, and that provider
    // is copied for the writer.
    setUp(below);
    provider = below.provider();
    BulkOutcome outcome = runBulk(m_main, m_log, progress, [&](BulkRun &run) {
        run.begin(u"Replicando o código do TCE..."_s, int(changed.size()));
        db::ChangeWriter writer(m_main);
        int done = 0;
        for (int r : changed) {
            db::RowUpdate u;
            u.kind = db::ChangeKind::Modified;
            u.fields = &below.fields();
            // Old values take every field of the row; the new values differ only in BALCO_TCE, and
            // an empty code stores null.
            for (int c = 0; c < int(below.fields().size()); ++c)
                u.oldValues.append(below.value(r, c));
            u.newValues = u.oldValues;
            u.newValues[tce] = code.isEmpty() ? QVariant() : QVariant(code);
            run.current = u.oldValues.at(0).toString() + u'/' + u.oldValues.at(1).toString();
            writer.write(u, provider);
            // The writer does not go through applyUpdates, so the change entry is logged
            // explicitly after each write.
            provider.afterUpdate(below, u);
            run.advance(++done);
        }
        return done;
    });
    // the grid shows what is stored now, on the row the replication started from
    open(m_order);
    m_rows->locate({u"NATUR"_s, u"CHAPA"_s}, {from.natur, from.chapa});
    return outcome;
}

} // namespace assets::gridtce
