// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include "DataEntryWindow.h"
#include "db/ClientDataSet.h"
#include "dialogs/DialogService.h"
#include "db/DataSource.h"
#include "widgets/DataSetModel.h"

#include <array>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace widgets {
class RadioGroup;
class StripedGrid;
} // namespace widgets

namespace forms {

using namespace Qt::StringLiterals;

class TFrmPesq;

/// One search criterion: its caption and what choosing it does to the text box.
struct Criterion
{
    QString caption;
    QString mask;          ///< input mask put on the text box ("" removes it)
    bool keepText = false; ///< the text box keeps its text (otherwise emptied)
    bool focusText = true; ///< the text box gets the focus
};

/// The statement a search runs: its text and the values bound to it. A
/// refusal (a value that cannot be what the criterion needs) runs nothing.
struct SearchStatement
{
    QString sql;
    db::Params params;
    QString refusal; ///< the user's message; non-empty: nothing is run
};

/// What makes one member of the search family.
struct SearchConfig
{
    QString name;    ///< objectName of the window ("FrmPesqTipBem")
    QString caption; ///< window caption, beginning with a blank
    QList<Criterion> criteria;
    int criteriaColumns = 2;
    QList<widgets::DataSetModel::Column> grid;
    /// Names of the first, previous, next and last buttons.
    std::array<QString, 4> navigation{u"BitBtn10"_s, u"BitBtn9"_s, u"BitBtn7"_s, u"BitBtn8"_s};
    /// The statement for criterion @p criterion and the text as typed.
    std::function<SearchStatement(int criterion, const QString &text)> statement;
    /// The member's register, opened by "&Novo" with tag 2 and this search as
    /// its opener; null: "&Novo" does nothing.
    std::function<DataEntryWindow *(QWidget *parent)> createRegister;
    /// "E&xportar" shows and writes the rows found to a spreadsheet.
    bool exportable = false;
};

/// The search-form family: a modal window in which the user finds a record
/// of an auxiliary table and hands it to the window that opened it.
///
/// Calling contract: create, optionally hideNovo()/setTag(), show modally
/// (dialogs::DialogService::instance().exec), and after Accepted read the
/// chosen row with result(column) (any case); then free the window. When no
/// search was run or nothing was found the values are null (0 and "" as
/// number and text).
///
/// Values typed by the user are bound to the statements as parameters.
class TFrmPesq : public DataEntryWindow
{
    Q_OBJECT
public:
    explicit TFrmPesq(SearchConfig config, QWidget *parent = nullptr);
    ~TFrmPesq() override;

    const SearchConfig &config() const { return m_config; }
    void hideNovo();

    /// The result dataset; its current row is the result.
    db::ClientDataSet &Query1() { return m_query; }
    /// A column of the chosen row; null when there is none.
    QVariant result(const QString &column) const;
    using DataEntryWindow::result;

    /// What the register opened by "&Novo" does after saving: selects the
    /// first criterion (as a click would), puts @p key in the text box and
    /// runs the search.
    void showSaved(const QString &key);

    // handlers
    void FormShow() override;
    void RadioGroup1Click();
    void BitBtn3Click();        ///< "&Pesquisar"
    void BitBtn4Click();        ///< "&Novo"
    void BitBtnExportarClick(); ///< "E&xportar"

protected:
    /// Leaving the text box (padding of masked codes in some members).
    virtual void MaskEdit1Exit() { }

    bool eventFilter(QObject *watched, QEvent *event) override;

    /// Gives criterion @p criterion the input mask @p mask (at once when it is
    /// the chosen one): for members whose codes depend on what they search.
    void setCriterionMask(int criterion, const QString &mask);

    QLineEdit *MaskEdit1 = nullptr;
    widgets::RadioGroup *RadioGroup1 = nullptr;

private:
    void buildUi();
    void move(void (db::ClientDataSet::*step)());

    SearchConfig m_config;
    db::ClientDataSet m_query;
    db::DataSource m_source;
    widgets::DataSetModel *m_model = nullptr;
    widgets::StripedGrid *DBGrid1 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtnExportar = nullptr;
};

/// The search statements of the tables keyed by an integer CODIGO with a
/// DESCRICAO (asset types, write-off types, situations): code, description
/// starting with, description containing. @p orderTail ends the description
/// searches (" order by descricao").
SearchStatement codeDescriptionStatement(const QString &table, int criterion, const QString &text,
                                         const QString &orderTail = u" order by descricao"_s);

/// The three usual criteria over @p select: 0 the integer @p codeColumn
/// (all rows in @p emptyCodeOrder when the text is empty; letters refused),
/// 1 @p textColumn starting with, 2 containing the text. @p codeTail and
/// @p textTail end the code and text statements (their order).
SearchStatement codeTextStatement(const QString &select, const QString &codeColumn, const QString &textColumn,
                                  int criterion, const QString &text, const QString &emptyCodeOrder,
                                  const QString &codeTail, const QString &textTail);

/// The message for letters typed where a number is searched.
QString onlyNumbersMessage();

/// Runs search @p Search modally (after @p prepare) and returns the chosen
/// row's @p column, trimmed; nothing when it was cancelled, or closed with OK
/// and no row (or an empty value).
template <class Search>
std::optional<QString> pick(QWidget *parent, const char *column, const std::function<void(Search &)> &prepare = {})
{
    Search search(parent);
    if (prepare)
        prepare(search);
    if (dialogs::DialogService::instance().exec(&search) != QDialog::Accepted)
        return std::nullopt;
    const QVariant v = search.result(QString::fromLatin1(column));
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return v.toString().trimmed();
}

} // namespace forms
