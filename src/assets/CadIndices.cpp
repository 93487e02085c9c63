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

using namespace Qt::StringLiterals;

namespace assets {

namespace {

// The section and key under which corfoco.ini keeps the plate key mode, as "C" or "GC".
const QString kSection = u"indice"_s;
const QString kKey = u"ind"_s;

} // namespace

QString TFCadIndices::iniPath()
{
    // The constructor reads and OKClick writes this same path, so what the dialog shows is what it
    // last stored on this workstation.
    return Session::programFile(u"corfoco.ini"_s);
}

TFCadIndices::TFCadIndices(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(u"FCadIndices"_s);
    setWindowTitle(u"Cadastro de Índices"_s);
    auto *outer = new QVBoxLayout(this);
    auto *frame = new QFrame(this);
    frame->setObjectName(u"Panel1"_s);
    frame->setFrameShape(QFrame::Box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);

    auto *heading = forms::titleBar(u"Panel2"_s, u"Cadastro de Índices"_s, frame);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    r1 = new QRadioButton(u"Chapa"_s, frame);
    r1->setObjectName(u"r1"_s);
    r2 = new QRadioButton(u"Grupo / Chapa"_s, frame);
    r2->setObjectName(u"r2"_s);
    layout->addWidget(r1);
    layout->addWidget(r2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(u"OK"_s, frame);
    ok->setObjectName(u"BitBtn1"_s);
    ok->setDefault(true);
    auto *cancel = new QPushButton(u"Cancela"_s, frame);
    cancel->setObjectName(u"BitBtn2"_s);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // OK runs inside guarded, so an exception thrown while writing is reported instead of leaving
    // the slot; Cancela only rejects and needs no guard.
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { OKClick(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelaClick(); });

    // any other stored value checks neither button
    const QString stored = IniFile::read(iniPath(), kSection, kKey);
    // The comparison is exact: a stored "c" or " C" matches neither value and leaves both buttons
    // unchecked.
    r1->setChecked(stored == u"C");
    r2->setChecked(stored == u"GC");
}

void TFCadIndices::OKClick()
{
    IniFile ini(iniPath());
    // With neither button checked r1 is false, so pressing OK on an unset or unknown value stores
    // "GC".
    ini.setValue(kSection, kKey, r1->isChecked() ? u"C"_s : u"GC"_s);
    QString why;
    // A failed save puts its reason in why and returns before accept, so the dialog closes only
    // after the file is written.
    if (!ini.save(&why)) {
        dialogs::error(u"Não foi possível gravar o índice em %1.\r%2"_s.arg(ini.path(), why), this);
        return;
    }
    accept();
}

void TFCadIndices::CancelaClick()
{
    reject(); // Esc as well
}

} // namespace assets
