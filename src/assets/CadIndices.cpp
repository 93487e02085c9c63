// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CadIndices.h"

#include "ErrorReport.h"
#include "FormParts.h"
#include "Session.h"
#include "dialogs/DialogService.h"
#include "text/IniFile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace assets {

namespace {

const QString kSection = QStringLiteral("indice");
const QString kKey = QStringLiteral("ind");

} // namespace

QString TFCadIndices::iniPath()
{
    return Session::programFile(QStringLiteral("corfoco.ini"));
}

TFCadIndices::TFCadIndices(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FCadIndices"));
    setWindowTitle(QStringLiteral("Cadastro de Índices"));
    auto *outer = new QVBoxLayout(this);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Panel1"));
    frame->setFrameShape(QFrame::Box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);

    auto *heading = forms::titleBar(QStringLiteral("Panel2"), QStringLiteral("Cadastro de Índices"), frame);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    r1 = new QRadioButton(QStringLiteral("Chapa"), frame);
    r1->setObjectName(QStringLiteral("r1"));
    r2 = new QRadioButton(QStringLiteral("Grupo / Chapa"), frame);
    r2->setObjectName(QStringLiteral("r2"));
    layout->addWidget(r1);
    layout->addWidget(r2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), frame);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancela"), frame);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { OKClick(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelaClick(); });

    // any other stored value checks neither button
    const QString stored = IniFile::read(iniPath(), kSection, kKey);
    r1->setChecked(stored == u"C");
    r2->setChecked(stored == u"GC");
}

void TFCadIndices::OKClick()
{
    IniFile ini(iniPath());
    ini.setValue(kSection, kKey, r1->isChecked() ? QStringLiteral("C") : QStringLiteral("GC"));
    QString why;
    if (!ini.save(&why)) {
        dialogs::error(QStringLiteral("Não foi possível gravar o índice em %1.\r%2").arg(ini.path(), why), this);
        return;
    }
    accept();
}

void TFCadIndices::CancelaClick()
{
    reject(); // Esc as well
}

} // namespace assets
