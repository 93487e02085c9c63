// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadSubUnidade.h"

#include "CadUnidade.h"
#include "ErrorReport.h"
#include "FormParts.h"
#include "PesqSubUnidade.h"
#include "PesqUnidade.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "widgets/BoundImage.h"
#include "widgets/BoundLineEdit.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <memory>

namespace registers {

namespace {

const QString kUnidade = QStringLiteral("edtUnidade");
const QString kDesdo = QStringLiteral("edtDesdo");
const QString kJoin = QStringLiteral("select cadpats.codlo, cadpatd.nouni, cadpats.desdo, cadpats.noset, cadpats.responsa  from cadpats "
                                     "left join cadpatd on cadpats.codlo=cadpatd.codlo  order by ");

forms::RegisterConfig subUnitConfig()
{
    forms::RegisterConfig c;
    c.name = QStringLiteral("FrmCadSubUnidade");
    c.caption = QStringLiteral("Cadastro de SubUnidades");
    c.record = &dm->cdsCadPats;
    c.source = &dm->dtsCadpats;
    c.key = {{QStringLiteral("Unidade"), QStringLiteral("CODLO"), QStringLiteral("Unidade"), QString()},
             {QStringLiteral("Codigo"), QStringLiteral("DESDO"), QStringLiteral("SubUnidade"), QString()}};
    c.listSql = QStringLiteral("select *\r\nfrom CADPATS\r\norder by CODLO, DESDO");
    c.edits = {{QStringLiteral("Unidade"), kUnidade, QStringLiteral("CODLO"), true},
               {QStringLiteral("SubUnidade"), kDesdo, QStringLiteral("DESDO"), true},
               {QStringLiteral("Nome da SubUnidade"), QStringLiteral("edtNome"), QStringLiteral("NOSET"), false},
               {QStringLiteral("Responsável pela SubUnidade"), QStringLiteral("DBEdit1"), QStringLiteral("RESPONSA"), false}};
    c.codeEdit = kDesdo;
    c.focusAfterIncluir = kUnidade;
    c.focusAfterAlterar = QStringLiteral("edtNome");
    c.deleteQuestion = QStringLiteral("Deseja excluir SubUnidade ?");
    c.excluirShowsCadastro = true;
    c.cancelClosesModal = false;
    c.localizarEnablesCancel = false;
    c.localizarHidesNovo = false; // a sub-unit can be registered from its Localizar
    const QString title = QStringLiteral("Relação de Unidades/SubUnidades por ordem de ");
    c.orders = {{QStringLiteral("Impressão em Ordem de Código"), QStringLiteral("ImpressoemOrdemdeCdigo1"),
                 kJoin + QStringLiteral("cadpats.codlo, cadpats.desdo "), title + QStringLiteral("Código")},
                {QStringLiteral("Impressão em Ordem de Nome"), QStringLiteral("ImpressoemOrdemdeDescrio1"),
                 kJoin + QStringLiteral("cadpatd.nouni, cadpats.noset "), title + QStringLiteral("Nome")},
                {QStringLiteral("Impressão em Ordem de Responsável"), QStringLiteral("ImpressoemOrdemdeResponsvel1"),
                 kJoin + QStringLiteral("cadpats.responsa "), title + QStringLiteral("Responsável")}};
    c.reportColumns.columns = {{QStringLiteral("Código"), QStringLiteral("CODLO"), 9.8, 11.0},
                               {QStringLiteral("Nome da Unidade"), QStringLiteral("NOUNI"), 21.7, 63.8},
                               {QStringLiteral("Código"), QStringLiteral("DESDO"), 88.6, 11.0},
                               {QStringLiteral("Nome da SubUnidade"), QStringLiteral("NOSET"), 100.5, 51.9},
                               {QStringLiteral("Responsável pela SubUnidade"), QStringLiteral("RESPONSA"), 154.8, 42.1}};
    c.reportColumns.logo = QRectF(3.2, 2.4, 19.6, 17.5);
    c.reportColumns.textLeft = 24.9;
    c.createSearch = [](QWidget *p) { return new TFrmPesqSubUnidade(p); };
    return c;
}

} // namespace

TFrmCadSubUnidade::TFrmCadSubUnidade(QWidget *parent)
    : forms::TFrmCad(subUnitConfig(), parent)
{
    buildUi();
}

void TFrmCadSubUnidade::buildEdits(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(16, 12, 16, 12);
    const QList<forms::DataEdit> &edits = config().edits;
    int row = 0;
    auto label = [&](const QString &text, const QString &name) {
        auto *l = new QLabel(text, page);
        l->setObjectName(name);
        return l;
    };
    // the unit, its look-up button and its name
    auto *unitLabel = label(edits[0].label, QStringLiteral("Label1"));
    widgets::BoundLineEdit *unit = addEdit(page, edits[0]);
    unit->setMaxLength(6);
    unit->setMaximumWidth(90);
    unit->installEventFilter(this);
    unitLabel->setBuddy(unit);
    SpeedButton1 = new QToolButton(page);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Pesquisar Unidade"));
    SpeedButton1->setAccessibleName(QStringLiteral("Pesquisar Unidade"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton1Click(); }); });
    auto *nameLabel = label(QStringLiteral("Nome da Unidade"), QStringLiteral("Label5"));
    auto *DBText2 = new widgets::BoundLabel(page);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    DBText2->setDataSource(config().source, QStringLiteral("NOUNI"));
    DBText2->setStyleSheet(QStringLiteral("color: navy;"));
    nameLabel->setBuddy(DBText2);
    grid->addWidget(unitLabel, row, 0);
    grid->addWidget(nameLabel, row++, 2);
    grid->addWidget(unit, row, 0);
    grid->addWidget(SpeedButton1, row, 1);
    grid->addWidget(DBText2, row++, 2);
    for (int i = 1; i < edits.size(); ++i) {
        auto *l = label(edits[i].label, QStringLiteral("Label%1").arg(i + 1));
        widgets::BoundLineEdit *edit = addEdit(page, edits[i]);
        l->setBuddy(edit);
        if (i == 1)
            edit->setMaximumWidth(90);
        else
            edit->setMinimumWidth(320);
        grid->addWidget(l, row++, 0, 1, 3);
        grid->addWidget(edit, row++, 0, 1, 3, Qt::AlignLeft);
    }
    grid->setColumnStretch(2, 1);
}

void TFrmCadSubUnidade::codeEditWhileEditing()
{
    for (const QString &name : {kUnidade, kDesdo}) {
        if (auto *w = findChild<QWidget *>(name))
            widgets::setFillColor(w, forms::keyYellow());
    }
    // the number is given on OK to a new sub-unit
    if (auto *desdo = findChild<QWidget *>(kDesdo))
        desdo->setEnabled(mode() != forms::Mode::Including);
}

bool TFrmCadSubUnidade::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched->objectName() == kUnidade)
        guarded([this] { edtUnidadeExit(); });
    return forms::TFrmCad::eventFilter(watched, event);
}

void TFrmCadSubUnidade::edtUnidadeExit()
{
    auto *unit = findChild<widgets::BoundLineEdit *>(kUnidade);
    if (!record().isEditing() || !unit || !unit->commit())
        return;
    const QString code = unit->text().trimmed();
    if (code.isEmpty())
        return;
    // the code is not padded: it is typed in full
    const QVariant name = dm->Conexao.scalar(QStringLiteral("select nouni from cadpatd where codlo= :Unidade"),
                                             {{QStringLiteral("Unidade"), unit->text()}});
    const bool found = dm->Conexao
                           .scalar(QStringLiteral("select count(*) from cadpatd where codlo= :Unidade"),
                                   {{QStringLiteral("Unidade"), unit->text()}})
                           .toInt()
        > 0;
    if (!found) {
        dialogs::message(QStringLiteral("Unidade não Cadastrada !!!"), QStringLiteral("Atenção"), dialogs::Icon::Information,
                         QMessageBox::Ok, QMessageBox::NoButton, this);
        SpeedButton1Click();
    }
    if (record().isEditing())
        record().setValue(QStringLiteral("NOUNI"), found ? name.toString() : QString());
}

void TFrmCadSubUnidade::SpeedButton1Click()
{
    {
        std::unique_ptr<TFrmPesqUnidade> search(new TFrmPesqUnidade(this));
        if (dialogs::DialogService::instance().exec(search.get()) == QDialog::Accepted && record().isEditing())
            record().setValue(QStringLiteral("CODLO"), search->result(QStringLiteral("CODLO")).toString());
    }
    focusEdit(kUnidade);
}

bool TFrmCadSubUnidade::checkBeforePost()
{
    if (mode() != forms::Mode::Including)
        return true;
    const QString unit = record().text(QStringLiteral("CODLO"));
    if (unit.trimmed().isEmpty()) {
        dialogs::error(QStringLiteral("O campo Unidade é obrigatório. Você deve selecionar uma Unidade!!!"), this);
        focusEdit(kUnidade);
        return false;
    }
    // the next number within the unit; the greatest one as text, so every
    // number has three digits
    const QString last = dm->Conexao
                             .scalar(QStringLiteral("select max(desdo) as Codigo from cadpats where codlo= :Unidade\r\n"),
                                     {{QStringLiteral("Unidade"), unit}})
                             .toString();
    const qlonglong next = last.trimmed().isEmpty() ? 1 : zeroPad(last, 3).toLongLong() + 1;
    if (next > 999) {
        dialogs::message(QStringLiteral("A Unidade %1 já possui 999 SubUnidades.\rNão é possível incluir outra SubUnidade nesta Unidade.").arg(unit),
                         QStringLiteral("Atenção"), dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
        focusEdit(kUnidade);
        return false;
    }
    record().setValue(QStringLiteral("DESDO"), zeroPad(QString::number(next), 3));
    return true;
}

} // namespace registers
