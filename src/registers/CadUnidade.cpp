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

using namespace Qt::StringLiterals;

namespace registers {

namespace {

// Configures and runs the unit register over the CADPATD records. unitConfig fills the shared
// register settings (key CODLO, three edits, three printed orders, report columns and the unit
// search), and the base form builds the window from them. buildEdits makes the code field typable
// and watches it through eventFilter, so leaving it calls padCode, which commits the text and
// writes it back zero-padded. checkBeforePost pads once more and, only when including, refuses a
// code already in CADPATD, so the duplicate query sees the padded form.
const QString kCodigo = u"edtCodigo"_s;

forms::RegisterConfig unitConfig()
{
    forms::RegisterConfig c;
    c.name = u"FrmCadUnidade"_s;
    c.caption = u"Cadastro de Unidades"_s;
    c.record = &dm->cdsCadPatd;
    c.source = &dm->dtsCadpatd;
    c.key = {{u"Codigo"_s, u"CODLO"_s, u"CODLO"_s, QString()}};
    c.listSql = u"select *\r\nfrom CADPATD\r\norder by CODLO"_s;
    c.edits = {{u"Código"_s, kCodigo, u"CODLO"_s, true},
               {u"Descrição"_s, u"edtdescricao"_s, u"NOUNI"_s, false},
               {u"Responsável"_s, u"DBEdit1"_s, u"RESPONSA"_s, false}};
    // After Incluir the focus goes to the code, since assignNewKey leaves the key for the user to
    // type.
    c.focusAfterIncluir = kCodigo;
    c.deleteQuestion = u"Deseja excluir Unidade ?"_s;
    const QString title = u"Relação de Unidades por ordem de "_s;
    c.orders = {{u"Impressão em Ordem de Código"_s, u"ImpressoemOrdemdeCdigo1"_s,
                 u"select * from cadpatd order by codlo"_s, title + u"Código"_s},
                {u"Impressão em Ordem de Nome"_s, u"ImpressoemOrdemdeDescrio1"_s,
                 u"select * from cadpatd order by nouni"_s, title + u"Nome"_s},
                {u"Impressão em Ordem de Responsável"_s, u"ImpressoemOrdemdeResponsvel1"_s,
                 u"select * from cadpatd order by responsa"_s, title + u"Responsável"_s}};
    c.reportColumns.columns = {{u"Código"_s, u"CODLO"_s, 13.5, 16.0},
                               {u"Nome da Unidade"_s, u"NOUNI"_s, 31.0, 76.7},
                               {u"Responsável pela Unidade"_s, u"RESPONSA"_s, 113.8, 79.9}};
    c.reportColumns.logo = QRectF(3.2, 1.9, 22.8, 18.5);
    c.reportColumns.textLeft = 29.4;
    c.createSearch = [](QWidget *p) { return new TFrmPesqUnidade(p); };
    return c;
}

} // namespace

TFrmCadUnidade::TFrmCadUnidade(QWidget *parent)
    : forms::TFrmCad(unitConfig(), parent)
{
    // Called from this constructor, where virtual calls already reach the overrides below, such as
    // buildEdits.
    buildUi();
}

void TFrmCadUnidade::buildEdits(QWidget *page)
{
    // The base builds all edits first; the code edit is then found by its object name and
    // unlocked, and its six characters match the six-digit code.
    forms::TFrmCad::buildEdits(page);
    // the code is typed by the user
    auto *code = page->findChild<widgets::BoundLineEdit *>(kCodigo);
    code->setReadOnly(false);
    code->setMaxLength(6);
    // Routes the field's focus events through eventFilter, which pads the code when the field is
    // left.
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
    // The event is still passed to the base filter, so the focus-out is not swallowed.
    return forms::TFrmCad::eventFilter(watched, event);
}

void TFrmCadUnidade::edtCodigoExit()
{
    padCode();
}

bool TFrmCadUnidade::padCode()
{
    auto *code = findChild<widgets::BoundLineEdit *>(kCodigo);
    // Outside editing, or without the field, there is nothing to pad and the post is not held
    // back.
    if (!record().isEditing() || !code)
        return true;
    // what was typed goes into the record first, as typed
    if (!code->commit())
        return false;
    const QString typed = code->text().trimmed();
    // An empty code is accepted here and nothing is padded.
    if (typed.isEmpty())
        return true;
    bool ok = false;
    typed.toLongLong(&ok);
    // toLongLong accepts a leading sign, so signs are refused separately; for example "12a" or
    // "+5" stop here, while "42" passes.
    if (!ok || typed.startsWith(u'-') || typed.startsWith(u'+')) {
        // the text stays as typed
        dialogs::message(u"Código da Unidade inválido: \"%1\".\rInforme somente números (até 6 dígitos)."_s.arg(typed),
                         u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
        return false;
    }
    // The padded text overwrites the value just committed; "42" is stored as a six-digit code with
    // leading zeros.
    record().setValue(u"CODLO"_s, zeroPad(typed, 6));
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
    // Only a new unit is checked, against the already padded CODLO, so "7" and "000007" count as
    // the same code.
    const QVariant found = dm->Conexao.scalar(u"select codlo from cadpatd where codlo= :Codigo"_s,
                                              {{u"Codigo"_s, record().text(u"CODLO"_s)}});
    if (!found.isNull()) {
        dialogs::message(u"Código da Unidade já Existe !"_s, u"Atenção"_s, dialogs::Icon::Error, QMessageBox::Ok,
                         QMessageBox::NoButton, this);
        focusEdit(kCodigo);
        return false;
    }
    return true;
}

} // namespace registers
