// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "UAtualizaAnt.h"

#include "Session.h"
#include "TrataErros.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "dialogs/DialogService.h"
#include "text/Formats.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace yearend {

namespace {
// Teal paints the current-year panels and kPrevious the previous-year ones. kSelected is the
// highlighted-row colour in both grids.
const QColor kTeal(0, 128, 128);
const QColor kPrevious(0, 128, 192); // 12615680
const QColor kSelected(247, 222, 156);

// A null or invalid value shows as an empty cell rather than 0,00. Anything else is formatted with
// grouping and two decimals.
QString money(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : formats::formatFloat(v.toDouble(), u"#,##0.00"_s);
}

void paintPanel(QLabel *panel, const QColor &background, const QColor &text = Qt::white)
{
    // Without auto-fill a QLabel does not paint its Window colour, so the background set below
    // would not show.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    panel->setPalette(p);
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

bool ask(const QString &text, QWidget *parent)
{
    // No is the default, so only an explicit Yes returns true.
    return dialogs::message(text, u"Atenção"_s, dialogs::Icon::Question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No, parent)
        == QMessageBox::Yes;
}
} // namespace

/// The columns both grids show: NATUR, CHAPA, DATAE, DISCR, CODIF, NOME, VATO1, VATO3.
class AssetRowsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The model holds a pointer to a list owned by the dialog, not a copy. The list must outlive
    // the model, and each change of list must pass through here so the views reset.
    void setRows(const QList<AssetRow> *rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: a valid parent or no list yet gives no rows.
        return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 8; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const QStringList names{u"NATUR"_s, u"CHAPA"_s, u"DATAE"_s, u"DISCR"_s,
                                       u"CODIF"_s, u"NOME"_s,  u"VATO1"_s, u"VATO3"_s};
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return names.value(section);
        return QAbstractTableModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_rows || role != Qt::DisplayRole)
            return {};
        // The row index is in range because rowCount() reports the list's size and views ask only
        // within it.
        const AssetRow &r = m_rows->at(index.row());
        switch (index.column()) {
        case 0:
            return r.natur;
        case 1:
            return r.chapa;
        case 2:
            // An invalid DATAE shows as an empty cell rather than a formatted invalid date.
            return r.datae.isValid() ? formats::formatDate(r.datae.date()) : QString();
        case 3:
            return r.discr;
        case 4:
            return r.codif.isNull() ? QString() : r.codif.toString();
        case 5:
            return r.nome;
        case 6:
            return money(r.vato1);
        case 7:
            return money(r.vato3);
        default:
            return {};
        }
    }

private:
    const QList<AssetRow> *m_rows = nullptr;
};

TFAtualizaAnt::TFAtualizaAnt(db::Connection &current, db::Connection &previous, TdmLog *log, QWidget *parent)
    : QDialog(parent)
    , m_current(current)
    , m_previous(previous)
    , m_log(log)
{
    // Paired with release() in the destructor, so the previous-year connection is held for exactly
    // the dialog's lifetime.
    m_previous.acquire();
    build();
}

TFAtualizaAnt::~TFAtualizaAnt()
{
    m_previous.release();
}

void TFAtualizaAnt::build()
{
    setObjectName(u"FAtualizaAnt"_s);
    setWindowTitle(u"Atualizar Cadastros do Exercicio Anterior"_s);
    resize(900, 640);
    auto *layout = new QVBoxLayout(this);

    auto *filters = new QHBoxLayout;
    // Each call adds a caption and its line edit to the filter row; the caption's buddy is the
    // edit. In the masks, '0' allows a digit and '_' is the blank character.
    const auto edit = [this, filters](const QString &caption, const QString &name, const QString &mask) {
        auto *label = new QLabel(caption, this);
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setInputMask(mask);
        label->setBuddy(e);
        filters->addWidget(label);
        filters->addWidget(e);
        return e;
    };
    EvDateEdit1 = edit(u"Data Inicial:"_s, u"EvDateEdit1"_s, u"00/00/0000;_"_s);
    EvDateEdit2 = edit(u"Data Final:"_s, u"EvDateEdit2"_s, u"00/00/0000;_"_s);
    MaskEdit1 = edit(u"Chapa:"_s, u"MaskEdit1"_s, u"000/000000;_"_s);
    filters->addStretch();
    layout->addLayout(filters);

    const auto header = [this, layout](const QString &name, const QString &text, const QColor &colour) {
        auto *panel = new QLabel(text, this);
        panel->setObjectName(name);
        panel->setAlignment(Qt::AlignCenter);
        paintPanel(panel, colour);
        layout->addWidget(panel);
        return panel;
    };
    // The model is parented to its view, so both are deleted together. The model pointer is handed
    // back through the reference argument into m_currentModel or m_previousModel.
    const auto grid = [this, layout](const QString &name, AssetRowsModel *&model, const QString &heading) {
        auto *view = new QTableView(this);
        view->setObjectName(name);
        view->setAccessibleName(heading);
        model = new AssetRowsModel(view);
        view->setModel(model);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        QPalette p = view->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, QPalette::Highlight, kSelected);
            p.setColor(group, QPalette::HighlightedText, Qt::black);
        }
        view->setPalette(p);
        view->verticalHeader()->hide();
        // Mouse releases arrive at the viewport and key releases at the view, so both need the
        // filter for eventFilter() to see either kind.
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        layout->addWidget(view, 1);
        return view;
    };
    Panel1 = header(u"Panel1"_s, u"DADOS DO EXERCICIO ATUAL"_s, kTeal);
    // The accessible name is taken from the panel text now. The record counts BitBtn1Click() later
    // writes into the panel do not reach it.
    DBGrid1 = grid(u"DBGrid1"_s, m_currentModel, Panel1->text());
    Panel6 = header(u"Panel6"_s, u"DADOS DO EXERCICIO ANTERIOR"_s, kPrevious);
    DBGrid2 = grid(u"DBGrid2"_s, m_previousModel, Panel6->text());

    auto *details = new QHBoxLayout;
    const QStringList captions{u"Unidade"_s,     u"Setor"_s,           u"Unidade Atual"_s,
                               u"Setor Atual"_s, u"Valor Aquisição"_s, u"Valor Atualizado"_s,
                               u"Valorização"_s};
    // Side 0 is the current year and side 1 the previous. m_detail[side] is filled in this order:
    // CODLO, UNIORIG, DESDO, SUBORIG, CODLO_ATUAL, UNIATU, DESDO_ATUAL, SUBATU, VATO1, VATO3,
    // VATO2. That order must match the texts list in showPair(), which fills the edits by
    // position.
    for (int side = 0; side < 2; ++side) {
        auto *box = new QGroupBox(side == 0 ? u"DADOS DO EXERCICIO ATUAL"_s : u"DADOS DO EXERCICIO ANTERIOR"_s, this);
        box->setObjectName(side == 0 ? u"gbAtual"_s : u"gbAnterior"_s);
        auto *form = new QGridLayout(box);
        auto *title = new QLabel(u"Localização do Bem / Unidade e Setor"_s, box);
        paintPanel(title, side == 0 ? kTeal : kPrevious);
        form->addWidget(title, 0, 0, 1, 3);
        const QString prefix = side == 0 ? u"edAtual"_s : u"edAnterior"_s;
        const QStringList codes{u"CODLO"_s, u"DESDO"_s, u"CODLO_ATUAL"_s, u"DESDO_ATUAL"_s};
        const QStringList names{u"UNIORIG"_s, u"SUBORIG"_s, u"UNIATU"_s, u"SUBATU"_s};
        const auto field = [&](const QString &name) {
            auto *e = new QLineEdit(box);
            e->setObjectName(prefix + name);
            e->setReadOnly(true);
            m_detail[side].append(e);
            return e;
        };
        for (int i = 0; i < 4; ++i) {
            auto *label = new QLabel(captions[i], box);
            QLineEdit *code = field(codes[i]);
            label->setBuddy(code);
            form->addWidget(label, i + 1, 0);
            form->addWidget(code, i + 1, 1);
            form->addWidget(field(names[i]), i + 1, 2);
        }
        const QStringList values{u"VATO1"_s, u"VATO3"_s, u"VATO2"_s};
        for (int i = 0; i < 3; ++i) {
            auto *label = new QLabel(captions[4 + i], box);
            QLineEdit *value = field(values[i]);
            label->setBuddy(value);
            form->addWidget(label, 5 + i, 0);
            form->addWidget(value, 5 + i, 1);
        }
        details->addWidget(box);
    }
    layout->addLayout(details);

    auto *buttons = new QHBoxLayout;
    // autoDefault off keeps any button from becoming the default, so Enter in a filter edit
    // presses none of them. The handler is called through the member pointer.
    const auto button = [this, buttons](const QString &name, const QString &caption, void (TFAtualizaAnt::*handler)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        buttons->addWidget(b);
        return b;
    };
    const auto status = [this, buttons](const QString &name, const QString &text) {
        auto *panel = new QLabel(text, this);
        panel->setObjectName(name);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        setTextColour(panel, Qt::blue);
        buttons->addWidget(panel, 1);
        return panel;
    };
    BitBtn1 = button(u"BitBtn1"_s, u"Abrir"_s, &TFAtualizaAnt::BitBtn1Click);
    BitBtn2 = button(u"BitBtn2"_s, u"Atu. Cadastro Atual"_s, &TFAtualizaAnt::BitBtn2Click);
    pStatus = status(u"pStatus"_s, u"Informações Diferentes"_s);
    pValor = status(u"pValor"_s, u"Valor"_s);
    BitBtn3 = button(u"BitBtn3"_s, u"Proc. Diferênça"_s, &TFAtualizaAnt::BitBtn3Click);
    BitBtn4 = button(u"BitBtn4"_s, u"Atu. Valor"_s, &TFAtualizaAnt::BitBtn4Click);
    layout->addLayout(buttons);

    // The label starts with this prompt. BitBtn1Click() changes it and hides it at the end of each
    // listing.
    pAguarde = new QLabel(u"CLIQUE EM ABRIR PARA INICIAR"_s, this);
    pAguarde->setObjectName(u"pAguarde"_s);
    pAguarde->setAlignment(Qt::AlignCenter);
    paintPanel(pAguarde, kTeal);
    layout->addWidget(pAguarde);
}

void TFAtualizaAnt::refuse(const AppError &e)
{
    dialogs::message(e.text(), u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
    // When the refusal names a focus widget, the child with that object name takes focus. An empty
    // name moves focus nowhere.
    if (const auto *r = dynamic_cast<const AdjustRefused *>(&e))
        if (auto *w = findChild<QWidget *>(r->focus()); w && !r->focus().isEmpty())
            w->setFocus();
}

void TFAtualizaAnt::BitBtn1Click()
{
    // The listing runs without returning to the event loop, so repaint() forces the panel to show
    // before the queries start.
    pAguarde->setText(u"A G U A R D E  . . . "_s);
    pAguarde->show();
    pAguarde->repaint();
    // also after an error
    const auto hide = qScopeGuard([this] {
        pAguarde->hide();
        repaint();
    });
    const AssetFilter filter{MaskEdit1->text(), EvDateEdit1->text(), EvDateEdit2->text()};
    QList<AssetRow> current, previous;
    // Both lists are read into locals first, so a refused filter leaves the previous lists,
    // indexes, pair and grids untouched. Only AdjustRefused is caught here; anything else leaves
    // after the guard hides the panel.
    try {
        current = listAssets(m_current, filter);
        previous = listAssets(m_previous, filter);
    } catch (const AdjustRefused &e) {
        refuse(e);
        return;
    }
    m_currentRows = std::move(current);
    m_previousRows = std::move(previous);
    // The key-to-position indexes must be rebuilt with the lists because compareFrom() and
    // BitBtn3Click() look up positions in them. The pair is cleared because its old positions no
    // longer mean anything.
    m_currentIndex = indexByKey(m_currentRows);
    m_previousIndex = indexByKey(m_previousRows);
    m_pairCurrent = m_pairPrevious = -1;
    // Rows are handed over only after the lists were moved into the members, so the models point
    // at storage that lives as long as the dialog.
    m_currentModel->setRows(&m_currentRows);
    m_previousModel->setRows(&m_previousRows);
    Panel1->setText(u"DADOS DO EXERCICIO ATUAL %1 Registros ..."_s.arg(m_currentRows.size()));
    Panel6->setText(u"DADOS DO EXERCICIO ANTERIOR %1 Registros ..."_s.arg(m_previousRows.size()));
    DBGrid1->setFocus();
}

void TFAtualizaAnt::selectRow(QTableView *grid, qsizetype row)
{
    const QModelIndex index = grid->model()->index(int(row), 0);
    grid->setCurrentIndex(index);
    grid->selectRow(int(row));
    grid->scrollTo(index);
}

bool TFAtualizaAnt::eventFilter(QObject *watched, QEvent *event)
{
    // Release is used, not press, so the view has already moved its current index and
    // compareFrom() reads the new row.
    const bool click = event->type() == QEvent::MouseButtonRelease;
    const bool key = event->type() == QEvent::KeyRelease;
    if (click || key) {
        // The grid whose viewport got the click, or which got the key, drives the comparison. The
        // event is still passed on, never consumed.
        for (QTableView *grid : {DBGrid1, DBGrid2})
            if ((click && watched == grid->viewport()) || (key && watched == grid))
                compareFrom(grid);
    }
    return QDialog::eventFilter(watched, event);
}

void TFAtualizaAnt::compareFrom(QTableView *grid)
{
    // With no current index the row is −1 and the range test below returns.
    const int row = grid->currentIndex().row();
    const bool fromCurrent = grid == DBGrid1;
    const QList<AssetRow> &source = fromCurrent ? m_currentRows : m_previousRows;
    if (row < 0 || row >= source.size())
        return;
    const auto &otherIndex = fromCurrent ? m_previousIndex : m_currentIndex;
    // Example: clicking row 4 of DBGrid1 whose key sits at row 7 of the previous list selects row
    // 7 in DBGrid2 and pairs 4 with 7. With no match the pair is 4 and −1, and the previous-year
    // boxes are cleared.
    const auto found = otherIndex.constFind(source[row].key());
    const qsizetype other = found == otherIndex.constEnd() ? -1 : *found;
    if (other >= 0)
        selectRow(fromCurrent ? DBGrid2 : DBGrid1, other);
    m_pairCurrent = fromCurrent ? row : other;
    m_pairPrevious = fromCurrent ? other : row;
    showPair(m_pairCurrent >= 0 ? &m_currentRows[m_pairCurrent] : nullptr,
             m_pairPrevious >= 0 ? &m_previousRows[m_pairPrevious] : nullptr);
}

void TFAtualizaAnt::showPair(const AssetRow *current, const AssetRow *previous)
{
    // compare() decides the status and the value text. The status turns red for anything but Same,
    // and the value turns red when the values differ.
    const Comparison c = compare(current, previous);
    pStatus->setText(c.statusText());
    setTextColour(pStatus, c.status == Comparison::Status::Same ? Qt::blue : Qt::red);
    pValor->setText(c.previousValue);
    setTextColour(pValor, c.valuesDiffer ? Qt::red : Qt::blue);
    const AssetRow *rows[2] = {current, previous};
    for (int side = 0; side < 2; ++side) {
        const AssetRow *r = rows[side];
        // A missing side gives an empty list. texts.value(i) then returns empty strings, so every
        // box on that side is cleared.
        const QStringList texts = r
            ? QStringList{r->codlo,      r->uniorig, r->desdo,        r->suborig,      r->codloAtual,  r->uniatu,
                          r->desdoAtual, r->subatu,  money(r->vato1), money(r->vato3), money(r->vato2)}
            : QStringList();
        for (qsizetype i = 0; i < m_detail[side].size(); ++i)
            m_detail[side][i]->setText(texts.value(i));
    }
    repaint();
}

const AssetRow *TFAtualizaAnt::previousOfPair()
{
    // Both halves of the pair must exist. A row without a counterpart, or no click yet, gives the
    // warning and no update.
    if (m_pairCurrent < 0 || m_pairPrevious < 0) {
        refuse(AdjustRefused(noCounterpartText()));
        return nullptr;
    }
    return &m_previousRows[m_pairPrevious];
}

void TFAtualizaAnt::refreshAfterUpdate(const QString &key)
{
    if (!ask(u"Registro Atualizado Com Sucesso!\r\rDeseja Atualizar a Lista?"_s, this))
        return;
    // The list is reloaded with whatever the filter edits now hold. The updated row is then found
    // again by key, and the detail boxes are refreshed with its new values.
    BitBtn1Click();
    const auto found = m_currentIndex.constFind(key);
    // If the filter no longer yields that key, nothing is selected and the pair stays cleared.
    if (found == m_currentIndex.constEnd())
        return;
    selectRow(DBGrid1, *found);
    compareFrom(DBGrid1);
}

void TFAtualizaAnt::BitBtn2Click()
{
    const AssetRow *previous = previousOfPair();
    if (!previous || !ask(u"Deseja Atualizar o Registro Atual Com Base no Registro Anterior?"_s, this))
        return;
    // The key for the refresh below is read from this copy, after BitBtn1Click() has replaced the
    // lists the pointer came from.
    const AssetRow row = *previous; // the lists may be read again
    try {
        if (!m_log)
            throw AppError(u"O banco de dados de LOG não está disponível."_s);
        updateRecord(m_current, *m_log, Session::userName(), row);
    } catch (const AdjustRefused &e) {
        refuse(e);
        return;
    } catch (const db::DbError &e) {
        // Database errors are turned into the user's messages by trataErros(), and the list is not
        // reloaded.
        trataErros(e.text());
        return;
    }
    refreshAfterUpdate(row.key());
}

void TFAtualizaAnt::BitBtn4Click()
{
    const AssetRow *previous = previousOfPair();
    // The question shows both previous-year values that would be written, acquisition then
    // updated.
    if (!previous
        || !ask(u"Deseja Atualizar o Registro Atual Com Base no Registro Anterior?\r"_s + valueText(previous->vato1)
                    + u'\r' + valueText(previous->vato3),
                this))
        return;
    const AssetRow row = *previous;
    try {
        if (!m_log)
            throw AppError(u"O banco de dados de LOG não está disponível."_s);
        updateValues(m_current, *m_log, Session::userName(), row);
    } catch (const AdjustRefused &e) {
        refuse(e);
        return;
    } catch (const db::DbError &e) {
        trataErros(e.text());
        return;
    }
    refreshAfterUpdate(row.key());
}

void TFAtualizaAnt::BitBtn3Click()
{
    // Each search resumes one past the last hit, so each differing row is offered once. The loop
    // ends when nextDifference() finds none.
    for (auto at = nextDifference(m_currentRows, m_previousIndex, m_previousRows, 0); at;
         at = nextDifference(m_currentRows, m_previousIndex, m_previousRows, *at + 1)) {
        const AssetRow &r = m_currentRows[*at];
        // Rows are only selected here; compareFrom() is not called, so the pair and detail boxes
        // keep their earlier state until the user clicks or presses a key in a grid.
        selectRow(DBGrid1, *at);
        selectRow(DBGrid2, m_previousIndex.value(r.key()));
        // Yes stops at the shown row, while No moves on to the next difference.
        if (ask(u"O PATRIMONIO .... NATUR: "_s + r.natur + u"  -  CHAPA: "_s + r.chapa + u"   ESTÁ DIFERENTE !!!"_s
                    + u'\r' + u"DESEJA PARAR A BUSCA ?"_s,
                this))
            return;
    }
}

} // namespace yearend
