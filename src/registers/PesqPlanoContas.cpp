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

namespace registers {

namespace {

const QString kTce = QStringLiteral("CONPLA_TCE");

/// The asset accounts of each chart.
QString assetAccounts(bool tce)
{
    return tce ? QStringLiteral("(substring(balco from 1 for 3)='142')")
               : QStringLiteral("(substring(balco from 1 for 3)='331' or substring(balco from 1 for 4)='3342')");
}

forms::SearchConfig lookupConfig()
{
    forms::SearchConfig c;
    c.name = QStringLiteral("FrmPesqPlanoContas");
    c.caption = QStringLiteral(" Pesquisa Código Patrimonial / Natureza");
    // choosing a criterion leaves the text and the focus as they are
    c.criteria = {{QStringLiteral("Código"), QStringLiteral("######"), true, false},
                  {QStringLiteral("Título começando com"), QString(), true, false},
                  {QStringLiteral("Título contendo"), QString(), true, false}};
    c.criteriaColumns = 3;
    c.grid = {{QStringLiteral("BALCO"), QStringLiteral("Código")}, {QStringLiteral("TITCO"), QStringLiteral("Título da Conta")}};
    return c;
}

} // namespace

TFrmPesqPlanoContas::TFrmPesqPlanoContas(QWidget *parent)
    : forms::TFrmPesq(
          [this] {
              forms::SearchConfig c = lookupConfig();
              c.statement = [this](int criterion, const QString &text) { return statement(criterion, text); };
              return c;
          }(),
          parent)
{
    auto *grid = findChild<QWidget *>(QStringLiteral("DBGrid1"));
    auto *novo = findChild<QPushButton *>(QStringLiteral("BitBtn4"));
    connect(novo, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn4Click(); }); });

    // the new-account panel lies over the grid, hidden until "&Novo"
    Panel4 = new QFrame(grid->parentWidget());
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::StyledPanel);
    Panel4->setAutoFillBackground(true);
    auto *layout = new QGridLayout(Panel4);
    auto *bar = forms::titleBar(QStringLiteral("Panel5"), QStringLiteral("Incluir Código Patrimonial / Natureza"), Panel4);
    layout->addWidget(bar, 0, 0, 1, 3);
    auto *codeLabel = new QLabel(QStringLiteral("Código"), Panel4);
    codeLabel->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(Panel4);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    codeLabel->setBuddy(Edit1);
    auto *titleLabel = new QLabel(QStringLiteral("Título da Conta"), Panel4);
    titleLabel->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(Panel4);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(50);
    titleLabel->setBuddy(Edit2);
    layout->addWidget(codeLabel, 1, 0);
    layout->addWidget(Edit1, 2, 0);
    layout->addWidget(titleLabel, 1, 1, 1, 2);
    layout->addWidget(Edit2, 2, 1, 1, 2);
    auto *ok = new QPushButton(QStringLiteral("OK"), Panel4);
    ok->setObjectName(QStringLiteral("BitBtn5"));
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancela"), Panel4);
    cancel->setObjectName(QStringLiteral("BitBtn6"));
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
    return Tabela.compare(kTce, Qt::CaseInsensitive) == 0;
}

void TFrmPesqPlanoContas::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        if (Tabela.isEmpty())
            Tabela = QStringLiteral("CONPLA");
        if (isTce())
            hideNovo();
    }
    forms::TFrmPesq::showEvent(event);
}

forms::SearchStatement TFrmPesqPlanoContas::statement(int criterion, const QString &text) const
{
    forms::SearchStatement s;
    // the table name is written into the statement: only a plain name is taken
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    const QString table = Tabela.isEmpty() ? QStringLiteral("CONPLA") : Tabela;
    if (!plainName.match(table).hasMatch()) {
        s.refusal = QStringLiteral("Tabela de contas inválida: %1").arg(table);
        return s;
    }
    const QString select = QStringLiteral("select balco, titco from ") + table;
    const QString restriction = assetAccounts(isTce());
    switch (criterion) {
    case 0: {
        const QString code = text.trimmed();
        if (code.isEmpty()) {
            s.sql = select + QStringLiteral(" where ") + restriction + QStringLiteral(" order by balco");
            break;
        }
        s.sql = select + QStringLiteral("  where balco like cast(:CODIGO as varchar(255)) and ") + restriction;
        s.params = {{QStringLiteral("CODIGO"), code + QStringLiteral("%")}};
        break;
    }
    case 1:
    case 2:
        s.sql = select + QStringLiteral("  where (Upper(titco) like cast(:TEXTO as varchar(255))) and ") + restriction + QStringLiteral(" order by balco ");
        s.params = {{QStringLiteral("TEXTO"), (criterion == 2 ? QStringLiteral("%") : QString()) + text + QStringLiteral("%")}};
        break;
    default:
        s.refusal = QStringLiteral("Escolha uma opção de pesquisa.");
        break;
    }
    return s;
}

void TFrmPesqPlanoContas::BitBtn4Click()
{
    Edit1->clear();
    Edit2->clear();
    if (auto *grid = findChild<QWidget *>(QStringLiteral("DBGrid1")))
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
    const QString typed = Edit1->text();
    const QString code = typed.trimmed();
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    // an asset account of the chart: six digits starting with 331 or 3342
    if ((!typed.startsWith(QStringLiteral("331")) && !typed.startsWith(QStringLiteral("3342")))
        || !sixDigits.match(code).hasMatch()) {
        dialogs::message(QStringLiteral("Código Patrimonial Inválido!  Deve começar com \"331\" ou \"3342\" e conter 6 dígitos..."),
                         QStringLiteral("Atenção"), dialogs::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
        Edit1->setFocus();
        return;
    }
    const db::Params exists{{QStringLiteral("BALCO"), code}};
    if (dm->Conexao.scalar(QStringLiteral("select count(*) from conpla where balco = :BALCO"), exists).toInt() > 0) {
        dialogs::message(QStringLiteral("Código Patrimonial já existe !"), QStringLiteral("Atenção"), dialogs::Icon::Warning,
                         QMessageBox::Ok, QMessageBox::NoButton, this);
        Edit1->setFocus();
        return;
    }
    // new accounts always go into CONPLA, whatever the table searched
    const QString title = Edit2->text();
    try {
        db::TransactionGuard transaction(dm->Conexao);
        // the log entry commits with the account, or neither is kept
        std::optional<db::TransactionGuard> logTransaction;
        if (dmLog && dmLog->isPrepared())
            logTransaction.emplace(dmLog->BDLog);
        dm->Conexao.execute(QStringLiteral("Insert into conpla (balco,tip,titco,d_c) values (:BALCO, '3', :TITCO, 'D')"),
                            {{QStringLiteral("BALCO"), code}, {QStringLiteral("TITCO"), title}});
        using db::SqlText::quote;
        logMessage(Session::userName(),
                   QStringLiteral("Insert into conpla (balco,tip,titco,d_c) values (") + quote(code) + u',' + quote(QStringLiteral("3"))
                       + u',' + quote(title) + u',' + quote(QStringLiteral("D")) + u')',
                   acSql);
        transaction.commit();
        if (logTransaction)
            logTransaction->commit();
    } catch (const std::exception &) {
        dialogs::message(QStringLiteral("Problemas ocorreram na inclusão do Código. Verifique o código digitado e tente novamente!"),
                         QStringLiteral("ERRO"), dialogs::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
        Edit1->setFocus();
        return;
    }
    dialogs::message(QStringLiteral("Código Incluído com Sucesso !"), QStringLiteral("OK"), dialogs::Icon::Information,
                     QMessageBox::Ok, QMessageBox::NoButton, this);
    MaskEdit1->setText(title.toUpper());
    MaskEdit1->setFocus();
    Panel4->hide();
}

} // namespace registers
