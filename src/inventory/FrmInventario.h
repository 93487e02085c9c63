// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DataEntryWindow.h"
#include "InventoryReport.h"
#include "Reconciliation.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace inventory {

/// "Inventário Físico": the campaigns (act, commission, scope, state), the
/// counting of one place with its scan field always focused (each scan is
/// checked and written at once; a row with its colour and short text), the
/// collector file import, the reconciliation and the processing. A task
/// window framed in the main window.
class TFrmInventario : public forms::DataEntryWindow
{
    Q_OBJECT
public:
    explicit TFrmInventario(QWidget *parent = nullptr);
    ~TFrmInventario() override;

    void FormShow() override;
    void BtnNovoClick();      ///< "&Novo Inventário": a new campaign from the fields
    void BtnGravarClick();    ///< "&Gravar" the act and the commission of the chosen one
    void BtnEncerrarClick();  ///< "&Encerrar"
    void BtnReabrirClick();   ///< "&Reabrir", after a confirmation
    void BtnIniciarClick();   ///< "&Iniciar Contagem" in the place typed
    void EditLeituraReturn(); ///< a scan (or a typed key) ends with Enter
    void BtnSemPlacaClick();  ///< "Bem sem &Plaqueta"
    void BtnObsClick();       ///< the remark of the chosen row
    void BtnImportarClick();  ///< "Importar &Coletor..."
    void BtnConciliarClick(); ///< "&Conciliar"
    void BtnProcessarClick(); ///< "&Processar Transferências"
    /// "Relatório do Inventário", "Bens Não Localizados", "Bens em Outro Local": the preview
    void printDocument(Document d);

    /// The campaign chosen in the list (0: none).
    int currentCampaign() const;
    /// The campaign chosen; Refused when none is.
    int chosenCampaign() const;

private:
    void buildUi();
    void refreshList();
    void showCampaign(int numero);
    Campaign fromFields() const;
    /// The place typed for the reconciliation (none: every place).
    std::optional<Place> placeToReconcile() const;
    void addScanRow(const ScanResult &r);
    /// Shows @p refusal ("Atenção") and moves the focus to its control.
    void tell(const Refused &refusal);

    QTabWidget *PG = nullptr;
    QTableWidget *grdInventarios = nullptr;
    QLineEdit *EditAto = nullptr;
    QLineEdit *EditDataAto = nullptr;
    QLineEdit *EditAbertura = nullptr;
    QCheckBox *chkTodas = nullptr;
    QLineEdit *EditEscopo = nullptr;
    QTableWidget *grdComissao = nullptr;
    QLabel *lbSituacao = nullptr;
    QLineEdit *EditUnidade = nullptr;
    QLineEdit *EditSetor = nullptr;
    QLineEdit *EditLeitura = nullptr;
    QLineEdit *EditDescricao = nullptr;
    QLineEdit *EditObs = nullptr;
    QLabel *lbLocal = nullptr;
    QTableWidget *grdLeituras = nullptr;
    QLineEdit *EditLocalConc = nullptr;
    QTableWidget *grdConciliacao = nullptr;
    QLabel *lbTotais = nullptr;
    QLineEdit *EditDataProc = nullptr;
    std::unique_ptr<Counter> m_counter;
};

/// The colour of a counting row of @p v.
QColor verdictColour(Verdict v);

} // namespace inventory
