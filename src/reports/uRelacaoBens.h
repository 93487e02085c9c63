// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "AssetList.h"
#include "AssetListReport.h"
#include "DataEntryWindow.h"
#include "report/Layout.h"

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace widgets {
class RadioGroup;
}

/// "Relação de Bens Patrimoniais": the criteria of the asset list and the
/// inventory, their print run (preview) and the "Layout" menu of both
/// layouts. A task window framed in the main window.
class TFrmRelacaoBens : public forms::DataEntryWindow
{
    Q_OBJECT
public:
    explicit TFrmRelacaoBens(QWidget *parent = nullptr);
    ~TFrmRelacaoBens() override;

    /// The criteria as the controls hold them.
    reports::AssetListCriteria criteria() const;
    /// The filter lines of the last run.
    QStringList memoAux() const;
    const report::Layout &layoutInUse(reports::ListKind kind) const;

    void FormShow() override;
    void BtnImprimirClick();
    /// The statement of the typed criteria (shown in MemoAux); none, the
    /// refusal told at its field, when a criterion is refused.
    std::optional<reports::AssetListStatement> statementOf(const reports::AssetListCriteria &c);
    /// "Exportar": the selected assets, every column of the list, into a spreadsheet.
    void BtnExportarClick();
    void AlterarRelBensClick();
    void AlterarInventarioClick();
    void RestaurarRelBensClick();
    void RestaurarInventarioClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    /// Leaving a code edit: padding, lookup, and the search when not found.
    void codeExit(reports::Code code);
    /// Opens the code's search; true when a row was chosen.
    bool search(reports::Code code);
    void restoreLayout(reports::ListKind kind);
    QLineEdit *&edit(reports::Code c) { return m_edits[size_t(c)]; }
    QLabel *&label(reports::Code c) { return m_labels[size_t(c)]; }

    std::array<QLineEdit *, reports::kCodeCount> m_edits{};
    std::array<QLabel *, reports::kCodeCount> m_labels{};
    QLineEdit *EditDataIni = nullptr, *EditDataFim = nullptr;
    QLineEdit *edProcesso = nullptr, *edProcesso1 = nullptr;
    widgets::RadioGroup *RgPeriodo = nullptr, *RgCondicao = nullptr, *RgAgrupar = nullptr, *RgOrdenar = nullptr,
                        *RgTipoRelatorio = nullptr, *RgImprimir = nullptr;
    QPushButton *BtnLayout = nullptr, *BtnImprimir = nullptr, *BtnExportar = nullptr;
    QPlainTextEdit *MemoAux = nullptr;
    QMenu *PopupLayout = nullptr;

    reports::AssetListReport m_list;
    report::Layout m_relBens, m_relInventario;
    bool m_exiting = false;
};
