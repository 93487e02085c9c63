// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "ClientDataSet.h"

#include "ChangeWriter.h"
#include "DbError.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace db {

namespace {

FieldType typeOf(ColumnKind k)
{
    // ColumnKind::Other, and any value outside the switch, maps to String.
    switch (k) {
    case ColumnKind::Text:
        return FieldType::String;
    case ColumnKind::Integer:
        return FieldType::Integer;
    case ColumnKind::Float:
        return FieldType::Float;
    case ColumnKind::Decimal:
        return FieldType::Decimal;
    case ColumnKind::Date:
        return FieldType::Date;
    case ColumnKind::Time:
        return FieldType::Time;
    case ColumnKind::DateTime:
        return FieldType::DateTime;
    case ColumnKind::Blob:
        return FieldType::Blob;
    case ColumnKind::TextBlob:
        return FieldType::Memo;
    case ColumnKind::Boolean:
        return FieldType::Boolean;
    case ColumnKind::Other:
        break;
    }
    return FieldType::String;
}

bool isBlank(const QVariant &v)
{
    // Only an invalid value, a null value or an empty string counts as blank. A string such as " "
    // or "0" does not.
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Invalid and null count as the same thing. Two nulls are equal, and a null never equals a
    // non-null value.
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a == b;
}

/// A number typed the Brazilian way ("1.234,56") or plainly ("1234.56").
bool parseNumber(QString text, double *out)
{
    text = text.trimmed();
    // A comma marks the Brazilian form: dots are dropped as thousands separators and the comma
    // becomes the decimal point, so "1.234,56" is read as 1234.56. Without a comma, "1.234" is
    // read as 1.234.
    if (text.contains(u',')) {
        text.remove(u'.');
        text.replace(u',', u'.');
    }
    // The pattern accepts an optional sign with forms such as "12", "12." or ".5". It rejects
    // exponents and inner spaces.
    static const QRegularExpression re(u"^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"_s);
    if (!re.match(text).hasMatch())
        return false;
    bool ok = false;
    *out = text.toDouble(&ok);
    return ok;
}

QDate parseDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), u"dd/MM/yyyy"_s);
}

/// A date mask left blank ("  /  /    ") means no date.
bool isBlankDateText(const QString &text)
{
    QString t = text;
    // Mask separators and placeholders are removed, so both "  /  /    " and "__/__/____" count as
    // blank.
    t.remove(u'/').remove(u'_').remove(u'.').remove(u':');
    return t.trimmed().isEmpty();
}

} // namespace

// ---- RowUpdate -------------------------------------------------------------

int RowUpdate::indexOf(const QString &name) const
{
    // Field names are stored upper-cased, so the lookup is case-insensitive. It returns the first
    // match, or -1 when there is none.
    const QString n = name.toUpper();
    for (size_t i = 0; i < fields->size(); ++i)
        if ((*fields)[i].name == n)
            return static_cast<int>(i);
    return -1;
}

QVariant RowUpdate::oldValue(const QString &name) const
{
    const int i = indexOf(name);
    // An unknown name, or an index past the end of the list, gives an invalid QVariant.
    return i < 0 ? QVariant() : oldValues.value(i);
}

QVariant RowUpdate::newValue(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? QVariant() : newValues.value(i);
}

bool RowUpdate::isChanged(int i) const
{
    if (i < 0)
        return false;
    switch (kind) {
    case ChangeKind::Inserted:
        // An inserted field counts as changed only when it has a non-null value. This is the same
        // rule writeStatementFor uses to pick insert columns.
        return newValues.value(i).isValid() && !newValues.value(i).isNull();
    case ChangeKind::Deleted:
        return false;
    case ChangeKind::Modified:
        break;
    }
    return !sameValue(oldValues.value(i), newValues.value(i));
}

void RowUpdate::setNewValue(const QString &name, const QVariant &value)
{
    const int i = indexOf(name);
    // This lets beforeUpdate fill in values such as generated keys. An unknown name throws instead
    // of being ignored.
    if (i < 0)
        throw DbError(u"Campo não encontrado: %1"_s.arg(name));
    newValues[i] = value;
}

// ---- ClientDataSet ---------------------------------------------------------

ClientDataSet::ClientDataSet(Connection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_writer(std::make_unique<ChangeWriter>(connection))
{ }

ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::setCommandText(const QString &sql)
{
    // The set is closed so that the next open prepares the new text. Parameters already set are
    // kept.
    if (isActive())
        close();
    m_sql = sql;
}

void ClientDataSet::setParam(const QString &name, const QVariant &value)
{
    // Keys are stored upper-cased, and setting an existing name again replaces its value instead
    // of adding a duplicate.
    const QString key = name.toUpper();
    for (auto &p : m_params)
        if (p.first.toUpper() == key) {
            p.second = value;
            return;
        }
    m_params.append({key, value});
}

QVariant ClientDataSet::param(const QString &name) const
{
    const QString key = name.toUpper();
    for (const auto &p : m_params)
        if (p.first.toUpper() == key)
            return p.second;
    return {};
}

void ClientDataSet::open()
{
    // Open does nothing while the set is active. To run the statement again, use refresh().
    if (isActive())
        return;
    m_query = std::make_unique<Query>(m_connection);
    m_query->prepare(m_sql);
    for (const QString &name : m_query->parameterNames())
        m_query->bind(name, param(name));
    m_query->execute();
    buildFields(*m_query);
    // Opening discards every pending change and deletion.
    m_rows.clear();
    m_deleted.clear();
    m_current = -1;
    m_modified = false;
    // A negative packet fetches every row. Otherwise only the first packet is loaded, and the
    // cursor stays open for later fetches.
    fetchRows(m_packet < 0 ? -1 : m_packet);
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    setState(State::Browse);
    emit rowsReset();
    emit currentChanged(m_current);
}

void ClientDataSet::close()
{
    if (!isActive() && !m_query)
        return;
    // The fields are kept, so that buildFields can reuse them on the next open.
    m_query.reset();
    m_rows.clear();
    m_deleted.clear();
    m_current = -1;
    m_bof = m_eof = true;
    setState(State::Inactive);
    emit rowsReset();
    emit currentChanged(-1);
}

void ClientDataSet::refresh()
{
    // Changes not yet applied are lost.
    close();
    open();
}

void ClientDataSet::buildFields(const Query &q)
{
    // Fields are kept across reopenings of the same statement, so their
    // settings (labels, formats, provider flags) survive a refresh.
    const bool same = static_cast<int>(m_fields.size()) == q.columnCount()
        && std::equal(m_fields.begin(), m_fields.end(), m_fields.begin(),
                      [&](const Field &f, const Field &) { return f.name == q.column(f.index).name.toUpper(); });
    if (same)
        return;
    m_fields.clear();
    m_index.clear();
    for (int i = 0; i < q.columnCount(); ++i) {
        const ColumnInfo &c = q.column(i);
        Field f;
        f.name = c.name.toUpper();
        f.origin = c.relation.trimmed().toUpper();
        f.column = c.field.trimmed().toUpper();
        f.type = typeOf(c.kind);
        f.size = c.length;
        f.index = i;
        // Computed columns, which have no origin, are never required, even when they are not
        // nullable.
        f.required = !c.nullable && !f.origin.isEmpty();
        f.inWhere = f.type != FieldType::Blob && f.type != FieldType::Memo;
        f.displayLabel = f.name;
        // When column names repeat, lookup by name finds the first of them.
        if (!m_index.contains(f.name))
            m_index.insert(f.name, i);
        m_fields.push_back(f);
    }
    // The hook runs only when the fields are rebuilt, not when they are reused.
    if (onFieldsBuilt)
        onFieldsBuilt(*this);
}

void ClientDataSet::setState(State s)
{
    // Signals are emitted only on a real change of state.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void ClientDataSet::ensureBrowse() const
{
    if (!isActive())
        throw DbError(u"Operação inválida: o arquivo não está aberto."_s);
}

void ClientDataSet::fetchRows(int count)
{
    if (!m_query)
        return;
    const int first = recordCount();
    int n = 0;
    // A negative count reads until the cursor is exhausted.
    while (count < 0 || n < count) {
        if (!m_query->next()) {
            // After this point no further rows can be fetched until the next open.
            m_query.reset(); // cursor closed, its transaction ended
            break;
        }
        Row r;
        r.original = m_query->row();
        r.current = r.original;
        m_rows.push_back(std::move(r));
        ++n;
    }
    if (n > 0)
        emit rowsFetched(first, first + n - 1);
}

int ClientDataSet::fetchMore(int count)
{
    const int before = recordCount();
    fetchRows(count);
    // End-of-file is cleared only for a positioned set that actually received new rows.
    if (m_current >= 0 && m_eof && recordCount() > before)
        m_eof = false;
    return recordCount() - before;
}

void ClientDataSet::fetchAll()
{
    fetchMore(-1);
}

void ClientDataSet::sortBy(const QString &name)
{
    ensureBrowse();
    if (isEditing())
        post();
    const int column = fieldIndex(name);
    if (column < 0)
        throw DbError(u"Campo não encontrado: "_s + name);
    // Every row is loaded first, so the sort covers the whole result and not just the rows fetched
    // so far.
    fetchAll();
    auto less = [column](const Row &a, const Row &b) {
        const QVariant &x = a.current.at(column);
        const QVariant &y = b.current.at(column);
        // Nulls sort first. Two strings are compared case-sensitively by code unit. For other
        // types, pairs that cannot be ordered (such as mixed types) are never "less", so the
        // stable sort keeps their relative order.
        if (x.isNull() || y.isNull())
            return x.isNull() && !y.isNull();
        if (x.typeId() == QMetaType::QString && y.typeId() == QMetaType::QString)
            return x.toString().compare(y.toString()) < 0;
        return QVariant::compare(x, y) == QPartialOrdering::Less;
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), less);
    emit rowsReset();
    // Setting the position to -1 makes first() report row 0 even when the position was already 0.
    m_current = -1; // the rows moved under it: signal the new position
    first();
}

int ClientDataSet::fieldIndex(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

Field *ClientDataSet::findField(const QString &name)
{
    const int i = fieldIndex(name);
    // The pointer stays valid until buildFields rebuilds the fields.
    return i < 0 ? nullptr : &m_fields[static_cast<size_t>(i)];
}

Field &ClientDataSet::field(const QString &name)
{
    Field *f = findField(name);
    if (!f)
        throw DbError(u"Campo não encontrado: %1"_s.arg(name));
    return *f;
}

const Field &ClientDataSet::field(const QString &name) const
{
    // The const overload reuses the non-const lookup, which changes nothing.
    return const_cast<ClientDataSet *>(this)->field(name);
}

void ClientDataSet::setCurrent(int row)
{
    // The signal is emitted even when the row is unchanged.
    m_current = row;
    emit currentChanged(row);
}

void ClientDataSet::first()
{
    ensureBrowse();
    if (isEditing())
        post();
    m_bof = true;
    m_eof = m_rows.empty();
    setCurrent(m_rows.empty() ? -1 : 0);
}

void ClientDataSet::last()
{
    ensureBrowse();
    if (isEditing())
        post();
    // Everything is fetched, so the last row really is the last row of the result.
    fetchAll();
    m_eof = true;
    m_bof = m_rows.empty();
    setCurrent(recordCount() - 1);
}

void ClientDataSet::next()
{
    ensureBrowse();
    if (isEditing())
        post();
    if (m_current + 1 >= recordCount())
        fetchRows(m_packet < 0 ? -1 : qMax(m_packet, 1));
    if (m_current + 1 < recordCount()) {
        m_bof = false;
        m_eof = false;
        setCurrent(m_current + 1);
    } else {
        // At the end the position stays where it was and only end-of-file is set.
        m_eof = true;
    }
}

void ClientDataSet::prior()
{
    ensureBrowse();
    if (isEditing())
        post();
    if (m_current > 0) {
        m_eof = false;
        m_bof = false;
        setCurrent(m_current - 1);
    } else {
        m_bof = true;
    }
}

void ClientDataSet::moveTo(int row)
{
    ensureBrowse();
    if (isEditing())
        post();
    // Rows are fetched until the target is loaded or the cursor is exhausted. A row out of range
    // is ignored without an error.
    while (row >= recordCount() && canFetchMore())
        fetchRows(m_packet < 0 ? -1 : qMax(m_packet, 1));
    if (row < 0 || row >= recordCount())
        return;
    m_bof = row == 0;
    m_eof = false;
    setCurrent(row);
}

bool ClientDataSet::locate(const QStringList &fieldNames, const QVariantList &values, bool caseInsensitive)
{
    ensureBrowse();
    std::vector<int> idx;
    for (const QString &n : fieldNames)
        idx.push_back(field(n).index);
    auto matches = [&](const Row &r) {
        for (size_t k = 0; k < idx.size(); ++k) {
            const QVariant &have = r.current.value(idx[k]);
            const QVariant &want = values.value(static_cast<qsizetype>(k));
            // When either side is a string, the two values are compared as text, with optional
            // case-insensitivity. Otherwise a numeric fallback lets integer 5 match 5.0, but 0
            // never matches null, because the two values' blankness must also agree.
            if (have.typeId() == QMetaType::QString || want.typeId() == QMetaType::QString) {
                if (have.toString().compare(want.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive)
                    != 0)
                    return false;
            } else if (!sameValue(have, want)) {
                if (have.toDouble() != want.toDouble() || isBlank(have) != isBlank(want))
                    return false;
            }
        }
        return true;
    };
    // Rows are scanned as they are loaded, one packet at a time, so a match near the start avoids
    // fetching the rest.
    for (int i = 0;; ++i) {
        if (i >= recordCount()) {
            if (!canFetchMore())
                return false;
            fetchRows(m_packet < 0 ? -1 : qMax(m_packet, 1));
            if (i >= recordCount())
                return false;
        }
        if (matches(m_rows[static_cast<size_t>(i)])) {
            // Moving to the match goes through moveTo, which posts any edit in progress.
            moveTo(i);
            return true;
        }
    }
}

QVariant ClientDataSet::value(const QString &name) const
{
    // An unknown name throws even when there is no current row. Without a current row the result
    // is an invalid QVariant.
    const int i = field(name).index;
    if (m_current < 0 || m_current >= recordCount())
        return {};
    return m_rows[static_cast<size_t>(m_current)].current.value(i);
}

// No field check is done here, so an out-of-range row or column gives an invalid QVariant.
QVariant ClientDataSet::value(int row, int column) const
{
    if (row < 0 || row >= recordCount())
        return {};
    return m_rows[static_cast<size_t>(row)].current.value(column);
}

QString ClientDataSet::text(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

QVariant ClientDataSet::oldValue(const QString &name) const
{
    const int i = field(name).index;
    if (m_current < 0 || m_current >= recordCount())
        return {};
    // This is the value as read, or as it stood when the last successful write was merged.
    return m_rows[static_cast<size_t>(m_current)].original.value(i);
}

QVariant ClientDataSet::convert(const Field &f, const QVariant &v) const
{
    // A null input stays null whatever the field's type.
    if (!v.isValid() || v.isNull())
        return {};
    const bool isText = v.typeId() == QMetaType::QString;
    const QString t = isText ? v.toString() : QString();
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        return v.toString();
    // Integer text is trimmed. Blank text becomes null, and text that is not an integer throws
    // FieldError with the field's name.
    case FieldType::Integer: {
        if (!isText)
            return v.toLongLong();
        if (t.trimmed().isEmpty())
            return {};
        bool ok = false;
        const qlonglong n = t.trimmed().toLongLong(&ok);
        if (!ok)
            throw FieldError(f.name, u"'%1' não é um valor inteiro válido"_s.arg(t));
        return n;
    }
    case FieldType::Float:
    // Text goes through parseNumber, so "1.234,56" becomes 1234.56.
    case FieldType::Decimal: {
        if (!isText)
            return v.toDouble();
        if (t.trimmed().isEmpty())
            return {};
        double d = 0;
        if (!parseNumber(t, &d))
            throw FieldError(f.name, u"'%1' não é um valor numérico válido"_s.arg(t));
        return d;
    }
    // Text must be in the form dd/MM/yyyy. A Date field keeps only the QDate, while a DateTime
    // field gets the date at midnight, so "31/01/2024" becomes 31/01/2024 00:00.
    case FieldType::Date:
    case FieldType::DateTime: {
        QDateTime dt;
        if (isText) {
            if (isBlankDateText(t))
                return {};
            const QDate d = parseDate(t);
            if (!d.isValid())
                throw FieldError(f.name, u"'%1' não é uma data válida"_s.arg(t));
            dt = QDateTime(d, QTime(0, 0));
        } else if (v.typeId() == QMetaType::QDate) {
            dt = QDateTime(v.toDate(), QTime(0, 0));
        } else {
            dt = v.toDateTime();
        }
        if (!dt.isValid())
            throw FieldError(f.name, u"Data inválida."_s);
        return f.type == FieldType::Date ? QVariant(dt.date()) : QVariant(dt);
    }
    // Text must be in the form HH:mm:ss, and a blank mask gives null.
    case FieldType::Time: {
        if (isText) {
            if (isBlankDateText(t))
                return {};
            const QTime tm = QTime::fromString(t.trimmed(), u"HH:mm:ss"_s);
            if (!tm.isValid())
                throw FieldError(f.name, u"'%1' não é uma hora válida"_s.arg(t));
            return tm;
        }
        return v.toTime();
    }
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Blob:
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toByteArray());
    }
    return v;
}

// A value that is equal but of another type is still stored, so the row takes on the converted
// type. fieldChanged is emitted only when the value is stored.
void ClientDataSet::setValue(const QString &name, const QVariant &value)
{
    if (!isEditing())
        throw DbError(u"O arquivo não está em modo edição ou inserção!!"_s);
    const Field &f = field(name);
    const QVariant v = convert(f, value);
    Row &r = m_rows[static_cast<size_t>(m_current)];
    if (sameValue(r.current.value(f.index), v) && r.current.value(f.index).typeId() == v.typeId())
        return;
    r.current[f.index] = v;
    m_modified = true;
    emit fieldChanged(f.name);
}

void ClientDataSet::append()
{
    ensureBrowse();
    if (isEditing())
        post();
    // Everything is fetched first, so the new row stays last and no later fetch puts rows after
    // it.
    fetchAll();
    Row r;
    r.kind = ChangeKind::Inserted;
    // The new row starts with every field null, and it becomes a pending change only when it is
    // posted.
    r.original = QVariantList(static_cast<qsizetype>(m_fields.size()));
    r.current = r.original;
    m_rows.push_back(std::move(r));
    m_modified = false;
    m_bof = false;
    m_eof = true;
    m_current = recordCount() - 1;
    setState(State::Insert);
    if (onNewRecord)
        onNewRecord(*this);
    // Defaults set by onNewRecord do not count as edits by the user.
    m_modified = false;
    emit rowsReset();
    emit currentChanged(m_current);
}

void ClientDataSet::edit()
{
    ensureBrowse();
    if (isEditing())
        return;
    if (m_current < 0)
        throw DbError(u"Operação inválida em uma tabela vazia!!"_s);
    // The backup serves both cancel and post's check for real differences.
    m_editBackup = m_rows[static_cast<size_t>(m_current)];
    m_modified = false;
    setState(State::Edit);
}

void ClientDataSet::checkRequired() const
{
    const Row &r = m_rows[static_cast<size_t>(m_current)];
    for (const Field &f : m_fields) {
        // Only required fields that are also written are checked. The first blank one throws
        // FieldError with its label.
        if (!f.required || !f.inUpdate)
            continue;
        if (isBlank(r.current.value(f.index)))
            throw FieldError(f.name, u"O Campo %1 deve ser preenchido!!"_s.arg(f.displayLabel));
    }
}

void ClientDataSet::post()
{
    if (!isEditing())
        return;
    checkRequired();
    Row &r = m_rows[static_cast<size_t>(m_current)];
    // A posted insert becomes pending with the next sequence number. Sequence numbers give the
    // order in which applyUpdates writes.
    if (m_state == State::Insert) {
        r.kind = ChangeKind::Inserted;
        r.pending = true;
        r.sequence = ++m_sequence;
    } else if (m_modified) {
        // Edits that end with every value equal to the backup leave the row clean. A row that is
        // already pending keeps its kind and its first sequence, so an insert that is edited later
        // is still written as an insert.
        bool differs = false;
        for (int i = 0; i < r.current.size() && !differs; ++i)
            differs = !sameValue(r.current[i], m_editBackup.current.value(i));
        if (differs && !r.pending) {
            r.kind = ChangeKind::Modified;
            r.pending = true;
            r.sequence = ++m_sequence;
        }
    }
    m_modified = false;
    setState(State::Browse);
    emit currentChanged(m_current);
}

void ClientDataSet::cancel()
{
    if (m_state == State::Insert) {
        // A cancelled insert removes its row. The position is clamped to the new last row, or set
        // to -1 when no rows remain.
        m_rows.erase(m_rows.begin() + m_current);
        m_current = qMin(m_current, recordCount() - 1);
        m_modified = false;
        setState(State::Browse);
        emit rowsReset();
        emit currentChanged(m_current);
        return;
    }
    if (m_state == State::Edit) {
        // The backup restores the values together with the row's kind and pending state.
        m_rows[static_cast<size_t>(m_current)] = m_editBackup;
        m_modified = false;
        setState(State::Browse);
        emit currentChanged(m_current);
    }
}

void ClientDataSet::remove()
{
    ensureBrowse();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0)
        throw DbError(u"Operação inválida em uma tabela vazia!!"_s);
    Row r = m_rows[static_cast<size_t>(m_current)];
    m_rows.erase(m_rows.begin() + m_current);
    // An insert that was never written is simply dropped. Any other row is logged for deletion
    // with its original values, so the database row is found as it was read.
    if (!(r.pending && r.kind == ChangeKind::Inserted)) {
        // the database row is located by what was read, whatever was edited since
        r.current = r.original;
        r.kind = ChangeKind::Deleted;
        r.pending = true;
        r.sequence = ++m_sequence;
        m_deleted.push_back(std::move(r));
    }
    // After removing the last row, the position moves back one row, or to -1 when the set is
    // empty.
    if (m_current >= recordCount())
        m_current = recordCount() - 1;
    m_eof = m_rows.empty();
    emit rowsReset();
    emit currentChanged(m_current);
}

int ClientDataSet::changeCount() const
{
    // Each pending row and each logged deletion counts once.
    int n = static_cast<int>(m_deleted.size());
    for (const Row &r : m_rows)
        if (r.pending)
            ++n;
    return n;
}

void ClientDataSet::cancelUpdates()
{
    if (isEditing())
        cancel();
    // Pending inserts are dropped and every other row reverts to its original values. Rows that
    // were deleted come back at the end of the set, not at their earlier position.
    std::vector<Row> kept;
    for (Row &r : m_rows) {
        if (r.pending && r.kind == ChangeKind::Inserted)
            continue;
        r.current = r.original;
        r.pending = false;
        kept.push_back(std::move(r));
    }
    for (Row &r : m_deleted) {
        r.pending = false;
        kept.push_back(std::move(r));
    }
    m_deleted.clear();
    m_rows = std::move(kept);
    m_current = m_rows.empty() ? -1 : qBound(0, m_current, recordCount() - 1);
    emit rowsReset();
    emit currentChanged(m_current);
}

int ClientDataSet::applyRow(Row &row, int &errors, int maxErrors, bool &stop, bool deleted)
{
    RowUpdate u;
    u.kind = row.kind;
    u.fields = &m_fields;
    // An insert has no old values and a deletion has no new values. Both lists are sized to the
    // fields, so setNewValue can index them.
    u.oldValues =
        row.kind == ChangeKind::Inserted ? QVariantList(static_cast<qsizetype>(m_fields.size())) : row.original;
    u.newValues = row.kind == ChangeKind::Deleted ? QVariantList(static_cast<qsizetype>(m_fields.size())) : row.current;
    try {
        if (m_provider.beforeUpdate)
            m_provider.beforeUpdate(*this, u);
        // Values that beforeUpdate filled in become the row's own values, but only for rows that
        // still live in the set.
        if (!deleted)
            row.current = u.newValues; // values the provider filled are the row's now
        m_writer->write(u, m_provider);
        if (m_provider.afterUpdate)
            m_provider.afterUpdate(*this, u);
        return 1;
    } catch (const DbError &e) {
        ++errors;
        const ReconcileAction action = m_provider.onError ? m_provider.onError(*this, u, e) : ReconcileAction::Skip;
        if (action == ReconcileAction::Cancel) {
            row.pending = false;
            row.current = row.original;
        }
        if (action == ReconcileAction::Abort || (maxErrors >= 0 && errors > maxErrors))
            stop = true;
        // The result is 1 when the row was written, -1 when it was cancelled, and 0 when it was
        // skipped. A skipped row keeps its pending change.
        return action == ReconcileAction::Cancel ? -1 : 0;
    }
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    ensureBrowse();
    if (isEditing())
        post();
    struct Item
    {
        qint64 sequence;
        bool deleted;
        size_t index;
    };
    std::vector<Item> items;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].pending)
            items.push_back({m_rows[i].sequence, false, i});
    for (size_t i = 0; i < m_deleted.size(); ++i)
        items.push_back({m_deleted[i].sequence, true, i});
    // Sorting by sequence replays the changes in the order they were made, for example a deletion
    // before a later insert of the same key.
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.sequence < b.sequence; });

    int errors = 0;
    bool stop = false;
    std::vector<Item> written, cancelled;
    for (const Item &it : items) {
        if (stop)
            break;
        // Nothing is erased inside the loop, so the saved indices stay valid.
        Row &row = it.deleted ? m_deleted[it.index] : m_rows[it.index];
        const int r = applyRow(row, errors, maxErrors, stop, it.deleted);
        if (r > 0)
            written.push_back(it);
        else if (r < 0)
            cancelled.push_back(it);
    }

    // Written rows leave the change log only when their writes stand: inside
    // the caller's transaction that is when it commits; if it rolls back (a
    // rejected row, a failed audit entry, another dataset of the same save),
    // every change is still there to be written again.
    for (const Item &it : written)
        (it.deleted ? m_deleted[it.index] : m_rows[it.index]).written = true;
    std::vector<size_t> dropDeleted;
    std::vector<Row> restored;
    for (const Item &it : cancelled) {
        if (it.deleted) {
            // Cancelled deletions are marked here so that the scan below collects them, together
            // with any other deletion that is no longer pending.
            m_deleted[it.index].pending = false; // marked: taken out below
            restored.push_back(m_deleted[it.index]);
        }
    }
    for (size_t i = 0; i < m_deleted.size(); ++i)
        if (!m_deleted[i].pending)
            dropDeleted.push_back(i);
    std::vector<size_t> dropInserted;
    // A cancelled insert leaves the set. A cancelled modification stays, already reverted by
    // applyRow.
    for (const Item &it : cancelled)
        if (!it.deleted && m_rows[it.index].kind == ChangeKind::Inserted)
            dropInserted.push_back(it.index);
    // Erasing from the highest index down keeps the lower indices valid.
    std::sort(dropDeleted.rbegin(), dropDeleted.rend());
    for (size_t i : dropDeleted)
        m_deleted.erase(m_deleted.begin() + static_cast<std::ptrdiff_t>(i));
    std::sort(dropInserted.rbegin(), dropInserted.rend());
    for (size_t i : dropInserted)
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
    // A restored deletion returns as a clean row at the end of the set.
    for (Row &r : restored) {
        r.pending = false;
        r.kind = ChangeKind::Modified;
        m_rows.push_back(std::move(r));
    }
    // Outside a transaction the writes already stand and are merged at once. Inside one, merging
    // waits for the transaction's end. The QPointer skips the callback if the set has been
    // destroyed, and a rollback clears only the written marks, so the rows stay pending.
    if (!m_connection.inTransaction()) {
        mergeWritten();
    } else if (!written.empty()) {
        QPointer<ClientDataSet> self(this);
        m_connection.onTransactionEnd([self](bool committed) {
            if (!self)
                return;
            if (committed) {
                self->mergeWritten();
                return;
            }
            for (Row &r : self->m_rows)
                r.written = false;
            for (Row &r : self->m_deleted)
                r.written = false;
        });
    }
    if (!restored.empty() || !dropInserted.empty()) {
        // The current row is kept within the new row count after rows were added or dropped.
        if (m_current >= recordCount())
            m_current = recordCount() - 1;
        if (m_current < 0 && recordCount() > 0)
            m_current = 0;
        emit rowsReset();
    }
    emit currentChanged(m_current);
    // The result is the number of rows that failed. A result of 0 means that every pending change
    // was written.
    return errors;
}

void ClientDataSet::mergeWritten()
{
    for (Row &r : m_rows) {
        if (!r.written)
            continue;
        // A written row becomes clean: its written values become the original ones, and its kind
        // returns to the default used for rows without a pending change.
        r.original = r.current;
        r.pending = false;
        r.written = false;
        r.kind = ChangeKind::Modified;
    }
    // Deletions that were written leave the log.
    m_deleted.erase(std::remove_if(m_deleted.begin(), m_deleted.end(), [](const Row &r) { return r.written; }),
                    m_deleted.end());
}

// ---- Cursor ----------------------------------------------------------------

bool ClientDataSet::Cursor::next()
{
    // The cursor walks only the rows already loaded, never fetches, and moves independently of the
    // set's current row.
    if (m_row + 1 >= m_ds->recordCount())
        return false;
    ++m_row;
    return true;
}

bool ClientDataSet::Cursor::moveTo(int row)
{
    // A row out of range returns false and leaves the cursor where it was.
    if (row < 0 || row >= m_ds->recordCount())
        return false;
    m_row = row;
    return true;
}

QVariant ClientDataSet::Cursor::value(const QString &name) const
{
    // field() throws for an unknown name. The value is read at the cursor's row, not the set's
    // current row.
    return m_ds->value(m_row, m_ds->field(name).index);
}

} // namespace db
