// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadUnidade.h"

#include "ErrorReport.h"
#include "FormParts.h"
#include "PesqUnidade.h"
#include "Tdm.h"
#include "dialogs/DialogService.h"
#include "funcoes.h"
#include "widgets/BoundLineEdit.h"

#include <QEvent>

namespace registers {

namespace {

const QString kCodigo = QStringLiteral("edtCodigo");

forms::RegisterConfig unitConfig()
{
    forms::RegisterConfig c;
    c.name = QStringLiteral("FrmCadUnidade");
    c.caption = QStringLiteral("Cadastro de Unidades");
    c.record = &dm->cdsCadPatd;
    c.source = &dm->dtsCadpatd;
    c.key = {{QStringLiteral("Codigo"), QStringLiteral("CODLO"), QStringLiteral("CODLO"), QString()}};
    c.listSql = QStringLiteral("select *\r\nfrom CADPATD\r\norder by CODLO");
    c.edits = {{QStringLiteral("Código"), kCodigo, QStringLiteral("CODLO"), true},
               {QStringLiteral("Descrição"), QStringLiteral("edtdescricao"), QStringLiteral("NOUNI"), false},
               {QStringLiteral("Responsável"), QStringLiteral("DBEdit1"), QStringLiteral("RESPONSA"), false}};
    c.focusAfterIncluir = kCodigo;
    c.deleteQuestion = QStringLiteral("Deseja excluir Unidade ?");
    const QString title = QStringLiteral("Relação de Unidades por ordem de ");
    c.orders = {{QStringLiteral("Impressão em Ordem de Código"), QStringLiteral("ImpressoemOrdemdeCdigo1"),
                 QStringLiteral("select * from cadpatd order by codlo"), title + QStringLiteral("Código")},
                {QStringLiteral("Impressão em Ordem de Nome"), QStringLiteral("ImpressoemOrdemdeDescrio1"),
                 QStringLiteral("select * from cadpatd order by nouni"), title + QStringLiteral("Nome")},
                {QStringLiteral("Impressão em Ordem de Responsável"), QStringLiteral("ImpressoemOrdemdeResponsvel1"),
                 QStringLiteral("select * from cadpatd order by responsa"), title + QStringLiteral("Responsável")}};
    c.reportColumns.columns = {{QStringLiteral("Código"), QStringLiteral("CODLO"), 13.5, 16.0},
                               {QStringLiteral("Nome da Unidade"), QStringLiteral("NOUNI"), 31.0, 76.7},
                               {QStringLiteral("Responsável pela Unidade"), QStringLiteral("RESPONSA"), 113.8, 79.9}};
    c.reportColumns.logo = QRectF(3.2, 1.9, 22.8, 18.5);
    c.reportColumns.textLeft = 29.4;
    c.createSearch = [](QWidget *p) { return new TFrmPesqUnidade(p); };
    return c;
}

} // namespace

TFrmCadUnidade::TFrmCadUnidade(QWidget *parent)
    : forms::TFrmCad(unitConfig(), parent)
{
    buildUi();
}

void TFrmCadUnidade::buildEdits(QWidget *page)
{
    forms::TFrmCad::buildEdits(page);
    // the code is typed by the user
    auto *code = page->findChild<widgets::BoundLineEdit *>(kCodigo);
    code->setReadOnly(false);
    code->setMaxLength(6);
    code->installEventFilter(this);
}

void TFrmCadUnidade::codeEditWhileEditing()
{
    if (auto *code = findChild<QWidget *>(kCodigo)) {
        code->setEnabled(true);
        widgets::setFillColor(code, forms::keyYellow());
    }
}

bool TFrmCadUnidade::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched->objectName() == kCodigo)
        guarded([this] { edtCodigoExit(); });
    return forms::TFrmCad::eventFilter(watched, event);
}

void TFrmCadUnidade::edtCodigoExit()
{
    padCode();
}

bool TFrmCadUnidade::padCode()
{
    auto *code = findChild<widgets::BoundLineEdit *>(kCodigo);
    if (!record().isEditing() || !code)
        return true;
    // what was typed goes into the record first, as typed
    if (!code->commit())
        return false;
    const QString typed = code->text().trimmed();
    if (typed.isEmpty())
        return true;
    bool ok = false;
    typed.toLongLong(&ok);
    if (!ok || typed.startsWith(u'-') || typed.startsWith(u'+')) {
        // the text stays as typed
        dialogs::message(QStringLiteral("Código da Unidade inválido: \"%1\".\rInforme somente números (até 6 dígitos).").arg(typed),
                         QStringLiteral("Atenção"), dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
        return false;
    }
    record().setValue(QStringLiteral("CODLO"), zeroPad(typed, 6));
    return true;
}

bool TFrmCadUnidade::checkBeforePost()
{
    // OK reached without leaving the field (its accelerator) pads it as well
    if (!padCode()) {
        focusEdit(kCodigo);
        return false;
    }
    if (mode() != forms::Mode::Including)
        return true;
    const QVariant found = dm->Conexao.scalar(QStringLiteral("select codlo from cadpatd where codlo= :Codigo"),
                                              {{QStringLiteral("Codigo"), record().text(QStringLiteral("CODLO"))}});
    if (!found.isNull()) {
        dialogs::message(QStringLiteral("Código da Unidade já Existe !"), QStringLiteral("Atenção"), dialogs::Icon::Error,
                         QMessageBox::Ok, QMessageBox::NoButton, this);
        focusEdit(kCodigo);
        return false;
    }
    return true;
}

} // namespace registers
