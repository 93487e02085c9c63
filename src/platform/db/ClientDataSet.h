// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "Connection.h"
#include "Query.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class DbError;
class ClientDataSet;
class ChangeWriter;

/// Kind of a dataset field.
enum class FieldType { String, Integer, Float, Decimal, Date, Time, DateTime, Blob, Memo, Boolean };

/// A typed column of a client dataset. Values live in the dataset's rows;
/// the field holds what the windows and the provider need to know of it.
struct Field
{
    QString name;   ///< upper case, as the statement names it
    QString origin; ///< table the column comes from ("" for expressions)
    QString column; ///< its name in that table (the alias may differ)
    FieldType type = FieldType::String;
    int size = 0;          ///< characters for strings
    int index = 0;         ///< position in the row
    bool required = false; ///< post refuses a null or empty value
    bool inUpdate = true;  ///< written by the provider's statements
    bool inWhere = true;   ///< part of the where-all locate
    bool inKey = false;    ///< part of the key-only locate
    QString displayLabel;  ///< caption shown in messages and grid titles
    QString displayFormat; ///< e.g. "#,##0.00#" for money
    QString editMask;      ///< e.g. "!99/99/0000;1;_" for dates
    bool currency = false; ///< money: a typed "." enters ","
};

/// One pending change of the change log.
enum class ChangeKind { Inserted, Modified, Deleted };

/// A row as the provider writes it: its old values (as read) and its new
/// values; the before-update hook may set new values.
class RowUpdate
{
public:
    ChangeKind kind = ChangeKind::Modified;
    const std::vector<Field> *fields = nullptr;
    QVariantList oldValues; ///< empty values for an inserted row
    QVariantList newValues; ///< empty values for a deleted row

    int indexOf(const QString &name) const;
    QVariant oldValue(const QString &name) const;
    QVariant newValue(const QString &name) const;
    /// Whether the column's new value differs from its old one (always true
    /// for a non-null value of an inserted row, false for a deleted row).
    bool isChanged(int i) const;
    bool isChanged(const QString &name) const { return isChanged(indexOf(name)); }
    void setNewValue(const QString &name, const QVariant &value);
};

/// What to do with a row the database rejected.
enum class ReconcileAction {
    Cancel, ///< undo the row's change (a deletion comes back, an insert goes away)
    Skip,   ///< keep the change pending in the change log
    Abort   ///< stop applying; this row and the rest stay pending
};

/// Writes a client dataset's changes to one table: generated statements bind
/// every value as a parameter; hooks run per row.
struct Provider
{
    enum class UpdateMode { WhereAll, WhereKeyOnly };

    QString tableName; ///< table written
    UpdateMode updateMode = UpdateMode::WhereAll;
    QStringList keyFields;    ///< for WhereKeyOnly (and the log)
    QSet<QString> notWritten; ///< upper-case names never written

    /// Before each row's statement (fill values, numbering).
    std::function<void(ClientDataSet &, RowUpdate &)> beforeUpdate;
    /// After each row was written (the audit entry). An exception here
    /// counts as the row's error.
    std::function<void(ClientDataSet &, const RowUpdate &)> afterUpdate;
    /// When the database rejects a row; the default keeps it pending.
    std::function<ReconcileAction(ClientDataSet &, const RowUpdate &, const DbError &)> onError;
};

/// An in-memory dataset filled from a statement with named parameters, edited
/// row by row, with a change log written back by applyUpdates().
///
/// States: Inactive, Browse, Edit, Insert. setValue() works in Edit and
/// Insert; post() checks required fields and records the change; cancel()
/// drops the edit. Rows are fetched from the open statement as they are
/// needed (fetchMore), or all at once (fetchAll).
class ClientDataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit ClientDataSet(Connection &connection, QObject *parent = nullptr);
    ~ClientDataSet() override;

    Connection &connection() const { return m_connection; }

    void setCommandText(const QString &sql);
    const QString &commandText() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    /// Rows fetched at open and per fetchMore(); -1 fetches all at open.
    void setPacketRecords(int n) { m_packet = n; }

    Provider &provider() { return m_provider; }

    /// Runs when the fields are built from the statement (at the first open):
    /// labels, formats, masks and provider flags are set here.
    std::function<void(ClientDataSet &)> onFieldsBuilt;
    /// Runs when append() starts a new row, to give it initial values.
    std::function<void(ClientDataSet &)> onNewRecord;

    void open();
    void close();
    /// Re-runs the statement; the current position moves to the first row.
    void refresh();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // fields
    const std::vector<Field> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;
    Field &field(const QString &name);
    const Field &field(const QString &name) const;
    Field *findField(const QString &name);

    // navigation
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recNo() const { return m_current; } ///< 0-based; -1 when empty
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    /// Finds a row whose named fields equal @p values (text compared without
    /// regard to case when @p caseInsensitive); moves there and returns true.
    bool locate(const QStringList &fieldNames, const QVariantList &values, bool caseInsensitive = false);

    // fetching
    bool canFetchMore() const { return m_query != nullptr; }
    int fetchMore(int count);
    void fetchAll();
    /// Orders the rows in memory by field @p name (nulls first, equal values
    /// keeping their order), after fetching the rest of the open statement so
    /// that no later row comes out of order; then moves to the first row.
    void sortBy(const QString &name);

    // values of the current row
    QVariant value(const QString &name) const;
    QVariant value(int row, int column) const;
    QString text(const QString &name) const; ///< value as text ("" for null)
    /// Sets a field of the current row; converts text to the field's type
    /// and throws FieldError when it cannot be (letters in a number, an
    /// impossible date). Needs Edit or Insert.
    void setValue(const QString &name, const QVariant &value);
    void clearValue(const QString &name) { setValue(name, QVariant()); }
    /// The value the current row had when it was read (null for a new row).
    QVariant oldValue(const QString &name) const;

    // editing
    void append();
    void edit();
    void post();
    void cancel();
    /// Deletes the current row (into the change log).
    void remove();
    bool modified() const { return m_modified; }

    // change log
    int changeCount() const;
    bool hasChanges() const { return changeCount() > 0; }
    /// Writes the pending changes in the order they were made; returns the
    /// number of rows the database rejected. maxErrors < 0: no limit; a row
    /// past the limit stops applying.
    int applyUpdates(int maxErrors = -1);
    /// Drops every pending change, restoring the rows as read.
    void cancelUpdates();

    /// A second, independent position over the same rows.
    class Cursor
    {
    public:
        explicit Cursor(const ClientDataSet &ds)
            : m_ds(&ds)
        { }
        bool isEmpty() const { return m_ds->recordCount() == 0; }
        int row() const { return m_row; }
        void first() { m_row = 0; }
        void last() { m_row = m_ds->recordCount() - 1; }
        bool next();
        bool moveTo(int row);
        QVariant value(const QString &name) const;

    private:
        const ClientDataSet *m_ds;
        int m_row = 0;
    };
    Cursor cloneCursor() const { return Cursor(*this); }

signals:
    void stateChanged(db::ClientDataSet::State state);
    /// The current row moved (or its content was replaced).
    void currentChanged(int row);
    /// A field of the current row got a new value.
    void fieldChanged(const QString &name);
    /// Rows were added or removed; grids re-read.
    void rowsReset();
    void rowsFetched(int first, int last);

private:
    struct Row
    {
        QVariantList original; ///< as read (empty for inserted rows)
        QVariantList current;
        ChangeKind kind = ChangeKind::Modified;
        bool pending = false; ///< has a change in the log
        bool written = false; ///< written in a transaction that has not ended yet
        qint64 sequence = 0;  ///< order of the change
    };

    void buildFields(const Query &q);
    void setState(State s);
    void ensureBrowse() const;
    void fetchRows(int count);
    QVariant convert(const Field &f, const QVariant &value) const;
    void checkRequired() const;
    int applyRow(Row &row, int &errors, int maxErrors, bool &stop, bool deleted);
    void setCurrent(int row);
    /// The written rows leave the change log (their writes stand).
    void mergeWritten();

    Connection &m_connection;
    QString m_sql;
    Params m_params;
    int m_packet = -1;
    Provider m_provider;
    std::unique_ptr<Query> m_query;
    std::vector<Field> m_fields;
    std::vector<Row> m_rows;
    std::vector<Row> m_deleted;
    Row m_editBackup;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    State m_state = State::Inactive;
    qint64 m_sequence = 0;
    QHash<QString, int> m_index;
    /// Writes the change log's rows (its statements are prepared once per shape).
    std::unique_ptr<ChangeWriter> m_writer;
};

/// A value that cannot be what its field needs; the text is the user's message.
class FieldError : public std::runtime_error
{
public:
    FieldError(QString field, QString text)
        : std::runtime_error(text.toStdString())
        , m_field(std::move(field))
        , m_text(std::move(text))
    { }
    const QString &field() const { return m_field; }
    const QString &text() const { return m_text; }

private:
    QString m_field;
    QString m_text;
};

} // namespace db
