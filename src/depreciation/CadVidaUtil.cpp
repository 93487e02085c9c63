// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadVidaUtil.h"

#include "Dados_Log.h"
#include "EntryKeys.h"
#include "FormParts.h"
#include "FrmPesq.h"
#include "PesqPlanoContas.h"
#include "Session.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "widgets/StripedGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace depreciation {

namespace {

QString percent(const Decimal &d)
{
    return d.toString(Decimal::Convention::Program, 2);
}

QString notDepreciated(bool exempt)
{
    return exempt ? u"Sim"_s : QString();
}

} // namespace

// Switches the model to the per-account layout inside a model reset, so attached views ask again
// for rowCount, columnCount and the headers. The column count changes with the mode: 5 per
// account, 4 per asset.
void LifeModel::setAccounts(QList<AccountLife> rows)
{
    beginResetModel();
    m_perAsset = false;
    m_accounts = std::move(rows);
    endResetModel();
}

// Works like setAccounts but per asset. The m_perAsset flag decides which of the two lists every
// other method reads; the list not in use stays stored but is ignored.
void LifeModel::setAssets(QList<AssetLife> rows)
{
    beginResetModel();
    m_perAsset = true;
    m_assets = std::move(rows);
    endResetModel();
}

// Flat table: a valid parent has no children. The row count comes from whichever list the mode
// flag selects.
int LifeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_perAsset ? m_assets.size() : m_accounts.size());
}

int LifeModel::columnCount(const QModelIndex &parent) const
{
    // Five per-account columns (account, title, months, residual, mark). There are four per-asset
    // columns because group and plate share one.
    return parent.isValid() ? 0 : (m_perAsset ? 4 : 5);
}

QVariant LifeModel::data(const QModelIndex &index, int role) const
{
    // Only display text is served. The row check rejects an index that outlived a reset which
    // shortened the list.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount())
        return {};
    if (m_perAsset) {
        const AssetLife &a = m_assets.at(index.row());
        switch (index.column()) {
        case 0:
            // Group and plate are joined as "group/plate" in a single cell.
            return a.natur + u'/' + a.chapa;
        case 1:
            // months is optional: an unset life shows an empty cell rather than 0.
            return a.months ? QString::number(*a.months) : QString();
        case 2:
            // The per-asset residual is optional too; an empty cell means the exception sets no
            // residual.
            return a.residual ? percent(*a.residual) : QString();
        default:
            // The default branch covers column 3 and any column past it.
            return notDepreciated(a.exempt);
        }
    }
    const AccountLife &a = m_accounts.at(index.row());
    switch (index.column()) {
    case 0:
        return a.balco;
    case 1:
        return a.titco;
    case 2:
        return a.months ? QString::number(*a.months) : QString();
    case 3:
        // An account's residual is a plain value, but it is hidden for exempt accounts, which are
        // not depreciated.
        return a.exempt ? QString() : percent(a.residual);
    default:
        return notDepreciated(a.exempt);
    }
}

QVariant LifeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The titles follow the order of the data() switches. Adding a column means changing both
    // lists, data() and columnCount together.
    static const QStringList accounts{u"Conta"_s, u"Título"_s, u"Vida Útil (meses)"_s, u"Residual (%)"_s,
                                      u"Não Depreciar"_s};
    static const QStringList assets{u"Grupo/Chapa"_s, u"Vida Útil (meses)"_s, u"Residual (%)"_s, u"Não Depreciar"_s};
    const QStringList &titles = m_perAsset ? assets : accounts;
    // Vertical headers, other roles and out-of-range sections fall back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size())
        return titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

TFrmCadVidaUtil::TFrmCadVidaUtil(QWidget *parent)
    : DataEntryWindow(parent)
{
    setObjectName(u"FrmCadVidaUtil"_s);
    setWindowTitle(u"Tabela de Vida Útil e Valor Residual"_s);
    // buildUi must run before wire(), because it creates the buttons that wire() connects.
    buildUi();
    wire(btnGravar, &TFrmCadVidaUtil::btnGravarClick);
    wire(btnExcluir, &TFrmCadVidaUtil::btnExcluirClick);
    wire(btnGravarBem, &TFrmCadVidaUtil::btnGravarBemClick);
    wire(btnExcluirBem, &TFrmCadVidaUtil::btnExcluirBemClick);
    wire(SpeedButton1, &TFrmCadVidaUtil::SpeedButton1Click);
}

void TFrmCadVidaUtil::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    // setMaxLength caps the typed length of each edit: 6 for the account code, 4 for months, 7 for
    // residual, 3 for group and 6 for plate.
    const auto edit = [this](const QString &name, int length) {
        QLineEdit *e = forms::entryEdit(name, this);
        e->setMaxLength(length);
        return e;
    };
    const auto labelled = forms::addLabelled;
    // Both grids share this setup, but each shows its own LifeModel member. refresh() only loads
    // accounts into m_accounts and only loads assets into m_assets.
    const auto grid = [this](const QString &name, LifeModel *model) {
        auto *g = new widgets::StripedGrid(this);
        g->setObjectName(name);
        g->setModel(model);
        g->horizontalHeader()->setStretchLastSection(true);
        return g;
    };

    // Row 0 holds the edits and Gravar, row 1 the checkbox and Excluir. Row 2 holds the grid
    // across all eight layout columns.
    auto *accountBox = new QGroupBox(u" Por Conta Patrimonial  "_s, this);
    accountBox->setObjectName(u"GroupBoxConta"_s);
    auto *a = new QGridLayout(accountBox);
    EditBalco = edit(u"EditBalco"_s, 6);
    SpeedButton1 = forms::searchButton(u"SpeedButton1"_s, u"Pesquisar"_s, this);
    EditMeses = edit(u"EditMeses"_s, 4);
    EditResidual = edit(u"EditResidual"_s, 7);
    CheckNaoDeprecia = new QCheckBox(u"&Não depreciar (terrenos, bens históricos e obras de arte)"_s, this);
    CheckNaoDeprecia->setObjectName(u"CheckNaoDeprecia"_s);
    btnGravar = forms::formButton(u"btnGravar"_s, u"&Gravar"_s, this);
    btnExcluir = forms::formButton(u"btnExcluir"_s, u"&Excluir"_s, this);
    labelled(a, 0, 0, u"Código &Patrimonial"_s, EditBalco);
    a->addWidget(SpeedButton1, 0, 2);
    labelled(a, 0, 3, u"&Vida Útil (meses)"_s, EditMeses);
    labelled(a, 0, 5, u"&Residual (%)"_s, EditResidual);
    a->addWidget(CheckNaoDeprecia, 1, 1, 1, 5);
    a->addWidget(btnGravar, 0, 7);
    a->addWidget(btnExcluir, 1, 7);
    gridContas = grid(u"gridContas"_s, &m_accounts);
    a->addWidget(gridContas, 2, 0, 1, 8);
    // Stretch factors 2 and 1 give the account box twice the vertical share of the asset box.
    layout->addWidget(accountBox, 2);

    auto *assetBox = new QGroupBox(u" Exceções por Bem (laudo de avaliação)  "_s, this);
    assetBox->setObjectName(u"GroupBoxBem"_s);
    auto *b = new QGridLayout(assetBox);
    EditGrupo = edit(u"EditGrupo"_s, 3);
    EditChapa = edit(u"EditChapa"_s, 6);
    EditMesesBem = edit(u"EditMesesBem"_s, 4);
    EditResidualBem = edit(u"EditResidualBem"_s, 7);
    CheckNaoDepreciaBem = new QCheckBox(u"Nã&o depreciar este bem"_s, this);
    CheckNaoDepreciaBem->setObjectName(u"CheckNaoDepreciaBem"_s);
    btnGravarBem = forms::formButton(u"btnGravarBem"_s, u"Gravar E&xceção"_s, this);
    btnExcluirBem = forms::formButton(u"btnExcluirBem"_s, u"Excluir Exce&ção"_s, this);
    labelled(b, 0, 0, u"Grupo/&Chapa"_s, EditGrupo);
    b->addWidget(EditChapa, 0, 2);
    labelled(b, 0, 3, u"Vida Útil (&meses)"_s, EditMesesBem);
    labelled(b, 0, 5, u"Resi&dual (%)"_s, EditResidualBem);
    b->addWidget(CheckNaoDepreciaBem, 1, 1, 1, 5);
    b->addWidget(btnGravarBem, 0, 7);
    b->addWidget(btnExcluirBem, 1, 7);
    gridBens = grid(u"gridBens"_s, &m_assets);
    b->addWidget(gridBens, 2, 0, 1, 8);
    layout->addWidget(assetBox, 1);

    // A click copies the clicked row into the edits, looked up by the index's row in the model's
    // own list. An exempt account leaves the residual edit empty, matching the grid.
    connect(gridContas, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        const AccountLife &r = m_accounts.accounts().at(i.row());
        EditBalco->setText(r.balco);
        EditMeses->setText(r.months ? QString::number(*r.months) : QString());
        EditResidual->setText(r.exempt ? QString() : percent(r.residual));
        CheckNaoDeprecia->setChecked(r.exempt);
    });
    // The edits take group and plate separately, which the grid shows joined as "group/plate".
    connect(gridBens, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        const AssetLife &r = m_assets.assets().at(i.row());
        EditGrupo->setText(r.natur);
        EditChapa->setText(r.chapa);
        EditMesesBem->setText(r.months ? QString::number(*r.months) : QString());
        EditResidualBem->setText(r.residual ? percent(*r.residual) : QString());
        CheckNaoDepreciaBem->setChecked(r.exempt);
    });
}

void TFrmCadVidaUtil::FormShow()
{
    // Both grids reload each time the window is shown.
    refresh();
}

void TFrmCadVidaUtil::refresh()
{
    // Both lists are read from the main connection; each set call resets its model, so stale rows
    // disappear.
    m_accounts.setAccounts(accounts(dm->Conexao));
    m_assets.setAssets(assetExceptions(dm->Conexao));
}

// Shows the refusal text, then gives focus to the child widget whose object name equals
// refusal.focus(). This is why buildUi names the edits. An empty or unmatched name leaves focus
// where it is.
void TFrmCadVidaUtil::tell(const Refused &refusal)
{
    dialogs::message(refusal.text(), u"Atenção"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton,
                     this);
    if (!refusal.focus().isEmpty())
        if (auto *w = findChild<QWidget *>(refusal.focus()))
            w->setFocus();
}

void TFrmCadVidaUtil::done(const QString &text)
{
    // The grids reload before the message, so the saved or deleted row is already reflected while
    // the dialog is open.
    refresh();
    dialogs::message(text, u"OK"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TFrmCadVidaUtil::SpeedButton1Click()
{
    using registers::TFrmPesqPlanoContas;
    // Opens the chart-of-accounts search with its table set to CONPLA and takes the "balco" value
    // of the chosen row. If nothing is chosen, the edit is left untouched.
    if (const std::optional<QString> chosen =
            forms::pick<TFrmPesqPlanoContas>(this, "balco", [](TFrmPesqPlanoContas &s) { s.Tabela = u"CONPLA"_s; })) {
        EditBalco->setText(*chosen);
        // Focus moves to the months edit, the next field to fill.
        EditMeses->setFocus();
    }
}

void TFrmCadVidaUtil::btnGravarClick()
{
    try {
        // For an exempt row, months and residual are not read, so whatever the edits hold is
        // neither parsed nor copied into the row.
        AccountLife row;
        row.balco = EditBalco->text().trimmed();
        row.exempt = CheckNaoDeprecia->isChecked();
        if (!row.exempt) {
            // The edit's object name goes along with its text, so a Refused thrown while reading
            // can send focus back to that edit through tell().
            row.months = readMonths(EditMeses->text(), u"EditMeses"_s);
            row.residual = readResidual(EditResidual->text(), u"EditResidual"_s);
        }
        // saveAccount needs the log connection as well as the main one, so the save stops here
        // without it.
        if (!dmLog)
            throw AppError(u"O banco de dados de LOG não está disponível."_s);
        saveAccount(dm->Conexao, *dmLog, row, Session::userName());
        done(u"Alteração concluida!"_s);
    } catch (const Refused &r) {
        tell(r);
    }
}

void TFrmCadVidaUtil::btnExcluirClick()
{
    // Deleting needs a typed account code. An empty code or a missing log connection ends the
    // click silently.
    const QString balco = EditBalco->text().trimmed();
    if (balco.isEmpty() || !dmLog)
        return;
    if (!dialogs::ask(u"Confirma a exclusão da conta %1 da tabela de vida útil?"_s.arg(balco), u"Aviso"_s, true, this))
        return;
    // removeAccount's result gates the reload and message: false leaves the grids and edits as
    // they are.
    if (removeAccount(dm->Conexao, *dmLog, balco, Session::userName()))
        done(u"Exclusão concluida!"_s);
}

void TFrmCadVidaUtil::btnGravarBemClick()
{
    try {
        AssetLife row;
        // Group and plate go through the same pad call used when deleting, widths 3 and 6, so
        // saving and deleting build the key the same way.
        row.natur = pad(EditGrupo->text().trimmed(), 3, u'0', u'-');
        row.chapa = pad(EditChapa->text().trimmed(), 6, u'0', u'-');
        row.exempt = CheckNaoDepreciaBem->isChecked();
        // Unlike an account, a non-exempt asset exception may leave months or residual blank. Only
        // non-blank text is parsed; a blank field stays unset and shows as an empty grid cell.
        if (!row.exempt) {
            if (!EditMesesBem->text().trimmed().isEmpty())
                row.months = readMonths(EditMesesBem->text(), u"EditMesesBem"_s);
            if (!EditResidualBem->text().trimmed().isEmpty())
                row.residual = readResidual(EditResidualBem->text(), u"EditResidualBem"_s);
        }
        if (!dmLog)
            throw AppError(u"O banco de dados de LOG não está disponível."_s);
        saveAsset(dm->Conexao, *dmLog, row, Session::userName());
        done(u"Alteração concluida!"_s);
    } catch (const Refused &r) {
        tell(r);
    }
}

void TFrmCadVidaUtil::btnExcluirBemClick()
{
    // Padded the same way as in btnGravarBemClick, so the key shown in the confirmation is the one
    // passed to removeAsset.
    const QString natur = pad(EditGrupo->text().trimmed(), 3, u'0', u'-');
    const QString chapa = pad(EditChapa->text().trimmed(), 6, u'0', u'-');
    // A missing log connection or a declined confirmation ends the click without a message.
    if (!dmLog
        || !dialogs::ask(u"Confirma a exclusão da exceção do bem %1/%2?"_s.arg(natur, chapa), u"Aviso"_s, true, this))
        return;
    if (removeAsset(dm->Conexao, *dmLog, natur, chapa, Session::userName()))
        done(u"Exclusão concluida!"_s);
}

} // namespace depreciation
