// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QList>

class QCheckBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace db {
class DataSource;
}
namespace widgets {
class BoundLabel;
class BoundLineEdit;
class BoundRadioGroup;
class StripedGrid;
} // namespace widgets

namespace movements {

/// The controls of the movement form (TFrmMovBens) with their design names:
/// setupUi() builds them with their labels (each the buddy of its field),
/// bindings, keys and tab order, and connects nothing.
struct MovBensUi
{
    struct Sources
    {
        db::DataSource *movement = nullptr; ///< dtsMovbem
        db::DataSource *location = nullptr; ///< dtsLocalAtual
        db::DataSource *list = nullptr;     ///< dsRelacao
    };
    void setupUi(QDialog *window, const Sources &sources);

    // top bar
    QPushButton *BitBtn1 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QMenu *pop1 = nullptr;
    QAction *RelTermoResp = nullptr, *N2TermodeTransfernciaemLista1 = nullptr, *RelMovBens = nullptr,
            *AlterarLayoutdoTermodeTransferncia1 = nullptr, *N4RestaurarLayoutPadro1 = nullptr;

    QTabWidget *PG = nullptr;
    QWidget *tbCad = nullptr, *tbLista = nullptr;

    widgets::BoundLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit6 = nullptr,
                           *DBEdit5 = nullptr, *DBEdit7 = nullptr, *DBEdit22 = nullptr, *DBEdit4 = nullptr,
                           *DBEdit29 = nullptr, *DBEdit25 = nullptr, *DBEdit8 = nullptr;
    QToolButton *SpeedButton8 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton9 = nullptr;
    widgets::BoundRadioGroup *dbtipo = nullptr, *incorpa = nullptr;
    QGroupBox *GroupBox1 = nullptr; ///< the location group
    QWidget *destination = nullptr; ///< the destination unit and sub-unit with the arrow
    QFrame *PanelBaixa = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *MaskEdit1 = nullptr;

    widgets::StripedGrid *DBGrid1 = nullptr;
    QPushButton *BtnPrimeiro = nullptr, *BtnAnterior = nullptr, *BtnProximo = nullptr, *BtnUltimo = nullptr;
    QPushButton *btnOK = nullptr, *btncancelar = nullptr;

    /// The data edits whose leaving is checked.
    QList<QWidget *> exits;
    /// Every data control (what the correcting state locks but for a few).
    QList<QWidget *> dataControls;

private:
    QWidget *buildTopBar(QDialog *window);
    QWidget *buildRegistrationTab();
    QWidget *buildListTab();
    widgets::BoundLineEdit *edit(QWidget *parent, const char *name, db::DataSource *source, const char *field);
    widgets::BoundLabel *nameBox(QWidget *parent, const char *name, db::DataSource *source, const char *field);
    QToolButton *searchButton(QWidget *parent, const char *name, const QString &hint);
    Sources m_sources;
};

} // namespace movements
