// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DataEntryWindow.h"
#include "FrmPesq.h"
#include "ListReport.h"
#include "db/ClientDataSet.h"
#include "db/DataSource.h"

#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace widgets {
class BoundLineEdit;
class StripedGrid;
} // namespace widgets

namespace forms {

using namespace Qt::StringLiterals;

/// A labelled data edit of the "Cadastro" page.
struct DataEdit
{
    QString label; ///< caption of its label (the label is its buddy)
    QString name;  ///< objectName of the edit
    QString field; ///< field of the record dataset
    bool bold = false;
};

/// One part of a record's key: the record dataset's parameter, the field that
/// holds it (in the record and in the list) and the search's result column.
struct KeyPart
{
    QString param;
    QString field;
    QString searchColumn;
    QVariant empty; ///< the parameter for "no record" (0 or "")
};

/// One entry of the print-order menu.
struct PrintOrder
{
    QString caption; ///< menu text
    QString name;    ///< objectName of the menu item
    QString sql;     ///< command text of Query1
    QString title;   ///< report title (tit2)
};

/// What makes one member of the register family.
struct RegisterConfig
{
    QString name;                        ///< objectName of the window ("FrmCadTipoBem")
    QString caption;                     ///< window caption and title bar text
    db::ClientDataSet *record = nullptr; ///< the data module's single-record dataset
    db::DataSource *source = nullptr;    ///< its data source
    QList<KeyPart> key;
    QString newKeySql; ///< cdsVerificaCodigo
    QString listSql;   ///< cdsRelacao
    QList<DataEdit> edits;
    QString codeEdit = u"edtCodigo"_s;
    QString focusAfterIncluir = u"edtdescricao"_s;
    QString focusAfterAlterar = u"edtdescricao"_s;
    QString deleteQuestion;
    bool excluirShowsCadastro = false; ///< before the question
    bool cancelClosesModal = true;     ///< Cancelar closes a window opened by "&Novo"
    bool localizarEnablesCancel = true;
    bool localizarHidesNovo = true; ///< Localizar's search without its "&Novo"
    QList<PrintOrder> orders;       ///< empty: "Im&primir" does nothing
    ListReportColumns reportColumns;
    /// The member's search window (Localizar).
    std::function<TFrmPesq *(QWidget *parent)> createSearch;
};

/// The register-form family: a window that edits one record of an auxiliary
/// table at a time through the data module's single-record dataset, lists the
/// table on its "Listagem" page and prints it.
///
/// Opened framed in the main window (tag 0) or modally from its search's
/// "&Novo" (tag 2: it starts an insertion when shown and, after a successful
/// OK, hands the new key back to the search and closes). Every change goes to
/// the database through the data module's writing protocol, in one
/// transaction ended before the handler returns.
///
/// Members configure it (RegisterConfig) and override the virtual steps where
/// their rules differ. The mode (including or altering) belongs to the member,
/// not to the window, and keeps its last value for the rest of the run.
class TFrmCad : public DataEntryWindow
{
    Q_OBJECT
public:
    explicit TFrmCad(RegisterConfig config, QWidget *parent = nullptr);
    ~TFrmCad() override;

    const RegisterConfig &config() const { return m_config; }

    /// Whether a record is shown (the record dataset is open and not empty).
    bool recordShown() const;

    db::ClientDataSet &cdsRelacao() { return m_list; }
    db::ClientDataSet &Query1() { return m_report; }

    // handlers
    void FormShow() override;
    void FormClose() override;
    void BitBtn1Click(); ///< Incluir
    void BitBtn2Click(); ///< Alterar
    void BitBtn3Click(); ///< Excluir
    void BitBtn4Click(); ///< Imprimir: pops the order menu up
    void BitBtn5Click(); ///< Localizar
    void btnOKClick();
    void btncancelarClick();
    void DBGrid1CellClick(int row);
    void DBGrid1DblClick(int row);
    /// The order menu's item @p order: the list report in that order, previewed.
    void printOrder(int order);

protected:
    /// Lays the data edits out on the "Cadastro" page below its title bar.
    virtual void buildEdits(QWidget *page);
    /// Gives a new record its key on OK in "Incluindo".
    virtual void assignNewKey();
    /// Checks before posting on OK; false stops the OK (the member has told the user).
    virtual bool checkBeforePost() { return true; }
    /// The code edit while editing (after the edit switch).
    virtual void codeEditWhileEditing();
    /// The saved key as the search's "Código" text.
    virtual QString keyText() const;

    /// Builds the window; every member's constructor calls it last, so that
    /// the member's buildEdits() is the one used.
    void buildUi();

    void showEvent(QShowEvent *event) override;

    db::ClientDataSet &record() const { return *m_config.record; }
    /// Adds the Enter/arrow-key moves of the data edits to @p edit.
    void watchKeys(QWidget *edit);
    widgets::BoundLineEdit *addEdit(QWidget *page, const DataEdit &definition);
    void focusEdit(const QString &name);
    /// Reopens the record dataset with @p key (values in key order).
    void openRecord(const QVariantList &key);

private:
    void buildListPage(QWidget *page);
    report::PageList listReportPages(int order);
    /// Localizar's steps; true when a record is shown afterwards.
    bool locate();
    void closeRecord();
    void moveList(void (db::ClientDataSet::*step)());

    RegisterConfig m_config;
    db::ClientDataSet m_newKey;
    db::ClientDataSet m_list;
    db::ClientDataSet m_report;
    db::DataSource m_listSource;
    bool m_built = false;

    QTabWidget *PG = nullptr;
    QWidget *tbCad = nullptr;
    QWidget *tbLista = nullptr;
    QLabel *Panel6 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btncancelar = nullptr;
    widgets::StripedGrid *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
};

} // namespace forms
