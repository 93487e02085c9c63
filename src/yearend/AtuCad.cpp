// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "AtuCad.h"

#include "Aguarde.h"
#include "Navigation.h"
#include "YearUpdate.h"
#include "dialogs/DialogService.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace yearend {

TFrmImportaErro::TFrmImportaErro(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FrmImportaErro"_s);
    setWindowTitle(u"Log de Erros na Importação"_s);
    resize(640, 420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1);
    // Centres the dialog's 640×420 frame on the primary screen's usable area. With no primary
    // screen, placement is left to the window system.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void AtuCad(db::Connection &current, db::Connection &previous, TdmLog &log, const QString &user, QWidget *mainWindow)
{
    // No is the default button, so Enter or closing the box declines. Declining returns before
    // navigation is touched.
    if (dialogs::message(u"Serão incluídos em suas respectivas tabelas todos os registros do exercício anterior não "
                         "encontrados no atual exercício.\rDeseja realmente atualizar os cadastros?"_s,
                         u"Atenção!!!"_s, dialogs::Icon::None, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                         mainWindow)
        != QMessageBox::Yes)
        return;

    // no other task may start while the run goes on
    const bool navigation = Navigation::enabled();
    Navigation::setEnabled(false);
    // The guard puts back whatever navigation state was found, on the early returns below and on
    // an exception alike.
    const auto restore = qScopeGuard([navigation] { Navigation::setEnabled(navigation); });
    // Created before the run but shown only when rows were rejected.
    TFrmImportaErro errors(mainWindow);
    UpdateResult result;
    {
        // The block closes the wait window before any outcome message appears.
        AguardeProgress progress(mainWindow, true);
        result = updateRegisters(current, previous, log, user, &progress);
    }
    switch (result.outcome) {
    case UpdateResult::Outcome::Done:
        break;
    case UpdateResult::Outcome::Cancelled:
        dialogs::message(u"Operação Cancelada !!!"_s, u"Atenção"_s, dialogs::Icon::Warning, QMessageBox::Ok,
                         QMessageBox::NoButton, mainWindow);
        return;
    case UpdateResult::Outcome::Locked:
        // A locked database shows the lock text from the result and skips both the rejected list
        // and the success message.
        dialogs::error(result.lockMessage, mainWindow);
        return;
    }
    // Each rejected row contributes its own lines from rejectedLines(). The modal list is
    // dismissed before the final message appears.
    if (!result.rejected.isEmpty()) {
        QStringList lines;
        for (const RejectedRow &row : std::as_const(result.rejected))
            lines += rejectedLines(row);
        errors.Memo1->setPlainText(lines.join(u'\n'));
        dialogs::DialogService::instance().exec(&errors);
    }
    // Also reached after rejected rows were listed, so the success message follows a partial copy
    // too.
    dialogs::message(u"Atualização finalizada com sucesso!!!"_s, u"OK"_s, dialogs::Icon::Information, QMessageBox::Ok,
                     QMessageBox::NoButton, mainWindow);
}

} // namespace yearend
