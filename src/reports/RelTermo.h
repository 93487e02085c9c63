// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "ResponsibilityTerm.h"
#include "report/Layout.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

/// "Termo de Responsabilidade": unit, sector, group and plate range; OK
/// prints one term per sector (preview); "Texto" edits the term's wording;
/// "Layout" designs and restores the term's layout. Modal.
class TFrmRelTermo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmRelTermo(QWidget *parent = nullptr);
    ~TFrmRelTermo() override;

    reports::TermCriteria criteria() const;
    const report::Layout &layoutInUse() const { return m_layout; }

    void BitBtn1Click(); ///< OK
    void BitBtn4Click(); ///< Texto
    void AlterarClick();
    void RestaurarClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void unitExit();
    void sectorExit();
    void searchUnit();
    void searchSector();

    QLineEdit *editunidade, *editdesdo, *Edit1, *edChapaIni, *edChapaFim;
    QLabel *editnome, *Label2;
    QRadioButton *cheq1, *cheq2;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
    QMenu *PopupMenu1;
    reports::ResponsibilityTerm m_term;
    report::Layout m_layout;
    bool m_exiting = false;
};

/// "Texto do Termo de Responsabilidade...": the term's wording, kept in
/// "responsa.txt" of the year's data folder. Modal.
class TFrmTermoTexto : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTermoTexto(QWidget *parent = nullptr);
    void FormShow();
    void OKClick();

private:
    QPlainTextEdit *Memo1;
};
