// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QDialog>
#include <optional>

class FocusColour;
class QLineEdit;
class QPushButton;

/// The focus colour as corfoco.ini keeps it: section "corfoco", key "cor",
/// a blue-green-red integer in decimal.
namespace FocusColourSetting {
/// The stored colour, when the key holds a valid one (0 to 16777215).
std::optional<int> stored();
/// Writes @p bgr, keeping the file's other keys (the file is created when
/// missing); false and @p error when it cannot be written.
bool store(int bgr, QString *error = nullptr);
/// A chosen colour as stored: below 1000 (too dark to see) it becomes 1200.
int fromChoice(const QColor &colour);
} // namespace FocusColourSetting

/// "Cor do Foco quando o campo for selecionado no programa.": the colour of
/// the focused input control, chosen in the colour dialog, applied at once
/// through @p focus and written to corfoco.ini.
class Tfrmcor : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmcor(FocusColour &focus, QWidget *parent = nullptr);

    void BitBtn1Click(); ///< Alterar Cor

private:
    FocusColour &m_focus;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
};
