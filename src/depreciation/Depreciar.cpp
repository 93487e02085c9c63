// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Depreciar.h"

#include "Aguarde.h"
#include "Dados_Log.h"
#include "EntryKeys.h"
#include "Evolucao.h"
#include "FormParts.h"
#include "GridExport.h"
#include "KedoConfig.h"
#include "Navigation.h"
#include "Session.h"
#include "Tdm.h"
#include "TrataErros.h"
#include "UserLayout.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "report/PreviewWindow.h"
#include "report/Report.h"
#include "widgets/StripedGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace depreciation {

namespace {

// Formats amounts with two decimals in the program's convention. The runs grid, the run summary
// and the book-value boxes all use it.
QString money(const Decimal &v)
{
    return v.toString(Decimal::Convention::Program, 2);
}

// Shared information dialog for validation messages and refusals.
void attention(const QString &text, QWidget *parent)
{
    dialogs::message(text, u"Atenção"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

} // namespace

// Replaces the run list inside a model reset. The grid and the rowCount() read by refreshRuns both
// see the new list at once.
void RunsModel::setRuns(QList<RunInfo> runs)
{
    beginResetModel();
    m_runs = std::move(runs);
    endResetModel();
}

int RunsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_runs.size());
}

int RunsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant RunsModel::data(const QModelIndex &index, int role) const
{
    // The row check rejects an index that outlived a reset which shortened the list.
    if (!index.isValid() || index.row() >= m_runs.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const RunInfo &r = m_runs.at(index.row());
    switch (index.column()) {
    case 0:
        return monthText(r.month);
    case 1:
        return r.user;
    case 2:
        return r.assets;
    case 3:
        return money(r.total);
    default:
        return {};
    }
}

QVariant RunsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The titles follow the order of the data() switch; a new column needs both lists and
    // columnCount changed together.
    static const QStringList titles{u"Competência"_s, u"Usuário"_s, u"Bens"_s, u"Total"_s};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size())
        return titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

TFrmDepreciar::TFrmDepreciar(QWidget *parent)
    : DataEntryWindow(parent)
{
    setObjectName(u"FrmDepreciar"_s);
    setWindowTitle(u"Depreciação Mensal"_s);
    // buildUi must run before wire(), because it creates the buttons that wire() connects.
    buildUi();
    wire(btnProcessar, &TFrmDepreciar::btnProcessarClick);
    wire(btnDesfazer, &TFrmDepreciar::btnDesfazerClick);
    wire(btnImprimir, &TFrmDepreciar::btnImprimirClick);
    wire(btnExportar, &TFrmDepreciar::btnExportarClick);
    wire(btnExportarDetalhe, &TFrmDepreciar::btnExportarDetalheClick);
    wire(btnValor, &TFrmDepreciar::btnValorClick);
}

void TFrmDepreciar::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    // The optional input mask "99/9999;_" used for the month edits means two digits, a fixed
    // slash, four digits, with "_" marking blanks.
    const auto edit = [this](const QString &name, const QString &mask = {}) {
        QLineEdit *e = forms::entryEdit(name, this);
        if (!mask.isEmpty())
            e->setInputMask(mask);
        return e;
    };
    const auto labelled = forms::addLabelled;
    // The result boxes are read-only and take no focus, so Tab skips them. Each carries its
    // caption as the accessible name.
    const auto readOnly = [this](const QString &name, const QString &caption) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setAccessibleName(caption);
        return e;
    };

    auto *runBox = new QGroupBox(u" Cálculo Mensal  "_s, this);
    runBox->setObjectName(u"GroupBoxCalculo"_s);
    auto *r = new QGridLayout(runBox);
    EditCompetencia = edit(u"EditCompetencia"_s, u"99/9999;_"_s);
    btnProcessar = forms::formButton(u"btnProcessar"_s, u"&Processar"_s, this);
    btnDesfazer = forms::formButton(u"btnDesfazer"_s, u"&Desfazer Última"_s, this);
    labelled(r, 0, 0, u"&Competência (mês/ano)"_s, EditCompetencia);
    r->addWidget(btnProcessar, 0, 2);
    r->addWidget(btnDesfazer, 0, 3);
    // The runs grid shows m_runs, and refreshRuns enables Desfazer from that same model's row
    // count.
    gridExecucoes = new widgets::StripedGrid(this);
    gridExecucoes->setObjectName(u"gridExecucoes"_s);
    gridExecucoes->setModel(&m_runs);
    gridExecucoes->horizontalHeader()->setStretchLastSection(true);
    memoNaoDepreciados = new QPlainTextEdit(this);
    memoNaoDepreciados->setObjectName(u"memoNaoDepreciados"_s);
    memoNaoDepreciados->setReadOnly(true);
    auto *skippedLabel = new QLabel(u"Bens em uso não depreciados (sem vida útil na tabela)"_s, this);
    skippedLabel->setBuddy(memoNaoDepreciados);
    r->addWidget(gridExecucoes, 1, 0, 1, 2);
    r->addWidget(skippedLabel, 2, 2, 1, 2);
    r->addWidget(memoNaoDepreciados, 1, 2, 1, 2);
    layout->addWidget(runBox, 1);

    auto *rfBox = new QGroupBox(u" Evolução do Imobilizado  "_s, this);
    rfBox->setObjectName(u"GroupBoxEvolucao"_s);
    auto *f = new QGridLayout(rfBox);
    EditDe = edit(u"EditDe"_s, u"99/9999;_"_s);
    EditAte = edit(u"EditAte"_s, u"99/9999;_"_s);
    rbConta = new QRadioButton(u"Por c&onta"_s, this);
    rbConta->setObjectName(u"rbConta"_s);
    rbConta->setChecked(true);
    rbBem = new QRadioButton(u"Por &bem"_s, this);
    rbBem->setObjectName(u"rbBem"_s);
    btnImprimir = forms::formButton(u"btnImprimir"_s, u"&Imprimir"_s, this);
    btnExportar = forms::formButton(u"btnExportar"_s, u"E&xportar"_s, this);
    btnExportarDetalhe = forms::formButton(u"btnExportarDetalhe"_s, u"Exportar Depreciação"_s, this);
    labelled(f, 0, 0, u"D&e"_s, EditDe);
    labelled(f, 0, 2, u"A&té"_s, EditAte);
    f->addWidget(rbConta, 0, 4);
    f->addWidget(rbBem, 0, 5);
    f->addWidget(btnImprimir, 0, 6);
    f->addWidget(btnExportar, 0, 7);
    f->addWidget(btnExportarDetalhe, 0, 8);
    layout->addWidget(rfBox);

    auto *bookBox = new QGroupBox(u" Valor Contábil do Bem  "_s, this);
    bookBox->setObjectName(u"GroupBoxValor"_s);
    auto *b = new QGridLayout(bookBox);
    EditGrupo = edit(u"EditGrupo"_s);
    EditGrupo->setMaxLength(3);
    EditChapa = edit(u"EditChapa"_s);
    EditChapa->setMaxLength(6);
    btnValor = forms::formButton(u"btnValor"_s, u"&Consultar"_s, this);
    edBruto = readOnly(u"edBruto"_s, u"Valor Atualizado"_s);
    edAcumulada = readOnly(u"edAcumulada"_s, u"Depreciação Acumulada"_s);
    edLiquido = readOnly(u"edLiquido"_s, u"Valor Contábil Líquido"_s);
    labelled(b, 0, 0, u"&Grupo/Chapa"_s, EditGrupo);
    b->addWidget(EditChapa, 0, 2);
    b->addWidget(btnValor, 0, 3);
    labelled(b, 1, 0, u"Valor Atualizado"_s, edBruto);
    labelled(b, 1, 2, u"Depreciação Acumulada"_s, edAcumulada);
    labelled(b, 1, 4, u"Valor Contábil Líquido"_s, edLiquido);
    layout->addWidget(bookBox);

    // Sets an explicit Tab chain across the three boxes: each widget tabs to the next one in this
    // list. The grid, the memo and the result boxes are not in the chain.
    const QList<QWidget *> order{EditCompetencia, btnProcessar, btnDesfazer, EditDe,    EditAte,   rbConta,
                                 rbBem,           btnImprimir,  btnExportar, EditGrupo, EditChapa, btnValor};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TFrmDepreciar::FormShow()
{
    // the next month to run, and the fiscal year so far as the period
    const int year = KedoConfig::read().year();
    // latestRun is empty when no month has been run yet; in that case next is January of the
    // configured year. Otherwise next is the month after the latest run, so a latest run of 05/Y
    // gives 06/Y.
    const std::optional<Month> last = latestRun(dm->Conexao);
    const Month next = last ? *last + 1 : monthOf(QDate(year, 1, 1));
    // The slash is removed before filling the edit, whose input mask supplies its own separator.
    EditCompetencia->setText(monthText(next).remove(u'/'));
    EditDe->setText(monthText(monthOf(QDate(year, 1, 1))).remove(u'/'));
    // The period runs from January of the configured year to the latest run. It is January alone
    // when nothing has run.
    EditAte->setText(monthText(last.value_or(monthOf(QDate(year, 1, 1)))).remove(u'/'));
    refreshRuns();
}

void TFrmDepreciar::refreshRuns()
{
    m_runs.setRuns(runs(dm->Conexao));
    // Desfazer is enabled only while at least one run is listed.
    btnDesfazer->setEnabled(m_runs.rowCount() > 0);
}

// Shows the refusal, then gives focus to the child widget whose object name equals
// refusal.focus(). An empty or unmatched name leaves focus alone.
void TFrmDepreciar::tell(const Refused &refusal)
{
    attention(refusal.text(), this);
    if (!refusal.focus().isEmpty())
        if (auto *w = findChild<QWidget *>(refusal.focus()))
            w->setFocus();
}

void TFrmDepreciar::btnProcessarClick()
{
    // parseMonth yields nothing for masked text that is incomplete or invalid; in that case
    // nothing is run.
    const std::optional<Month> m = parseMonth(EditCompetencia->text());
    if (!m) {
        attention(u"Competência inválida: informe o mês e o ano (MM/AAAA)."_s, this);
        EditCompetencia->setFocus();
        return;
    }
    if (!dialogs::ask(u"Confirma o cálculo da depreciação da competência %1?"_s.arg(monthText(*m)), u"Atenção"_s, false,
                      this))
        return;
    // Navigation is switched off for the run. The scope guard restores its previous state on every
    // exit: normal end, return after a refusal, or an exception.
    const bool navigation = Navigation::enabled();
    Navigation::setEnabled(false);
    const auto restore = qScopeGuard([navigation] { Navigation::setEnabled(navigation); });
    RunResult result;
    try {
        if (!dmLog)
            throw AppError(u"O banco de dados de LOG não está disponível."_s);
        // The progress object lives only inside the try block, so it is destroyed before any later
        // message box appears.
        AguardeProgress progress(window(), true);
        // run gets the month, the configured year, the user and the progress. A Refused ends the
        // click after its message; every other result is read from result.outcome below.
        result = run(dm->Conexao, *dmLog, *m, KedoConfig::read().year(), Session::userName(), &progress);
    } catch (const Refused &r) {
        tell(r);
        return;
    }
    switch (result.outcome) {
    // The skipped assets are listed one per line as "asset: reason", replacing the previous list.
    // The competence edit then moves to the following month and the period end to this month,
    // ready for the next run.
    case RunResult::Outcome::Done: {
        QStringList skipped;
        for (const Skipped &s : result.skipped)
            skipped.append(s.asset + u": "_s + s.reason);
        memoNaoDepreciados->setPlainText(skipped.join(u'\n'));
        refreshRuns();
        EditCompetencia->setText(monthText(*m + 1).remove(u'/'));
        EditAte->setText(monthText(*m).remove(u'/'));
        dialogs::message(u"Depreciação da competência %1 calculada: %2 bens, total %3."_s.arg(monthText(*m))
                             .arg(result.assets)
                             .arg(money(result.total)),
                         u"OK"_s, dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
        break;
    }
    // A month already processed changes nothing; the edits and the memo keep their contents.
    case RunResult::Outcome::AlreadyRun:
        attention(u"A competência %1 já foi processada: nada foi alterado."_s.arg(monthText(*m)), this);
        break;
    case RunResult::Outcome::Cancelled:
        dialogs::message(u"Operação Cancelada !!!"_s, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
        break;
    case RunResult::Outcome::Failed:
        dialogs::error(u"Foram encontrados erros na depreciação. Operação Cancelada!"_s, this);
        // The error dialog comes first; the details in result.error are then handed to trataErros.
        trataErros(result.error);
        break;
    }
}

void TFrmDepreciar::btnDesfazerClick()
{
    // Undo always targets the latest month recorded in the database, not the typed competence.
    // Runs can therefore only be undone from the newest backwards.
    const std::optional<Month> last = latestRun(dm->Conexao);
    if (!last) {
        attention(u"Nenhuma competência foi processada."_s, this);
        return;
    }
    if (!dialogs::ask(u"Desfazer a depreciação da competência %1?"_s.arg(monthText(*last)), u"Aviso"_s, true, this))
        return;
    try {
        if (!dmLog)
            throw AppError(u"O banco de dados de LOG não está disponível."_s);
        // undo returns the number of rows it removed, which the message reports.
        const int rows = undo(dm->Conexao, *dmLog, *last, Session::userName());
        refreshRuns();
        // The competence edit goes back to the undone month, so that month can be run again
        // directly.
        EditCompetencia->setText(monthText(*last).remove(u'/'));
        dialogs::message(
            u"Depreciação da competência %1 desfeita: %2 linhas removidas."_s.arg(monthText(*last)).arg(rows), u"OK"_s,
            dialogs::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
    } catch (const Refused &r) {
        tell(r);
    }
}

std::optional<std::pair<Month, Month>> TFrmDepreciar::period()
{
    const std::optional<Month> from = parseMonth(EditDe->text());
    const std::optional<Month> to = parseMonth(EditAte->text());
    if (!from || !to) {
        attention(u"Período inválido: informe os meses (MM/AAAA)."_s, this);
        (from ? EditAte : EditDe)->setFocus();
        return std::nullopt;
    }
    try {
        // checkPeriod receives both months and the configured year and refuses by throwing. The
        // refusal is shown and no period is returned.
        checkPeriod(*from, *to, KedoConfig::read().year());
    } catch (const Refused &r) {
        tell(r);
        return std::nullopt;
    }
    return std::pair{*from, *to};
}

void TFrmDepreciar::btnImprimirClick()
{
    const auto p = period();
    if (!p)
        return;
    const RollForward rf = rollForward(dm->Conexao, p->first, p->second, KedoConfig::read().year());
    const Evolucao::Level level = rbBem->isChecked() ? Evolucao::Level::Assets : Evolucao::Level::Accounts;
    // The radio buttons pick both the level of the roll-forward rows and the matching layout
    // member, evolucao or evolucaoBens.
    const LayoutMember &member =
        level == Evolucao::Level::Accounts ? LayoutMembers::evolucao() : LayoutMembers::evolucaoBens();
    // evolucao stays in scope until after the preview closes, because the report it builds is
    // given the address of its rows.
    Evolucao evolucao(dm->Conexao, rf, level);
    std::unique_ptr<report::Report> r =
        evolucao.report(UserLayout::forPrinting(member, Evolucao::builtIn(level), this));
    report::PreviewWindow preview(r->pages(), u"Evolução do Imobilizado"_s, this);
    // The preview runs through DialogService's exec, while the report and the preview both live on
    // this function's stack.
    dialogs::DialogService::instance().exec(&preview);
}

void TFrmDepreciar::btnExportarClick()
{
    const auto p = period();
    if (!p)
        return;
    // Builds the same roll-forward as printing and exports it as a sheet at the chosen level,
    // suggesting "evolucao.xlsx".
    const RollForward rf = rollForward(dm->Conexao, p->first, p->second, KedoConfig::read().year());
    forms::exportSheet(this,
                       rollForwardSheet(rf, rbBem->isChecked() ? Evolucao::Level::Assets : Evolucao::Level::Accounts),
                       u"evolucao.xlsx"_s);
}

void TFrmDepreciar::btnExportarDetalheClick()
{
    const auto p = period();
    if (!p)
        return;
    // The detail export reads the period's depreciation rows directly and ignores the level radio
    // buttons.
    forms::exportSheet(this, depreciationSheet(dm->Conexao, p->first, p->second), u"depreciacao.xlsx"_s);
}

void TFrmDepreciar::btnValorClick()
{
    // Uses the same padding as the useful-life window, so the key matches the stored group and
    // plate.
    const QString natur = pad(EditGrupo->text().trimmed(), 3, u'0', u'-');
    const QString chapa = pad(EditChapa->text().trimmed(), 6, u'0', u'-');
    const BookValue v = bookValue(dm->Conexao, natur, chapa);
    // An asset with no depreciation and zero gross value may be missing or just have zero figures.
    // Only then is CADPAT queried, and an invalid scalar means no such asset. A registered asset
    // with zero figures still shows 0,00 in all three boxes.
    if (!v.depreciated && v.gross.isZero()
        && !dm->Conexao
                .scalar(u"SELECT 1 FROM CADPAT WHERE NATUR = :N AND CHAPA = :C"_s, {{u"N"_s, natur}, {u"C"_s, chapa}})
                .isValid()) {
        attention(u"Bem não Cadastrado !!!"_s, this);
        EditGrupo->setFocus();
        return;
    }
    edBruto->setText(money(v.gross));
    edAcumulada->setText(money(v.accumulated));
    edLiquido->setText(money(v.net));
}

} // namespace depreciation
