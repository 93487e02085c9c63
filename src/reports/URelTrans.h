// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

/// "Lista de Termo de Trânsferencia": the transfer terms of every transfer
/// into a unit and sector in a period, one term per origin unit and sector.
class TFRelTrans : public QDialog
{
    Q_OBJECT
public:
    explicit TFRelTrans(QWidget *parent = nullptr);

    /// The movement form's prefill: both dates, the destination, the origin.
    void prefill(const QDate &date, const QString &unit, const QString &sector, const QString &originUnit,
                 const QString &originSector);

    void btnconsultaClick();  ///< destination unit search
    void SpeedButton1Click(); ///< destination sector search (tag 5)
    void SpeedButton2Click(); ///< origin unit search
    void SpeedButton3Click(); ///< origin sector search (tag 6)
    void btnOKClick();

private:
    void showNames();
    void pickUnit(QLineEdit *code, QLabel *name);
    void pickSector(int tag, QLineEdit *unit, QLineEdit *code);

    QLineEdit *editunidade, *editdesdo, *EditDataIni, *EditDataFim, *Edit1, *Edit2;
    QLabel *editnome, *Label2, *Label7, *Label9;
    QToolButton *btnconsulta, *SpeedButton1, *SpeedButton2, *SpeedButton3;
    QPushButton *btnOK, *btnCancela;
};
