// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AssetFields.h"

#include <QList>
#include <QString>
#include <array>

class QCheckBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace db {
class DataSource;
}
namespace widgets {
class BoundImage;
class BoundLabel;
class BoundLineEdit;
} // namespace widgets

namespace assets {

/// The controls of the asset record window (TFrmCadBens) with their design
/// names: setupUi() builds them into the window, with their objectNames,
/// labels (each the buddy of its field), data bindings and tab order, and
/// connects nothing; the window wires the handlers.
struct CadBensUi
{
    /// The data sources the controls show.
    struct Sources
    {
        db::DataSource *asset = nullptr;  ///< the asset row (the data module's dtsCadpat)
        db::DataSource *photos = nullptr; ///< its photo row (dsFotos)
        db::DataSource *total = nullptr;  ///< the count of assets (dsTotal)
    };

    /// A search button beside a coded field: the field it fills and its edit.
    struct SearchButton
    {
        QToolButton *button = nullptr;
        AssetFields::Field field;
        QWidget *edit = nullptr;
    };

    void setupUi(QDialog *window, const Sources &sources);

    /// The photo column shown by picture box @p index (0 to 4): FOTO1 to FOTO5.
    static QString photoColumn(int index);

    // top bar
    QGroupBox *GIncAnt = nullptr;
    QCheckBox *CHKIncAnt = nullptr;
    QPushButton *BtnIncluir = nullptr, *BitBtn2 = nullptr, *BtnExcluir = nullptr, *BitBtn4 = nullptr,
                *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn1 = nullptr;

    // the three tabs, each under a strip with the group's name
    QTabWidget *PG = nullptr;
    QWidget *tbCad = nullptr, *tbAdic = nullptr, *tbImoveis = nullptr;
    std::array<QLabel *, 3> groupTitles{}; ///< Panel3, Panel4, Panel5

    widgets::BoundLineEdit *EditGrupo = nullptr, *EditChapa = nullptr, *EditNaturAnt = nullptr, *EditChapaAnt = nullptr,
                           *DBEdit24 = nullptr, *DBEdit25 = nullptr, *DBEdit28 = nullptr;
    widgets::BoundLabel *lblNaturAnt = nullptr, *lblChapaAnt = nullptr;
    QLabel *lblBarraAnt = nullptr;
    QLabel *Label2 = nullptr;
    QFrame *PanelBaixa = nullptr;
    QFrame *pBALCOTCE = nullptr;
    std::array<widgets::BoundImage *, 5> images{}; ///< DBImage1 to DBImage5

    // bottom bar
    QPushButton *BtnPrimeiro = nullptr, *BtnAnterior = nullptr, *BtnProximo = nullptr, *BtnUltimo = nullptr;
    QPushButton *btnOK = nullptr, *btncancelar = nullptr;

    /// Every data edit, in the order built.
    QList<widgets::BoundLineEdit *> edits;
    QList<SearchButton> searchButtons;

private:
    QWidget *buildTopBar(QDialog *window);
    /// A tab page in a column under strip @p strip of groupTitles.
    QWidget *tabPage(const char *objectName, int strip);
    QWidget *buildRegistrationTab();
    QWidget *buildAdditionalTab();
    QWidget *buildRealEstateTab();
    QWidget *buildBottomBar(QDialog *window);
    widgets::BoundLineEdit *edit(QWidget *parent, const char *name, const char *field);
    widgets::BoundLabel *nameBox(QWidget *parent, const char *name, const char *field);
    QToolButton *searchButton(QWidget *parent, const char *name, AssetFields::Field field, QWidget *fieldEdit);
    void declareTabOrder();

    Sources m_sources;
};

} // namespace assets
