// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "UGridPat.h"

#include "Aguarde.h"
#include "Dados_Log.h"
#include "EditableRows.h"
#include "FormParts.h"
#include "FrmPesq.h"
#include "GridTce.h"
#include "PesqPlanoContas.h"
#include "Session.h"
#include "Tdm.h"
#include "db/DataSource.h"
#include "widgets/StripedGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace assets {

namespace {

/// The code cell's editor: the typed code and its ellipsis button, which
/// opens the audit court's chart instead.
class CodeCellDelegate : public QStyledItemDelegate
{
public:
    CodeCellDelegate(std::function<void()> ellipsis, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_ellipsis(std::move(ellipsis))
    { }
    // The button is made a child of the editor under the name "EditButton", and
    // updateEditorGeometry finds it by that name. Renaming it in one place breaks the other.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *button = new QToolButton(editor);
        button->setObjectName(u"EditButton"_s);
        button->setText(u"..."_s);
        button->setCursor(Qt::ArrowCursor);
        // Without focus, clicking the button leaves the keyboard focus on the editor.
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, editor, [this, editor] {
            editor->hide(); // the typed text is abandoned for the chosen code
            // Queued on the window, the callback runs only after the click has been handled, so
            // the chart lookup does not open inside the editor's own signal.
            QMetaObject::invokeMethod(this->parent(), m_ellipsis, Qt::QueuedConnection);
        });
        return editor;
    }
    // The button is a square as tall as the cell, set at its right edge. For a 200 by 24 cell, it
    // sits at x 176 and measures 24 by 24.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
        if (auto *button = editor->findChild<QToolButton *>(u"EditButton"_s))
            button->setGeometry(option.rect.width() - option.rect.height(), 0, option.rect.height(),
                                option.rect.height());
    }

private:
    std::function<void()> m_ellipsis;
};

} // namespace

TfrmGridPat::TfrmGridPat(QWidget *parent)
    : DataEntryWindow(parent)
{
    setObjectName(u"frmGridPat"_s);
    setWindowTitle(u"Manutenção dos Cadastros de Patrimônios por Gride"_s);
    setModal(true);
    resize(900, 560);
    // Without the main or the log data module, m_rows stays null. Each handler checks it, and the
    // grid gets no model.
    if (dm && dmLog)
        m_rows = std::make_unique<gridtce::TceRows>(dm->Conexao, *dmLog, Session::userName());

    auto *layout = new QVBoxLayout(this);
    DBGrid1 = new widgets::StripedGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setToolTip(u"Fichas da Receita Cadastradas"_s);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    if (m_rows) {
        m_source = std::make_unique<db::DataSource>(&m_rows->rows());
        m_model = new EditableRows(m_source.get(), DBGrid1);
        QList<widgets::DataSetModel::Column> columns;
        for (const QString &c : gridtce::columns())
            columns.append({c, c});
        m_model->setColumns(columns);
        m_model->setFetchSize(gridtce::kPacketRows);
        // Only the audit-court code column accepts edits.
        m_model->editable = {u"BALCO_TCE"_s};
        // The edit is taken only when setCode accepts it. If setCode throws inside guarded, taken
        // stays false and the cell keeps its value.
        m_model->onEdit = [this](int row, const QString &, const QVariant &value) {
            bool taken = false;
            guarded([&] { taken = setCode(row, value.toString()); });
            return taken;
        };
        DBGrid1->setModel(m_model);
        // The delegate is placed by the column's index in gridtce::columns(), the same list the
        // model's columns are built from, so the two stay aligned.
        DBGrid1->setItemDelegateForColumn(
            int(gridtce::columns().indexOf(u"BALCO_TCE"_s)),
            new CodeCellDelegate([this] { guarded([this] { DBGrid1EditButtonClick(); }); }, this));
    }
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([this, column] { DBGrid1TitleClick(column); }); });
    layout->addWidget(DBGrid1, 1);

    popMenu = new QMenu(this);
    popMenu->setObjectName(u"popMenu"_s);
    QAction *insert = popMenu->addAction(u"Inserir Código"_s);
    insert->setObjectName(u"InserirCdigo1"_s);
    popMenu->addSeparator();
    QAction *replicate = popMenu->addAction(u"Replicar Código"_s);
    replicate->setObjectName(u"ReplicarCdigo1"_s);
    connect(insert, &QAction::triggered, this, [this] { guarded([this] { InserirCdigo1Click(); }); });
    connect(replicate, &QAction::triggered, this, [this] { guarded([this] { ReplicarCdigo1Click(); }); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu position arrives in viewport coordinates and has to be mapped to the screen.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popMenu->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    // the cell's ellipsis: the chart lookup from the keyboard as well
    auto *ellipsis = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), DBGrid1);
    connect(ellipsis, &QShortcut::activated, this, [this] { guarded([this] { DBGrid1EditButtonClick(); }); });

    auto *bottom = new QHBoxLayout;
    btncancel = forms::formButton(u"btncancel"_s, u"&Fechar"_s, this, QStyle::SP_DialogCloseButton);
    bottom->addStretch();
    bottom->addWidget(btncancel);
    layout->addLayout(bottom);
    wire(btncancel, [this] { reject(); });
    cancelOnEscape([this] { reject(); });
}

TfrmGridPat::~TfrmGridPat() = default;

void TfrmGridPat::FormShow()
{
    // When the rows could not be built, the error is shown and nothing is opened.
    if (!m_rows) {
        dialogs::error(u"O banco de dados de LOG não está disponível."_s, this);
        return;
    }
    m_rows->open();
}

void TfrmGridPat::DBGrid1TitleClick(int column)
{
    if (!m_rows)
        return;
    // The clicked column's field name is passed to open, so the sorting comes from the query.
    m_rows->open(m_model->fieldName(column)); // ordered in the database, on the first row
    DBGrid1->setFocus();
}

void TfrmGridPat::DBGrid1EditButtonClick()
{
    InserirCdigo1Click();
}

void TfrmGridPat::InserirCdigo1Click()
{
    // With no rows, there is nothing to put a code on.
    if (!m_rows || m_rows->rows().isEmpty())
        return;
    // The current row is captured before the lookup dialog opens, and the picked code is written
    // to that row.
    const int row = m_rows->rows().recNo();
    const std::optional<QString> code = forms::pick<registers::TFrmPesqPlanoContas>(
        this, "balco", [](registers::TFrmPesqPlanoContas &p) { p.Tabela = u"CONPLA_TCE"_s; });
    // A cancelled lookup gives no code and leaves the row as it was.
    if (code)
        setCode(row, *code);
}

// The method returns true when the code is unchanged or when it is written. It returns false when
// the check refuses the code or the write does not succeed.
bool TfrmGridPat::setCode(int row, const QString &code)
{
    db::ClientDataSet &ds = m_rows->rows();
    ds.moveTo(row);
    const QString typed = code.trimmed();
    // Comparing trimmed texts means re-entering the same code, or only adding spaces to it, writes
    // nothing and produces no audit entry.
    if (typed == ds.text(u"BALCO_TCE"_s).trimmed())
        return true;
    // A non-empty refusal text means the code is not accepted. The warning is shown, and the false
    // return keeps the cell from taking the edit.
    const QString refusal = gridtce::checkCode(dm->Conexao, typed);
    if (!refusal.isEmpty()) {
        dialogs::message(refusal, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
        return false;
    }
    if (!ds.isEditing())
        ds.edit();
    ds.setValue(u"BALCO_TCE"_s, typed.isEmpty() ? QVariant() : QVariant(typed)); // an empty cell clears it
    ds.post();
    // Each accepted change is written at once, and its outcome is reported.
    const BulkOutcome outcome = m_rows->writePending();
    tellOutcome(outcome, this);
    return outcome.kind == BulkOutcome::Kind::Written;
}

// The account, code and asset key are taken from the current row. They drive both the question and
// the replication.
void TfrmGridPat::ReplicarCdigo1Click()
{
    if (!m_rows || m_rows->rows().isEmpty())
        return;
    db::ClientDataSet &ds = m_rows->rows();
    const QString balco = ds.text(u"BALCO"_s);
    const QString code = ds.text(u"BALCO_TCE"_s).trimmed();
    const AssetKey key{ds.text(u"NATUR"_s), ds.text(u"CHAPA"_s)};
    const QString question = u"Deseja realmente replicar o Campo BALCO_TCE do item  \""_s + key.natur + u'/' + key.chapa
        + u"\"\rpara todos os items abaixo com o mesmo BALCO?"_s;
    // The question defaults to No, so pressing Enter does not replicate.
    if (dialogs::message(question, u"Atenção"_s, dialogs::Icon::Question, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    BulkOutcome outcome;
    {
        AguardeProgress progress(window(), true);
        progress.window().setTag(2);
        outcome = m_rows->replicate(key, balco, code, &progress);
    }
    tellOutcome(outcome, this);
}

} // namespace assets
