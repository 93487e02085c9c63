// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "PesqPlanoContas.h"

#include "Dados_Log.h"
#include "ErrorReport.h"
#include "FormParts.h"
#include "Session.h"
#include "Tdm.h"
#include "db/SqlText.h"
#include "dialogs/DialogService.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <optional>

using namespace Qt::StringLiterals;

namespace registers {

namespace {

// Runs the chart-of-accounts lookup and the adding of new asset accounts. The constructor builds
// the base search with a statement bound to this, then lays a hidden new-account panel over the
// grid. The statement reads Tabela on each search, so the caller's setting, defaulted on the first
// show, decides both the table and the asset-account restriction. BitBtn4Click, BitBtn5Click and
// BitBtn6Click open, save and close that panel, and a successful save hands the new title to the
// search text box.
const QString kTce = u"CONPLA_TCE"_s;
/// CONPLA_TCE.BALCO's length.
constexpr int kTceCodeLength = 18;

/// The asset accounts of each chart.
QString assetAccounts(bool tce)
{
    // The returned text is appended directly after "where" or "and", so it carries its own
    // parentheses.
    return tce ? u"(substring(balco from 1 for 3)='142')"_s
               : u"(substring(balco from 1 for 3)='331' or substring(balco from 1 for 4)='3342')"_s;
}

forms::SearchConfig lookupConfig()
{
    forms::SearchConfig c;
    c.name = u"FrmPesqPlanoContas"_s;
    c.caption = u" Pesquisa Código Patrimonial / Natureza"_s;
    // choosing a criterion leaves the text and the focus as they are
    c.criteria = {{u"Código"_s, u"######"_s, true, false},
                  {u"Título começando com"_s, QString(), true, false},
                  {u"Título contendo"_s, QString(), true, false}};
    c.criteriaColumns = 3;
    c.grid = {{u"BALCO"_s, u"Código"_s}, {u"TITCO"_s, u"Título da Conta"_s}};
    return c;
}

} // namespace

TFrmPesqPlanoContas::TFrmPesqPlanoContas(QWidget *parent)
    : forms::TFrmPesq(
        [this] {
            forms::SearchConfig c = lookupConfig();
            // The lambda captures this but runs only when a search is made, after construction,
            // and reads Tabela at that time.
            c.statement = [this](int criterion, const QString &text) { return statement(criterion, text); };
            return c;
        }(),
        parent)
{
    // The grid and the "&Novo" button come from the base window and are found by their object
    // names.
    auto *grid = findChild<QWidget *>(u"DBGrid1"_s);
    auto *novo = findChild<QPushButton *>(u"BitBtn4"_s);
    connect(novo, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn4Click(); }); });

    // the new-account panel lies over the grid, hidden until "&Novo"
    Panel4 = new QFrame(grid->parentWidget());
    Panel4->setObjectName(u"Panel4"_s);
    Panel4->setFrameShape(QFrame::StyledPanel);
    // Autofill keeps the grid from showing through the panel laid over it.
    Panel4->setAutoFillBackground(true);
    auto *layout = new QGridLayout(Panel4);
    auto *bar = forms::titleBar(u"Panel5"_s, u"Incluir Código Patrimonial / Natureza"_s, Panel4);
    layout->addWidget(bar, 0, 0, 1, 3);
    auto *codeLabel = new QLabel(u"Código"_s, Panel4);
    codeLabel->setObjectName(u"Label1"_s);
    Edit1 = new QLineEdit(Panel4);
    Edit1->setObjectName(u"Edit1"_s);
    codeLabel->setBuddy(Edit1);
    auto *titleLabel = new QLabel(u"Título da Conta"_s, Panel4);
    titleLabel->setObjectName(u"Label2"_s);
    Edit2 = new QLineEdit(Panel4);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setMaxLength(50);
    titleLabel->setBuddy(Edit2);
    layout->addWidget(codeLabel, 1, 0);
    layout->addWidget(Edit1, 2, 0);
    layout->addWidget(titleLabel, 1, 1, 1, 2);
    layout->addWidget(Edit2, 2, 1, 1, 2);
    auto *ok = new QPushButton(u"OK"_s, Panel4);
    ok->setObjectName(u"BitBtn5"_s);
    // Not auto-default, so neither button becomes the default button when it gets the focus.
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(u"Cancela"_s, Panel4);
    cancel->setObjectName(u"BitBtn6"_s);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn5Click(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn6Click(); }); });
    layout->addWidget(ok, 3, 1, Qt::AlignRight);
    layout->addWidget(cancel, 3, 2);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(1, 1);
    Panel4->hide();
}

bool TFrmPesqPlanoContas::isTce() const
{
    // The comparison ignores case, so "conpla_tce" also selects the audit court's chart.
    return Tabela.compare(kTce, Qt::CaseInsensitive) == 0;
}

void TFrmPesqPlanoContas::showEvent(QShowEvent *event)
{
    // Only shows caused by the program adjust the form; a show from the window system does not
    // repeat them.
    if (!event->spontaneous()) {
        if (Tabela.isEmpty())
            Tabela = u"CONPLA"_s;
        if (isTce()) {
            hideNovo();
            // the audit court's codes are longer than the chart's six digits:
            // cut at six, a typed 142110300 would find 142110100 first
            setCriterionMask(0, QString(kTceCodeLength, u'#'));
        }
    }
    forms::TFrmPesq::showEvent(event);
}

forms::SearchStatement TFrmPesqPlanoContas::statement(int criterion, const QString &text) const
{
    forms::SearchStatement s;
    // the table name is written into the statement: only a plain name is taken
    static const QRegularExpression plainName(u"^[A-Za-z_][A-Za-z0-9_$]*$"_s);
    // An empty Tabela falls back to CONPLA here too, for a search made before the first show.
    const QString table = Tabela.isEmpty() ? u"CONPLA"_s : Tabela;
    // For example "CONPLA_TCE" passes, while a name with a space or a quote is refused before any
    // SQL is built.
    if (!plainName.match(table).hasMatch()) {
        s.refusal = u"Tabela de contas inválida: %1"_s.arg(table);
        return s;
    }
    const QString select = u"select balco, titco from "_s + table;
    const QString restriction = assetAccounts(isTce());
    switch (criterion) {
    case 0: {
        const QString code = text.trimmed();
        if (code.isEmpty()) {
            // Even an empty code keeps the asset restriction, so every asset account is listed by
            // code.
            s.sql = select + u" where "_s + restriction + u" order by balco"_s;
            break;
        }
        s.sql = select + u"  where balco like cast(:CODIGO as varchar(255)) and "_s + restriction;
        // The code is matched as a prefix: "331" gives "331%".
        s.params = {{u"CODIGO"_s, code + u"%"_s}};
        break;
    }
    case 1:
    case 2:
        s.sql = select + u"  where (Upper(titco) like cast(:TEXTO as varchar(255))) and "_s + restriction
            + u" order by balco "_s;
        // Starting with gives "MOVEIS%" and containing gives "%MOVEIS%", and both are ANDed with
        // the restriction.
        s.params = {{u"TEXTO"_s, (criterion == 2 ? u"%"_s : QString()) + text + u"%"_s}};
        break;
    default:
        s.refusal = u"Escolha uma opção de pesquisa."_s;
        break;
    }
    return s;
}

void TFrmPesqPlanoContas::BitBtn4Click()
{
    Edit1->clear();
    Edit2->clear();
    // The panel takes the grid's rectangle each time it opens, so it covers the grid even after a
    // resize.
    if (auto *grid = findChild<QWidget *>(u"DBGrid1"_s))
        Panel4->setGeometry(grid->geometry());
    Panel4->show();
    Panel4->raise();
    Edit1->setFocus();
}

void TFrmPesqPlanoContas::BitBtn6Click()
{
    Panel4->hide();
}

void TFrmPesqPlanoContas::BitBtn5Click()
{
    // For example "331010" passes, while "3310" and "142001" are refused with the focus back in
    // Edit1.
    const QString typed = Edit1->text();
    const QString code = typed.trimmed();
    static const QRegularExpression sixDigits(u"^[0-9]{6}$"_s);
    // an asset account of the chart: six digits starting with 331 or 3342
    if ((!typed.startsWith(u"331"_s) && !typed.startsWith(u"3342"_s)) || !sixDigits.match(code).hasMatch()) {
        dialogs::message(u"Código Patrimonial Inválido!  Deve começar com \"331\" ou \"3342\" e conter 6 dígitos..."_s,
                         u"Atenção"_s, dialogs::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
        Edit1->setFocus();
        return;
    }
    const db::Params exists{{u"BALCO"_s, code}};
    // Existence is checked in CONPLA only, the table the insert goes into.
    if (dm->Conexao.scalar(u"select count(*) from conpla where balco = :BALCO"_s, exists).toInt() > 0) {
        dialogs::message(u"Código Patrimonial já existe !"_s, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
        Edit1->setFocus();
        return;
    }
    // new accounts always go into CONPLA, whatever the table searched
    const QString title = Edit2->text();
    try {
        // The account's transaction opens first; the log's second transaction opens only when the
        // log module is prepared.
        db::TransactionGuard transaction(dm->Conexao);
        // the log entry commits with the account, or neither is kept
        std::optional<db::TransactionGuard> logTransaction;
        if (dmLog && dmLog->isPrepared())
            logTransaction.emplace(dmLog->BDLog);
        dm->Conexao.execute(u"Insert into conpla (balco,tip,titco,d_c) values (:BALCO, '3', :TITCO, 'D')"_s,
                            {{u"BALCO"_s, code}, {u"TITCO"_s, title}});
        using db::SqlText::quote;
        logMessage(Session::userName(),
                   u"Insert into conpla (balco,tip,titco,d_c) values ("_s + quote(code) + u',' + quote(u"3"_s) + u','
                       + quote(title) + u',' + quote(u"D"_s) + u')',
                   acSql);
        // The account commits before the log, and an exception before these commits reaches the
        // catch with neither committed.
        transaction.commit();
        if (logTransaction)
            logTransaction->commit();
    } catch (const std::exception &) {
        dialogs::message(u"Problemas ocorreram na inclusão do Código. Verifique o código digitado e tente novamente!"_s,
                         u"ERRO"_s, dialogs::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
        Edit1->setFocus();
        return;
    }
    dialogs::message(u"Código Incluído com Sucesso !"_s, u"OK"_s, dialogs::Icon::Information, QMessageBox::Ok,
                     QMessageBox::NoButton, this);
    // The new title, upper-cased, goes into the search text box with the focus.
    MaskEdit1->setText(title.toUpper());
    MaskEdit1->setFocus();
    Panel4->hide();
}

} // namespace registers
