// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "CorFoco.h"

#include "FocusColour.h"
#include "Session.h"
#include "dialogs/DialogService.h"
#include "text/IniFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace FocusColourSetting {

namespace {
QString path()
{
    return Session::programFile(u"corfoco.ini"_s);
}
} // namespace

// Text that is not a decimal integer, including an empty or missing key, or a number outside the
// three bytes 0 to 0xFFFFFF, gives no value, so the caller keeps its default colour.
std::optional<int> stored()
{
    bool ok = false;
    const int value = IniFile::read(path(), u"corfoco"_s, u"cor"_s).trimmed().toInt(&ok);
    if (!ok || value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    return value;
}

bool store(int bgr, QString *error)
{
    IniFile ini(path());
    ini.setValue(u"corfoco"_s, u"cor"_s, QString::number(bgr));
    return ini.save(error);
}

int fromChoice(const QColor &colour)
{
    // Red goes in the low byte and blue in the third: pure red gives 255, pure blue gives 255 <<
    // 16 = 16711680.
    const int bgr = colour.red() | (colour.green() << 8) | (colour.blue() << 16);
    // Below 1000 means blue 0 and green at most 3, near black; 1200 stands for green 4 and red 176
    // (4 × 256 + 176).
    return bgr < 1000 ? 1200 : bgr;
}

} // namespace FocusColourSetting

Tfrmcor::Tfrmcor(FocusColour &focus, QWidget *parent)
    : QDialog(parent)
    , m_focus(focus)
{
    setObjectName(u"frmcor"_s);
    setWindowTitle(u"Cor do Foco quando o campo for selecionado no programa."_s);
    setFixedSize(355, 120);
    auto *label = new QLabel(u"Cor Atual"_s, this);
    label->setGeometry(16, 12, 120, 16);
    Edit1 = new QLineEdit(u"Texto"_s, this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setReadOnly(true);
    Edit1->setGeometry(16, 32, 200, 24);
    label->setBuddy(Edit1);
    BitBtn1 = new QPushButton(u"Alterar Cor"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setGeometry(232, 30, 105, 28);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrmcor::BitBtn1Click);
}

void Tfrmcor::BitBtn1Click()
{
    const QColor chosen = dialogs::DialogService::instance().color(this, m_focus.colour());
    if (chosen.isValid()) {
        const int bgr = FocusColourSetting::fromChoice(chosen);
        // The colour is applied before it is written, so it holds for this run even when storing
        // fails and the error is shown.
        m_focus.setColour(FocusColour::fromBgr(bgr));
        QString why;
        if (!FocusColourSetting::store(bgr, &why))
            dialogs::error(why, this);
    }
    Edit1->setFocus(); // it shows the focus colour
}
