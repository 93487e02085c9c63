// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QDialog>

class QRadioButton;

namespace assets {

/// The plate key mode setting ("Índices"): whether a plate identifies an
/// asset in the whole register ("C", "Chapa") or within its group ("GC",
/// "Grupo / Chapa"). A workstation setting, key ind of section indice in
/// corfoco.ini in the program's folder. Shown modally.
class TFCadIndices : public QDialog
{
    Q_OBJECT
public:
    explicit TFCadIndices(QWidget *parent = nullptr);

    /// The setting's file.
    static QString iniPath();

    /// "OK": writes "C" when "Chapa" is checked, "GC" otherwise, and closes.
    /// A file that cannot be written is told and the window stays open.
    void OKClick();
    /// "Cancela": closes without writing.
    void CancelaClick();

private:
    QRadioButton *r1 = nullptr;
    QRadioButton *r2 = nullptr;
};

} // namespace assets
